#pragma once
// All live GameObjects, the per-frame visit lists, and the queues that the loop drains (starts, destroys).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

/// The set of objects the loop runs. Owned by EngineLoop.
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Deferred to the end of the frame; the object and its children keep existing until then.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// What loading another scene does: every root not marked DontDestroyOnLoad is destroyed (deferred).
    void DestroyAllButPersistent();
    /// Runs the deferred destroys now (the loop calls this at the end of each frame).
    void ProcessDestroys();
    /// Destroys everything at once, with OnDisable/OnDestroy; used at shutdown.
    void Clear();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* Find(std::string_view name) const;
    size_t objectCount() const { return objects_.size(); }
    /// Components in the update list (live ones, active or not; the pass skips those that do not run).
    size_t updateListSize() const { return updateList_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class EngineLoop;

    struct DestroyRequest {
        Ref<GameObject> object;
        Ref<Component> component;
    };

    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    /// Called after a change of whether `c` runs (enabled, started, being destroyed).
    void SyncRunnable(const Component* c);
    /// Called after a change of whether `o` is active in its hierarchy or being destroyed.
    void SyncFindable(const GameObject* o) {
        findable_[o->sceneIndex_] = o->activeInHierarchy_ && !o->destroyRequested_;
    }
    /// Whether a find sees the object at `i`: any not being destroyed, or only the findable ones.
    bool Seen(size_t i, bool includeInactive) const {
        return includeInactive ? !objects_[i]->destroyRequested_ : findable_[i] != 0;
    }
    void EnqueueStart(Component* c);
    void AddRoutineHost(GameObject* host);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void RemoveObjectStorage(GameObject* object);
    void CompactLists();

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Beside each object: whether a find that leaves out inactive objects sees it. Pools keep tens of
    // thousands of objects inactive, and a find would otherwise visit each of them to read two flags.
    std::vector<uint8_t> findable_;
    std::vector<Component*> updateList_, lateList_, fixedList_;
    // Beside each list: whether its component runs now. Most listed components belong to pooled objects
    // that sit inactive; the passes skip them by a byte each instead of a visit to each component.
    std::vector<uint8_t> runnable_[3];
    std::vector<Ref<Component>> startQueue_, startWork_;
    std::vector<GameObject*> routineHosts_;
    std::vector<DestroyRequest> destroyQueue_;
    bool listsHaveHoles_ = false;
    bool hostsHaveHoles_ = false;
    bool processingDestroys_ = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!Seen(i, includeInactive)) continue;
        if (T* t = objects_[i]->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (Seen(i, includeInactive)) objects_[i]->GetComponents<T>(out);
}

}  // namespace engine
