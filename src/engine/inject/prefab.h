#pragma once
// A template for scene objects: a named builder that makes an object and its components (what an editor's
// prefab asset would hold). Pools clone from one; Container::Instantiate builds one and injects it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

/// A named object builder. Copies share one identity (operator==), so a pool can key its free items by
/// the template they came from.
class Prefab {
public:
    /// Makes the object (with its children and components) in `scene` under `parent` (may be null) and
    /// returns its root. Components added to an active object run Awake and OnEnable during the build.
    using Builder = std::function<GameObject*(Scene& scene, Transform* parent)>;

    /// An empty template; instantiating it is an error.
    Prefab() = default;
    /// Throws std::invalid_argument when `build` is empty.
    Prefab(std::string name, Builder build);

    const std::string& name() const;
    bool valid() const { return impl_ != nullptr; }

    /// Builds a copy in the current loop's scene at a world position and rotation, under `parent`.
    /// Nothing is injected (see Container::Instantiate). Throws std::logic_error without a running loop
    /// or for an empty template, std::runtime_error when the builder makes no object.
    GameObject* Instantiate(Vec3 position, Quat rotation, Transform* parent = nullptr) const;
    /// Builds a copy under `parent`, keeping the placement the builder gave it (local to the parent).
    GameObject* Instantiate(Transform* parent = nullptr) const;

    bool operator==(const Prefab& o) const { return impl_ == o.impl_; }

private:
    struct Impl {
        std::string name;
        Builder build;
    };
    GameObject* Build(Transform* parent) const;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace engine
