#include "engine/core/object.h"

#include "engine/core/context.h"

namespace engine {
namespace detail {

uint32_t HandleTable::Acquire(Object* target) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].target = target;
    return index;
}

void HandleTable::Release(uint32_t index) {
    HandleSlot& slot = slots[index];
    slot.target = nullptr;
    // Generation 0 is what an empty Ref holds, so a wrapped counter skips it.
    if (++slot.generation == 0) slot.generation = 1;
    freeList.push_back(index);
}

HandleTable& HandleTable::Get() {
    // Refs are read and objects released during teardown; it only mirrors live objects, so no reset.
    return Context::Get<HandleTable>();
}

}  // namespace detail

Object::Object() {
    detail::HandleTable& table = detail::HandleTable::Get();
    handleIndex_ = table.Acquire(this);
    handleGeneration_ = table.slots[handleIndex_].generation;
}

Object::~Object() { detail::HandleTable::Get().Release(handleIndex_); }

}  // namespace engine
