/*
 * Carries components through their lifecycle as objects and components are switched on and off.
 * Register, SetActive and SetEnabled share the flags awoken_, enabledCalled_ and started_, which
 * keep Awake and Start from running twice and let OnDisable run only after an OnEnable. A flag
 * changes before its callback runs, since the callback may re-enter this code. Routines are stored
 * on the object, and stopping one only marks its slot; the loop's routine pass erases it.
 */
#include "engine/core/game_object.h"

#include <stdexcept>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
uint64_t g_nextRoutineId = 1;
}

GameObject::GameObject(Scene* scene, std::string name) : transform_(this), scene_(scene), name_(std::move(name)) {}

// Defined here, where Routine is a complete type, because destroying routines_ deletes the
// routines it owns.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    EngineLoop* loop = EngineLoop::Current();
    if (!loop) throw std::logic_error("GameObject::Create needs a running EngineLoop");
    return loop->scene().CreateGameObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk: under a parent being activated, a child with activeSelf_
    // false stays inactive and its whole subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->SyncFindable(this);
    if (now) {
        ActivateComponents();
        // Passes the flag as it stands now, since a callback above may have switched this object
        // off again.
        for (size_t i = 0; i < transform_.children_.size(); ++i)
            transform_.children_[i]->owner_->RefreshActiveInHierarchy(activeInHierarchy_);
    } else {
        DeactivateComponents();
        for (size_t i = 0; i < transform_.children_.size(); ++i)
            transform_.children_[i]->owner_->RefreshActiveInHierarchy(false);
    }
}

void GameObject::ActivateComponents() {
    // Index loop: an Awake may add components to this object.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyRequested_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            EngineLoop::Guard(c, "Awake", [c] { c->Awake(); });
        }
        // Tested again because Awake may have disabled this component or deactivated the object.
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
            c->enabledCalled_ = true;
            scene_->SyncRunnable(c);
            EngineLoop::Guard(c, "OnEnable", [c] { c->OnEnable(); });
            if (!c->started_) scene_->EnqueueStart(c);
        }
    }
}

void GameObject::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            scene_->SyncRunnable(c);
            EngineLoop::Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
    // Routines outlive a disabled component but not an inactive object, so all are stopped here;
    // reactivation does not resume them.
    StopRoutinesOf(nullptr);
}

void GameObject::Register(Component* c, uint8_t callbacks) {
    c->callbacks_ = callbacks;
    scene_->AddToLists(c);
    // On an inactive object the component is only listed; ActivateComponents calls its Awake and
    // OnEnable once the object becomes active.
    if (!activeInHierarchy_) return;
    c->awoken_ = true;
    EngineLoop::Guard(c, "Awake", [c] { c->Awake(); });
    if (c->enabled_ && activeInHierarchy_ && !c->destroyRequested_) {
        c->enabledCalled_ = true;
        scene_->SyncRunnable(c);
        EngineLoop::Guard(c, "OnEnable", [c] { c->OnEnable(); });
        scene_->EnqueueStart(c);
    }
}

void GameObject::StopRoutinesOf(Component* owner) {
    for (RoutineSlot& slot : routines_)
        if (!owner || slot.owner == owner) slot.stopped = true;
}

bool GameObject::HasLiveRoutines() const {
    for (const RoutineSlot& slot : routines_)
        if (!slot.stopped) return true;
    return false;
}

// --- Component -----------------------------------------------------------------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_->activeInHierarchy() || destroyRequested_) return;
    if (enabled && !enabledCalled_) {
        // Possible while ActivateComponents is still under way: an earlier component's Awake may
        // enable this one before its own turn.
        if (!awoken_) {
            awoken_ = true;
            EngineLoop::Guard(this, "Awake", [this] { Awake(); });
        }
        enabledCalled_ = true;
        gameObject_->scene_->SyncRunnable(this);
        EngineLoop::Guard(this, "OnEnable", [this] { OnEnable(); });
        if (!started_) gameObject_->scene_->EnqueueStart(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        gameObject_->scene_->SyncRunnable(this);
        EngineLoop::Guard(this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineId Component::StartRoutine(std::unique_ptr<Routine> routine) {
    if (!routine) return 0;
    GameObject& host = *gameObject_;
    if (!host.activeInHierarchy() || destroyRequested_) {
        Log::Warning("Routine not started: object '" + host.name() + "' is inactive");
        return 0;
    }
    RoutineId id = g_nextRoutineId++;
    // Taken before the move into the slot: Step may start further routines and so relocate the
    // slots, but not the routine itself.
    Routine* raw = routine.get();
    host.routines_.push_back({id, this, std::move(routine), Time::frameCount(), false});
    host.scene_->AddRoutineHost(&host);
    // The first step runs at once; the loop skips routines started in the current frame.
    bool running = false;
    try {
        running = raw->Step();
    } catch (...) {
        // Unlike a step run by the loop, a first step's exception reaches the caller; the slot is
        // stopped first so that the loop does not step it again.
        StopRoutine(id);
        throw;
    }
    if (!running) {
        for (auto& slot : host.routines_)
            if (slot.id == id) slot.stopped = true;
    }
    return id;
}

// Looks through all of the object's routines, not just this component's. A routine may stop itself
// in mid-step, as its slot and Routine stay until the loop's pass.
void Component::StopRoutine(RoutineId id) {
    if (id == 0) return;
    for (auto& slot : gameObject_->routines_)
        if (slot.id == id) slot.stopped = true;
}

void Component::StopAllRoutines() { gameObject_->StopRoutinesOf(this); }

void Destroy(GameObject* object) {
    if (object) object->scene().Destroy(object);
}
void Destroy(Component* component) {
    if (component) component->gameObject().scene().Destroy(component);
}

}  // namespace engine
