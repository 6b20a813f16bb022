/*
 * Owns a scene's game objects and destroys them in two stages: Destroy marks the target and queues
 * a request, and ProcessDestroys later runs the callbacks and frees the memory. objects_ and
 * findable_ are parallel arrays, as are each callback list and its runnable_ bytes, and objects
 * and components remember their own index in them. Removal from objects_ moves the last entry into
 * the gap. The callback lists and routine hosts get null holes instead, which CompactLists closes.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine_loop.h"
#include "engine/core/routine.h"

namespace engine {
namespace {
enum { kUpdate = 0, kLate = 1, kFixed = 2 };
// The bit of callbacks_ that puts a component in list k. A value of 5 means lists 0 and 2.
constexpr uint8_t kListFlag[3] = {1, 2, 4};

// Lists a parent before its descendants. DestroyObjectNow relies on this order when it walks the
// result backwards to free children first.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform().children()) CollectSubtree(&child->gameObject(), out);
}
}  // namespace

// Clearing here, before the members are destroyed, lets OnDisable and OnDestroy handlers still
// reach a whole scene.
Scene::~Scene() { Clear(); }

// The scene keeps ownership; the returned pointer is valid until the object is destroyed. The
// index is taken before the push so that it equals the new slot.
GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = owned.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    findable_.push_back(1);
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// Frees nothing yet. A null or already marked object is ignored, so repeated calls queue one
// request.
void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        SyncFindable(o);
        for (auto& c : o->components_)
            if (!c->destroyRequested_) {
                // Marking comes before SyncRunnable, which reads the mark and clears the runnable
                // bytes. The check above keeps OnDestroyRequested from running again for a
                // component that was destroyed on its own earlier.
                c->destroyRequested_ = true;
                SyncRunnable(c.get());
                c->OnDestroyRequested();
            }
    }
    // Only the top object is queued, because DestroyObjectNow collects the subtree again when the
    // request runs. The Ref reads as empty if the object is gone by then.
    destroyQueue_.push_back({Ref<GameObject>(object), {}});
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    SyncRunnable(component);
    component->OnDestroyRequested();
    destroyQueue_.push_back({{}, Ref<Component>(component)});
}

void Scene::DestroyAllButPersistent() {
    // Only roots are tested, so a child shares the fate of its root whatever its own flag says.
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->dontDestroyOnLoad_) Destroy(o.get());
}

void Scene::ProcessDestroys() {
    // A call from inside a callback returns at once; the outer loop picks up whatever was queued.
    if (processingDestroys_) return;
    processingDestroys_ = true;
    // Index loop: OnDestroy handlers may queue more destroys, which run in this same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Copied, because a handler that queues another destroy can reallocate the queue.
        DestroyRequest request = destroyQueue_[i];
        if (GameObject* o = request.object.Get())
            DestroyObjectNow(o);
        else if (Component* c = request.component.Get())
            DestroyComponentNow(c);
    }
    destroyQueue_.clear();
    processingDestroys_ = false;
}

// Works in passes over the subtree: all OnDisable calls, then all OnDestroy calls, then the
// freeing. Handlers can thus still reach the other objects of the subtree. Refs are held instead
// of pointers so that an object that has gone is skipped.
void Scene::DestroyObjectNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (auto& ref : refs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        o->activeInHierarchy_ = false;
        SyncFindable(o);
        // Indexed, with the size read again each time, because a handler may add components and
        // reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledCalled_) {
                // Cleared before the call, so the component is already out of the runnable set and
                // OnDisable is not repeated.
                c->enabledCalled_ = false;
                SyncRunnable(c);
                EngineLoop::Guard(c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
        o->StopRoutinesOf(nullptr);
    }
    for (auto& ref : refs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component that never awoke gets no OnDestroy.
            if (c->awoken_) EngineLoop::Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    // Detaches the top object from a parent that survives, so that parent keeps no pointer to
    // freed memory.
    if (GameObject* root = refs.front().Get()) root->transform().SetParent(nullptr, true);
    // Children first, so no parent is freed while a child still points at it.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* o = it->Get();
        if (!o) continue;
        // Children freed earlier in this loop have already removed themselves. Those left were
        // attached after the subtree was collected, and lose their parent pointer before this
        // object goes.
        for (Transform* child : std::vector<Transform*>(o->transform().children()))
            child->parent_ = nullptr;
        o->transform().children_.clear();
        if (Transform* p = o->transform().parent()) {
            auto& siblings = p->children_;
            // Relies on a parented transform being listed in its parent's children_; erasing the
            // end iterator would be undefined.
            siblings.erase(std::find(siblings.begin(), siblings.end(), &o->transform()));
            o->transform().parent_ = nullptr;
        }
        // Must precede the freeing below, or the callback lists would keep dangling pointers.
        for (auto& c : o->components_) RemoveFromLists(c.get());
        o->routines_.clear();
        RemoveObjectStorage(o);
    }
}

// Follows the same order as for an object: OnDisable, then OnDestroy, then removal. Routines owned
// by the component and its list entries go before the final erase frees it.
void Scene::DestroyComponentNow(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        SyncRunnable(c);
        EngineLoop::Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) EngineLoop::Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    GameObject& o = c->gameObject();
    auto& routines = o.routines_;
    routines.erase(std::remove_if(routines.begin(), routines.end(),
                                  [c](const GameObject::RoutineSlot& s) { return s.owner == c; }),
                   routines.end());
    RemoveFromLists(c);
    auto& comps = o.components_;
    comps.erase(std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }));
}

// Frees the object, as objects_ holds the owning pointer. Its host slot is nulled rather than
// erased, so the hostIndex_ of other hosts stays right.
void Scene::RemoveObjectStorage(GameObject* object) {
    if (object->inRoutineHosts_) {
        routineHosts_[object->hostIndex_] = nullptr;
        object->inRoutineHosts_ = false;
        hostsHaveHoles_ = true;
    }
    size_t index = object->sceneIndex_;
    // The last object fills the gap, which avoids shifting but changes storage order. Removing
    // index 1 of 5 moves object 4 to slot 1, along with its findable_ byte, and its sceneIndex_
    // becomes 1.
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        findable_[index] = findable_.back();
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    findable_.pop_back();
}

void Scene::Clear() {
    // Handlers may create new objects while the scene empties, so the sweep repeats. The limit of
    // 16 stops handlers that keep creating; what remains is freed below without the destroy
    // passes.
    for (int pass = 0; pass < 16 && !objects_.empty(); ++pass) {
        for (auto& o : objects_)
            if (!o->transform().parent()) Destroy(o.get());
        ProcessDestroys();
    }
    objects_.clear();
    findable_.clear();
    updateList_.clear();
    lateList_.clear();
    fixedList_.clear();
    for (auto& r : runnable_) r.clear();
    startQueue_.clear();
    routineHosts_.clear();
}

// Returns the first findable match in storage order. With several matches, a removal elsewhere can
// change which one that is.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (findable_[i] && objects_[i]->tag_ == tag) return objects_[i].get();
    return nullptr;
}

// Appends to out without clearing it, so results can be gathered over several calls.
void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (findable_[i] && objects_[i]->tag_ == tag) out.push_back(objects_[i].get());
}

GameObject* Scene::Find(std::string_view name) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (findable_[i] && objects_[i]->name_ == name) return objects_[i].get();
    return nullptr;
}

void Scene::AddToLists(Component* c) {
    std::vector<Component*>* lists[3] = {&updateList_, &lateList_, &fixedList_};
    for (int k = 0; k < 3; ++k) {
        if (!(c->callbacks_ & kListFlag[k])) continue;
        c->listIndex_[k] = static_cast<int32_t>(lists[k]->size());
        lists[k]->push_back(c);
        // Each list entry needs its byte at the same index. It starts at 0, and SyncRunnable sets
        // the real value once all indexes are known.
        runnable_[k].push_back(0);
    }
    SyncRunnable(c);
}

// Caches whether c may run: enabled, started and not marked for destruction. Call it after
// changing one of those flags, or the bytes go stale. A negative list index means c is not in that
// list.
void Scene::SyncRunnable(const Component* c) {
    const uint8_t runs = c->enabledCalled_ && c->started_ && !c->destroyRequested_;
    for (int k = 0; k < 3; ++k)
        if (c->listIndex_[k] >= 0) runnable_[k][static_cast<size_t>(c->listIndex_[k])] = runs;
}

// Leaves null holes so the indexes held by other components stay valid. Setting the index to -1
// makes a second call harmless.
void Scene::RemoveFromLists(Component* c) {
    std::vector<Component*>* lists[3] = {&updateList_, &lateList_, &fixedList_};
    for (int k = 0; k < 3; ++k) {
        if (c->listIndex_[k] < 0) continue;
        (*lists[k])[static_cast<size_t>(c->listIndex_[k])] = nullptr;
        runnable_[k][static_cast<size_t>(c->listIndex_[k])] = 0;
        c->listIndex_[k] = -1;
        listsHaveHoles_ = true;
    }
}

void Scene::EnqueueStart(Component* c) {
    c->startPending_ = true;
    // Held as a Ref, so a component destroyed before its start reads as empty.
    startQueue_.push_back(Ref<Component>(c));
}

void Scene::AddRoutineHost(GameObject* host) {
    // The flag keeps a host from being listed twice, which one hostIndex_ could not track.
    if (host->inRoutineHosts_) return;
    host->inRoutineHosts_ = true;
    host->hostIndex_ = routineHosts_.size();
    routineHosts_.push_back(host);
}

// Closes holes in place and keeps the order of the survivors: A, null, C becomes A, C, with C's
// index going from 2 to 1. Entries move, so no loop may be holding an index into these lists when
// this runs.
void Scene::CompactLists() {
    if (listsHaveHoles_) {
        std::vector<Component*>* lists[3] = {&updateList_, &lateList_, &fixedList_};
        for (int k = 0; k < 3; ++k) {
            auto& list = *lists[k];
            auto& runs = runnable_[k];
            size_t w = 0;
            for (size_t r = 0; r < list.size(); ++r) {
                if (!list[r]) continue;
                list[r]->listIndex_[k] = static_cast<int32_t>(w);
                // The byte moves with its component. w never passes r, so no unread entry is
                // overwritten.
                runs[w] = runs[r];
                list[w++] = list[r];
            }
            list.resize(w);
            runs.resize(w);
        }
        listsHaveHoles_ = false;
    }
    // Tracked by a separate flag, so holes in one kind of list do not force a pass over the other.
    if (hostsHaveHoles_) {
        size_t w = 0;
        for (size_t r = 0; r < routineHosts_.size(); ++r) {
            GameObject* h = routineHosts_[r];
            if (!h) continue;
            h->hostIndex_ = w;
            routineHosts_[w++] = h;
        }
        routineHosts_.resize(w);
        hostsHaveHoles_ = false;
    }
}

}  // namespace engine
