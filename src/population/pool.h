#pragma once
// Lease-and-return pools. People and effects are never destroyed in play: they are leased from a pool and
// handed back. Free lists are shared per item type and template, and live for the whole process, so
// entries destroyed meanwhile (a scene reload, a finished test loop) are skipped when leasing.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/inject/prefab.h"

namespace game {

/// Gives one leased item back to its pool. Usable once; a second call throws std::logic_error.
using ReturnAction = std::function<void()>;

/// A pool of scene items of type T (engine::GameObject, or a component type found on the template's
/// root) made from one template. Every pool of the same T and template draws from one free list.
template <class T>
class Pool {
    static_assert(std::is_same_v<T, engine::GameObject> || std::is_base_of_v<engine::Component, T>,
                  "Pool<T>: T must be engine::GameObject or a component type");

public:
    /// Makes an item from the template; may return null, and the template is then cloned instead.
    using Creator = std::function<T*(const engine::Prefab&)>;

    /// A leased item and the action that gives it back.
    struct Leased {
        T* item;
        ReturnAction returnAction;
    };

    Pool() : token_(std::make_shared<Pool*>(this)) {}
    explicit Pool(engine::Prefab source, Creator creator = nullptr)
        : source(std::move(source)), creator(std::move(creator)), token_(std::make_shared<Pool*>(this)) {}
    // A copy is another pool on the same free list; return actions stay bound to the pool that leased.
    Pool(const Pool& o) : source(o.source), creator(o.creator), token_(std::make_shared<Pool*>(this)) {}
    Pool& operator=(const Pool& o) {
        source = o.source;
        creator = o.creator;
        return *this;
    }
    virtual ~Pool() = default;

    /// A live item: the top of the free list, or a new one from `creator` (or a plain clone of `source`).
    /// Throws std::logic_error when the pool has no template.
    Leased Lease();
    /// A live item as Lease gives it, without a return action: for an owner that gives it back itself
    /// with Return, exactly once. Allocates nothing while the free list has items.
    T* LeaseItem();
    /// Makes items until the free list holds `count` live ones, so that later leases allocate nothing.
    void Warm(size_t count);
    /// A one-shot action that returns `item` to this pool.
    ReturnAction ReturnCallback(T* item);
    /// Gives an item back directly. Does not check for duplicates: returning one item twice lets it be
    /// leased twice, so users go through the return action.
    void Return(T* item);

    /// The template items are cloned from; also the key of the free list.
    engine::Prefab source;
    Creator creator;

protected:
    virtual void OnLease(T& item) {}
    virtual void OnReturn(T& item) {}

private:
    struct FreeList {
        engine::Prefab source;
        std::vector<engine::Ref<T>> items;  // last in, first out
    };
    // Few templates exist per item type, so a linear search by template identity is enough.
    static std::vector<FreeList>& stacks() {
        static std::vector<FreeList> lists;
        return lists;
    }
    FreeList* FindFreeList() const;
    void RequireSource() const;
    T* Create() const;
    static bool Alive(T* item) { return item && !item->destroyRequested(); }

    std::shared_ptr<Pool*> token_;  // expires with this pool, so late return actions cannot reach a dead one
};

/// The pool of scene objects: leasing activates the object at local position (0, 0, 0), returning
/// deactivates it. Nothing else is reset; each user sets what it needs after leasing.
class SceneObjectPool : public Pool<engine::GameObject> {
public:
    SceneObjectPool() = default;
    explicit SceneObjectPool(engine::Prefab source, Creator creator = nullptr)
        : Pool(std::move(source), std::move(creator)) {}

protected:
    void OnLease(engine::GameObject& item) override;
    void OnReturn(engine::GameObject& item) override;
};

/// A shared reference to one scene-object template, so several components can name the same one.
struct TemplateProxy {
    engine::Prefab prefab;
};

// --- Pool<T> ---------------------------------------------------------------------------------------------

template <class T>
void Pool<T>::RequireSource() const {
    if (!source.valid()) throw std::logic_error("Pool has no template to make items from");
}

template <class T>
typename Pool<T>::FreeList* Pool<T>::FindFreeList() const {
    for (FreeList& list : stacks())
        if (list.source == source) return &list;
    return nullptr;
}

template <class T>
T* Pool<T>::Create() const {
    T* made = creator ? creator(source) : nullptr;
    if (made) return made;
    engine::GameObject* object = source.Instantiate();
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return object;
    } else {
        if (T* component = object->GetComponent<T>()) return component;
        engine::Destroy(object);
        throw std::runtime_error("Pool: template '" + source.name() +
                                 "' has no component of the pooled type");
    }
}

template <class T>
typename Pool<T>::Leased Pool<T>::Lease() {
    T* item = LeaseItem();
    return {item, ReturnCallback(item)};
}

template <class T>
void Pool<T>::Warm(size_t count) {
    RequireSource();
    size_t live = 0;
    if (FreeList* list = FindFreeList())
        for (const engine::Ref<T>& ref : list->items) live += Alive(ref.Get());
    for (; live < count; ++live) Return(Create());
}

template <class T>
T* Pool<T>::LeaseItem() {
    RequireSource();
    T* item = nullptr;
    // Entries destroyed while they sat in the free list (or about to be, at the end of this frame) are
    // dropped; creation always yields a live item, so the loop ends.
    while (!item) {
        FreeList* list = FindFreeList();
        if (list && !list->items.empty()) {
            T* top = list->items.back().Get();
            list->items.pop_back();
            if (Alive(top)) item = top;
        } else {
            item = Create();
        }
    }
    OnLease(*item);
    return item;
}

template <class T>
ReturnAction Pool<T>::ReturnCallback(T* item) {
    if (!item) throw std::invalid_argument("Pool: no item to make a return action for");
    struct State {
        std::weak_ptr<Pool*> pool;
        engine::Ref<T> item;
        bool used = false;
    };
    auto state = std::make_shared<State>(State{token_, engine::Ref<T>(item)});
    return [state] {
        if (state->used) throw std::logic_error("Item already returned to pool!");
        state->used = true;
        T* target = state->item.Get();
        if (!target) return;  // destroyed while leased: nothing left to give back
        std::shared_ptr<Pool*> pool = state->pool.lock();
        if (!pool) throw std::logic_error("Item cannot be returned: its pool no longer exists");
        (*pool)->Return(target);
    };
}

template <class T>
void Pool<T>::Return(T* item) {
    RequireSource();
    if (!item) throw std::invalid_argument("Pool: cannot return a null item");
    OnReturn(*item);
    FreeList* list = FindFreeList();
    if (!list) {
        stacks().push_back({source, {}});
        list = &stacks().back();
    }
    list->items.emplace_back(item);
}

}  // namespace game
