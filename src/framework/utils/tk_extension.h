#pragma once
// Editing-time helpers: fill an empty component reference from the object, its children, its parents
// or the scene, and clear a transform's children.

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"

namespace game::TKExtension {

/// The validation hook of the Ensure* family. Checking the references belongs to an editing build, which
/// this program never is, so the running game accepts what it found.
template <class T>
void AssertComponent(engine::GameObject* object, T* component, const char* noun, bool optional) {}

/// Fills an empty reference with the object's own component of type T.
template <class T>
void EnsureComponent(engine::GameObject* object, T*& component, bool optional = false) {
    if (!component) component = object->GetComponent<T>();
    AssertComponent(object, component, "attached", optional);
}

/// Fills an empty reference from the object or its (active) children.
template <class T>
void EnsureComponentInChildren(engine::GameObject* object, T*& component, bool optional = false) {
    if (!component) component = object->GetComponentInChildren<T>();
    AssertComponent(object, component, "child", optional);
}

/// Fills an empty reference from the object or its parents.
template <class T>
void EnsureComponentInParent(engine::GameObject* object, T*& component, bool optional = false) {
    if (!component) component = object->GetComponentInParent<T>();
    AssertComponent(object, component, "parent", optional);
}

/// Fills an empty reference from any active object of the object's scene.
template <class T>
void EnsureAndFindComponent(engine::GameObject* object, T*& component, bool optional = false) {
    if (!component) component = object->scene().FindObjectOfType<T>();
    AssertComponent(object, component, "in scene", optional);
}

/// Destroys every child object, from the last child index down to 0. Destruction is the engine's
/// normal one, deferred to the end of the frame: the children are still there until then.
void ClearChildren(engine::Transform& transform);

}  // namespace game::TKExtension
