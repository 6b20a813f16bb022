#pragma once
// Tying subscriptions to the life of scene objects: `AddTo(Observe(x).Subscribe(...), *this);` in a
// component ends the subscription when the component's object is destroyed.

#include "engine/reactive/composite_disposable.h"
#include "engine/reactive/observer.h"

namespace engine {

class Component;
class GameObject;

/// Disposes `subscription` when `object` is destroyed (at the end of the frame of the Destroy call, before
/// the object's memory goes, also for an object that never became active). Safe when the source of the
/// subscription is gone first. Returns the subscription for further use.
DisposablePtr AddTo(DisposablePtr subscription, GameObject& object);
/// Ties the subscription to the object that carries `component`: the usual case, as a component dies
/// with its object. A component destroyed on its own while its object lives on should dispose its
/// subscriptions in OnDestroy instead.
DisposablePtr AddTo(DisposablePtr subscription, Component& component);
/// Adds the subscription to a bag that its owner disposes.
DisposablePtr AddTo(DisposablePtr subscription, CompositeDisposable& bag);

}  // namespace engine
