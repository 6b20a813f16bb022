#include "engine/core/context.h"

#include <cstddef>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {
/// A part's reset and the part it puts back.
struct Resettable {
    void (*reset)(void*);
    void* part;
};

std::vector<Resettable>& Resettables() {
    // Never destroyed, like the parts it lists.
    static std::vector<Resettable>* list = new std::vector<Resettable>();
    return *list;
}
}  // namespace

void Context::Register(void (*reset)(void*), void* part) {
    Resettables().push_back({reset, part});
}

void Context::ResetForTests() {
    // In order of creation: a part made by another's reset lands at the end and is reset too.
    for (std::size_t i = 0; i < Resettables().size(); ++i) Resettables()[i].reset(Resettables()[i].part);
    Time::s_ = Time::State{};
}

}  // namespace engine
