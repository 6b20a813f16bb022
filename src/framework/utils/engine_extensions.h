#pragma once
// Scene-object helpers: fetch-or-add a component, and put a service host out of sight.

#include "engine/core/game_object.h"

namespace game::EngineExtensions {

/// The object's component of type T, or a new one when it has none.
template <class T>
T* GetOrAddComponent(engine::GameObject* object) {
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

/// Hides the object from hierarchy views, moves it to (500, 500, 500) and detaches it from its parent
/// (keeping that world position), so it sits at the scene root out of the way. Returns it.
engine::GameObject* Hide(engine::GameObject* object);

}  // namespace game::EngineExtensions
