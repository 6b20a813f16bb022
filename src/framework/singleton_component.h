#pragma once
// A base for components of which one instance exists, made on demand and (by default) kept across scene
// loads.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "framework/service_locator.h"

namespace game {

/// What a surplus singleton instance destroys: only its component, or its whole object.
enum class DestroyStrategy : int32_t { Component = 0, WholeObject = 1 };

/// Base of a component type T (deriving as `class T : public SingletonComponent<T>`) with one current
/// instance. A later instance is destroyed as MultipleInstanceDestroyStrategy says. Derived classes that
/// override Awake or OnDestroy call this class's versions.
template <class T>
class SingletonComponent : public engine::Component {
public:
    /// The current instance; when there is none, one is made on a new object named "<full name of T>".
    /// While the application quits (or no loop runs) nothing is made, so this may be null then.
    static T* Instance();

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual bool IsPersistent() const { return true; }
    virtual DestroyStrategy MultipleInstanceDestroyStrategy() const { return DestroyStrategy::Component; }

private:
    // Quitting is the running loop's state, so a new loop (a new run, or the next test) starts afresh;
    // it also covers the loop's own teardown, when OnDestroy handlers must not bring singletons back.
    static bool applicationQuitting() {
        engine::EngineLoop* loop = engine::EngineLoop::Current();
        return !loop || loop->quitting();
    }

    // A Ref empties when the instance is destroyed, including with the loop that held it.
    static inline engine::Ref<T> _instance;
};

template <class T>
T* SingletonComponent<T>::Instance() {
    if (!_instance && !applicationQuitting()) {
        engine::GameObject* object = engine::GameObject::Create("<" + FullTypeName(typeid(T)) + ">");
        SingletonComponent* created = object->AddComponent<T>();
        _instance = static_cast<T*>(created);
        if (created->IsPersistent()) object->DontDestroyOnLoad();
    }
    return _instance.Get();
}

template <class T>
void SingletonComponent<T>::Awake() {
    static_assert(std::is_base_of_v<SingletonComponent<T>, T>, "T must derive from SingletonComponent<T>");
    T* self = static_cast<T*>(this);
    if (!_instance) {
        _instance = self;
        if (IsPersistent()) gameObject().DontDestroyOnLoad();
        return;
    }
    if (_instance.Get() == self) return;
    if (MultipleInstanceDestroyStrategy() == DestroyStrategy::WholeObject)
        engine::Destroy(&gameObject());
    else
        engine::Destroy(this);
}

template <class T>
void SingletonComponent<T>::OnDestroy() {
    if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
}

}  // namespace game
