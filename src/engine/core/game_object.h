#pragma once
// A node of the scene: name, tag, layer, active flag, transform, components, routines.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Routine;

/// A scene object. Created by Scene::CreateGameObject (or GameObject::Create), destroyed by Destroy at the
/// end of the frame. Owns its components.
class GameObject : public Object {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    /// Creates an object in the current loop's scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Kept when the scene is reloaded.
    void DontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    /// Not listed in editor-like views (debug panel); no effect on behaviour.
    void SetHideInHierarchy(bool hide) { hideInHierarchy_ = hide; }
    bool hideInHierarchy() const { return hideInHierarchy_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Component;
    friend class Scene;
    friend class Transform;
    friend class EngineLoop;

    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        std::unique_ptr<Routine> routine;
        int startFrame;
        bool stopped;
    };

    void Register(Component* c, uint8_t callbacks);
    void RefreshActiveInHierarchy(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void StopRoutinesOf(Component* owner);  // null: all
    bool HasLiveRoutines() const;

    Transform transform_;  // first: what a walker's write-back touches of the object lies together
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool hideInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool inRoutineHosts_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<RoutineSlot> routines_;
    size_t sceneIndex_ = 0;
    size_t hostIndex_ = 0;
};

namespace detail {
// A type overrides a lifecycle method when the member pointer no longer names Component's version. The probe
// derives from T so protected overrides can be named; overrides must not be private.
template <class T>
struct CallbackProbe : T {
    static constexpr uint8_t value() {
        uint8_t f = 0;
        if (!std::is_same_v<decltype(&CallbackProbe::Update), void (Component::*)()>) f |= 1;
        if (!std::is_same_v<decltype(&CallbackProbe::LateUpdate), void (Component::*)()>) f |= 2;
        if (!std::is_same_v<decltype(&CallbackProbe::FixedUpdate), void (Component::*)()>) f |= 4;
        if (!std::is_same_v<decltype(&CallbackProbe::Start), void (Component::*)()>) f |= 8;
        return f;
    }
};
template <class T>
constexpr uint8_t CallbackFlagsOf() {
    if constexpr (std::is_final_v<T>)
        return 0xF;  // cannot probe a final class: visit it every frame
    else
        return CallbackProbe<T>::value();
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(owned));
    Register(raw, detail::CallbackFlagsOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroyRequested_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->destroyRequested_)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

/// Destroys an object (with its children) or a component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace engine
