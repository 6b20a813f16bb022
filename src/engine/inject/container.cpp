/*
 * Keeps one binding per type, holding either a ready instance or a maker that runs on first
 * lookup. A lookup tries this container, then its parents, and stores what the maker returns for
 * later calls. Injection gathers the components of an object tree or scene into a list first, then
 * hands each one this container so it can resolve what it needs. Prefab instantiation builds the
 * object and then injects it the same way.
 */
#include "engine/inject/container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/inject/prefab.h"

namespace engine {
namespace {

// Depth first: an object's own components come before those of its children. Components already
// marked for destruction are left out.
void CollectComponents(GameObject& object, std::vector<Component*>& out) {
    for (const auto& c : object.components())
        if (!c->destroyRequested()) out.push_back(c.get());
    for (Transform* child : object.transform().children()) CollectComponents(child->gameObject(), out);
}

void InjectAll(const std::vector<Component*>& components, Container& container) {
    for (Component* c : components) c->Inject(container);
}

}  // namespace

Container::~Container() {
    // Singletons go last made first (a service may use the ones it was made from while it goes), then
    // the given instances, which were there before any of them.
    for (auto& [type, binding] : bindings_)
        if (binding.make) binding.instance.reset();
    // The bindings and this map share ownership with created_. Dropping those references first
    // lets the pops below release the container's last hold on each singleton, in reverse order of
    // making.
    singletons_.clear();
    while (!created_.empty()) created_.pop_back();
    bindings_.clear();
}

std::string Container::Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

void Container::ThrowUnbound(const std::string& name) {
    throw std::runtime_error("Container: nothing is bound to " + name);
}

void Container::ThrowNull(const std::string& name) {
    throw std::runtime_error("Container: the instance for " + name + " is null");
}

void Container::ThrowCycle(const std::string& name) {
    throw std::runtime_error("Container: making " + name + " needs " + name + " itself (a dependency cycle)");
}

void Container::Add(std::type_index type, std::string name, std::shared_ptr<void> instance, Maker make) {
    // A second binding for a type throws and leaves the first in place.
    if (bindings_.count(type)) throw std::logic_error("Container: " + name + " is already bound");
    bindings_.emplace(type, Binding{std::move(name), std::move(instance), std::move(make), false});
}

void* Container::Lookup(std::type_index type, const std::string& name) {
    auto it = bindings_.find(type);
    // The parent runs its own maker with itself as the container, so services made there do not
    // see bindings of this child.
    if (it == bindings_.end()) return parent_ ? parent_->Lookup(type, name) : nullptr;
    if (!it->second.instance) {
        // The flag is still set only while the maker is running. If A's maker resolves B and B's
        // resolves A, the second lookup of A lands here instead of recursing without end.
        if (it->second.making) ThrowCycle(name);
        it->second.making = true;
        std::shared_ptr<void> made;
        try {
            made = it->second.make(*this);
        } catch (...) {
            // Clearing the flag lets a later lookup try again rather than report a cycle.
            bindings_.at(type).making = false;
            throw;
        }
        // Making may have added bindings: look the entry up again.
        Binding& binding = bindings_.at(type);
        binding.making = false;
        binding.instance = std::move(made);
    }
    return bindings_.at(type).instance.get();
}

bool Container::Has(std::type_index type) const {
    return bindings_.count(type) || (parent_ && parent_->Has(type));
}

void Container::Inject(GameObject& object) {
    std::vector<Component*> components;
    // Collecting first means an Inject call that adds components or children cannot disturb the
    // traversal.
    CollectComponents(object, components);
    InjectAll(components, *this);
}

void Container::InjectScene(Scene& scene) {
    std::vector<Component*> components;
    // Passing true includes inactive objects, but objects already marked for destruction are still
    // left out.
    scene.FindObjectsOfType<Component>(components, true);
    InjectAll(components, *this);
}

GameObject* Container::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* object = prefab.Instantiate(position, rotation, parent);
    Inject(*object);
    return object;
}

GameObject* Container::Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* object = prefab.Instantiate(parent);
    Inject(*object);
    return object;
}

}  // namespace engine
