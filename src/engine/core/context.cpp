#include "engine/core/context.h"

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {
/// A part's reset and the part it puts back.
struct Resettable {
    void (*reset)(void*);
    void* part;
};

// Parts may first be asked for from a worker thread: navmeshes are built on some.
std::mutex& ResettablesMutex() {
    static std::mutex* mutex = new std::mutex();  // never destroyed, like the parts
    return *mutex;
}

std::vector<Resettable>& Resettables() {
    // Never destroyed, like the parts it lists.
    static std::vector<Resettable>* list = new std::vector<Resettable>();
    return *list;
}
}  // namespace

void Context::Register(void (*reset)(void*), void* part) {
    std::lock_guard<std::mutex> lock(ResettablesMutex());
    Resettables().push_back({reset, part});
}

void Context::ResetForTests() {
    // In order of creation. A copy: a reset that makes a part for the first time must not deadlock, and
    // that new part starts out fresh anyway.
    std::vector<Resettable> parts;
    {
        std::lock_guard<std::mutex> lock(ResettablesMutex());
        parts = Resettables();
    }
    for (const Resettable& r : parts) r.reset(r.part);
    Time::s_ = Time::State{};
}

}  // namespace engine
