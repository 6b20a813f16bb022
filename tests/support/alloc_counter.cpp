/*
 * Replaces the program's global operator new and delete with malloc and free, and counts the
 * allocations a thread makes while its counting is on. The array and nothrow forms of new end in
 * the plain one, so a request counts once whichever form made it.
 */
#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// Every other plain form goes through the two above, so a sanitizer's own allocator never frees what
// malloc gave (or the reverse).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace game::testing {

// Counters on one thread share its total: a nested one restarts it, and its end stops the outer
// count.
AllocationCounter::AllocationCounter() {
    t_allocations = 0;
    t_counting = true;
}
AllocationCounter::~AllocationCounter() {
    t_counting = false;
}
size_t AllocationCounter::Allocations() const {
    return t_allocations;
}

}  // namespace game::testing
