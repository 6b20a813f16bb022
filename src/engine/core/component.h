#pragma once
// Behaviour attached to a GameObject. The loop calls the lifecycle methods a component overrides; which
// per-frame methods a type overrides is found at compile time, so the loop visits only those components.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/object.h"

namespace engine {

class Container;
class GameObject;
class Transform;
class Routine;

/// Id of a running routine, for StopRoutine; 0 is none.
using RoutineId = uint64_t;

/// A behaviour on a GameObject (the engine's unit of game logic). Lifecycle overrides must be public or
/// protected (the loop finds them at compile time); the loop visits only the per-frame methods a type has.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True between the Destroy call and the end of the frame, and after.
    bool destroyRequested() const { return destroyRequested_; }

    /// Services are handed over here by the injection container; forward to Construct(...).
    virtual void Inject(Container& container) {}

    /// Starts a routine on this component's object; its first step runs now, later ones once per frame.
    /// The routine stops when the object is deactivated or destroyed, or this component is destroyed,
    /// but not when this component is merely disabled. Returns 0 if the object is inactive.
    RoutineId StartRoutine(std::unique_ptr<Routine> routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Readable type name for log lines.
    virtual const char* TypeName() const { return typeid(*this).name(); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    /// Told at once when Destroy is called on this component or its object (OnDestroy comes at the end of
    /// the frame): systems that step components themselves stop stepping it from here.
    virtual void OnDestroyRequested() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class EngineLoop;

    enum Flags : uint8_t { kHasUpdate = 1, kHasLateUpdate = 2, kHasFixedUpdate = 4, kHasStart = 8 };
    GameObject* gameObject_ = nullptr;
    uint8_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
    bool startPending_ = false;
    int32_t listIndex_[3] = {-1, -1, -1};  // slots in the scene's update, late and fixed lists
};

}  // namespace engine
