/*
 * Turns a stored builder function into objects in the current loop's scene. Name and builder sit
 * in one shared immutable block, and both Instantiate overloads go through Build, which checks the
 * preconditions and settles the parent before any world placement is applied.
 */
#include "engine/inject/prefab.h"

#include <stdexcept>
#include <utility>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"

namespace engine {

Prefab::Prefab(std::string name, Builder build) {
    if (!build) throw std::invalid_argument("Prefab '" + name + "': the builder is empty");
    impl_ = std::make_shared<const Impl>(Impl{std::move(name), std::move(build)});
}

const std::string& Prefab::name() const {
    // Static, so the returned reference stays valid for an empty template as well.
    static const std::string empty;
    return impl_ ? impl_->name : empty;
}

GameObject* Prefab::Build(Transform* parent) const {
    if (!impl_) throw std::logic_error("Prefab: instantiating an empty template");
    EngineLoop* loop = EngineLoop::Current();
    if (!loop)
        throw std::logic_error("Prefab '" + impl_->name + "': instantiating needs a running EngineLoop");
    GameObject* object = impl_->build(loop->scene(), parent);
    if (!object) throw std::runtime_error("Prefab '" + impl_->name + "': the builder made no object");
    // The builder may not have attached the object to the requested parent. Passing false keeps
    // its local placement, now read relative to that parent.
    if (parent && object->transform().parent() != parent) object->transform().SetParent(parent, false);
    return object;
}

GameObject* Prefab::Instantiate(Vec3 position, Quat rotation, Transform* parent) const {
    GameObject* object = Build(parent);
    // Set after parenting, because world values are converted through the parent chain.
    object->transform().SetPosition(position);
    object->transform().SetRotation(rotation);
    return object;
}

GameObject* Prefab::Instantiate(Transform* parent) const {
    return Build(parent);
}

}  // namespace engine
