#pragma once
// Replaces the global operator new and delete of a benchmark program with malloc and free plus a count
// of allocations, so a benchmark can report heap allocations per frame. Include it in exactly one file
// of a program (each benchmark is one file). The GL driver's C code allocates with malloc, unseen here.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline size_t g_allocations = 0;
inline size_t g_allocatedBytes = 0;  // requested by operator new, frees not subtracted
inline bool g_trapAllocations = false;
}  // namespace bench

// A debugger breakpoint here shows who allocates while g_trapAllocations is set.
extern "C" __attribute__((noinline)) void tn_allocation_in_measured_frame() {
    asm volatile("");
}

// Not inlined: the compiler would otherwise pair every inlined free with its new and object.
__attribute__((noinline)) void* operator new(std::size_t size) {
    ++bench::g_allocations;
    bench::g_allocatedBytes += size;
    if (bench::g_trapAllocations) tn_allocation_in_measured_frame();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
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
