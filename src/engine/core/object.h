#pragma once
// Engine objects and checked weak references to them. A reference carries a slot index and a generation;
// destroying the target bumps the slot's generation, so every old reference reads as empty from then on.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
/// One entry of the process-wide handle table.
struct HandleSlot {
    Object* target = nullptr;
    uint32_t generation = 1;
};
/// The handle table; slot 0 is never used, so a zero index is the empty reference.
struct HandleTable {
    std::vector<HandleSlot> slots{HandleSlot{}};
    std::vector<uint32_t> freeList;
    uint32_t Acquire(Object* target);
    void Release(uint32_t index);
    static HandleTable& Get();
};
}  // namespace detail

/// Base of everything a Ref can point at (GameObject, Component). Not copyable: identity matters.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t handleIndex() const { return handleIndex_; }
    uint32_t handleGeneration() const { return handleGeneration_; }

private:
    uint32_t handleIndex_;
    uint32_t handleGeneration_;
};

/// Checked weak handle: `if (ref)` is false once the target is destroyed (not when it is deactivated).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): a Ref is made from a pointer everywhere
        if (target) {
            index_ = target->handleIndex();
            generation_ = target->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (index_ == 0) return nullptr;
        const detail::HandleSlot& slot = detail::HandleTable::Get().slots[index_];
        if (slot.generation != generation_ || !slot.target) return nullptr;
        return static_cast<T*>(slot.target);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { index_ = generation_ = 0; }
    /// Same target slot, whether or not the target is still alive.
    bool SameSlot(const Ref& o) const { return *this == o; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
