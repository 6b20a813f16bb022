#pragma once
// The dependency-injection container: services are bound once (given instances, or singletons made on
// first use) and handed to scene components through Component::Inject, which forwards to their Construct.
//   Container c;
//   c.BindInstance(config);                        // an object the caller owns
//   c.BindSingle<IAdService, LocalAdService>();    // made on first Resolve, from LocalAdService(Container&)
//   or () c.Bind<GameplayService>([](Container& c) { return
//   std::make_shared<GameplayService>(c.Resolve<Config>()); }); c.InjectScene(scene); // Inject(Container&)
//   on every component c.Instantiate(personPrefab, position, rotation, parent);

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Prefab;
class Scene;
class Transform;

/// Holds the game's services and injects them into components. Not copyable. Singletons it made are
/// destroyed with it, the last made first (so a service outlives the ones made from it).
class Container {
public:
    Container() = default;
    /// A container that falls back on `parent` for what it does not bind itself.
    explicit Container(Container* parent) : parent_(parent) {}
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    /// Binds an object the caller owns and keeps alive longer than this container.
    template <class T>
    void BindInstance(T& instance) {
        Add(typeid(T), Name<T>(), std::shared_ptr<void>(std::shared_ptr<void>(), &instance), nullptr);
    }
    /// Binds a shared object; the container keeps it alive too.
    template <class T>
    void BindInstance(std::shared_ptr<T> instance) {
        if (!instance) ThrowNull(Name<T>());
        Add(typeid(T), Name<T>(), std::static_pointer_cast<void>(std::move(instance)), nullptr);
    }
    /// Binds `Interface` to one `Impl` made on first use, from Impl(Container&) if it has that constructor,
    /// else Impl(). Interfaces bound to the same Impl share one instance.
    template <class Interface, class Impl = Interface>
    void BindSingle() {
        static_assert(std::is_base_of_v<Interface, Impl> || std::is_same_v<Interface, Impl>,
                      "BindSingle<Interface, Impl>: Impl must derive from Interface");
        static_assert(std::is_constructible_v<Impl, Container&> || std::is_default_constructible_v<Impl>,
                      "BindSingle: Impl needs a constructor taking Container& or none");
        Add(typeid(Interface), Name<Interface>(), nullptr, [](Container& c) -> std::shared_ptr<void> {
            std::shared_ptr<Interface> p = c.SingletonOf<Impl>();
            return std::static_pointer_cast<void>(std::move(p));
        });
    }
    /// Binds a singleton of T made on first use (see BindSingle).
    template <class T>
    void Bind() {
        BindSingle<T, T>();
    }
    /// Binds a singleton of T made on first use by `factory(Container&)`, which returns a std::shared_ptr
    /// or std::unique_ptr to T (or to a type derived from it).
    template <class T, class Factory>
    void Bind(Factory factory) {
        std::string name = Name<T>();
        Add(typeid(T), name, nullptr,
            [factory = std::move(factory), name](Container& c) -> std::shared_ptr<void> {
                std::shared_ptr<T> p(factory(c));
                if (!p) ThrowNull(name);
                c.created_.push_back(p);
                return std::static_pointer_cast<void>(std::move(p));
            });
    }

    /// The instance bound to T (made now if it is a singleton not yet made). Throws std::runtime_error
    /// naming T when nothing is bound to it, here or in a parent, or when making it needs itself.
    template <class T>
    T& Resolve() {
        if (T* t = TryResolve<T>()) return *t;
        ThrowUnbound(Name<T>());
    }
    /// As Resolve, but null when nothing is bound to T.
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(Lookup(typeid(T), Name<T>()));
    }
    template <class T>
    bool IsBound() const {
        return Has(typeid(T));
    }

    /// Calls Inject(*this) on every component of `object` and of all its descendants, inactive ones
    /// included: the object's own components first, in order, then each child's subtree in order.
    /// Components added or objects created by an Inject call are not visited. Exceptions propagate.
    void Inject(GameObject& object);
    /// Injects every component of every object in `scene` (inactive ones included).
    void InjectScene(Scene& scene);
    /// Builds `prefab` at a world position and rotation under `parent`, then injects every component.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Builds `prefab` under `parent` with the builder's placement, then injects every component.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

private:
    using Maker = std::function<std::shared_ptr<void>(Container&)>;
    struct Binding {
        std::string name;
        std::shared_ptr<void> instance;  // points at the bound type (already adjusted)
        Maker make;
        bool making = false;
    };

    template <class T>
    static std::string Name() {
        return Demangle(typeid(T).name());
    }
    static std::string Demangle(const char* mangled);
    [[noreturn]] static void ThrowUnbound(const std::string& name);
    [[noreturn]] static void ThrowNull(const std::string& name);
    [[noreturn]] static void ThrowCycle(const std::string& name);

    void Add(std::type_index type, std::string name, std::shared_ptr<void> instance, Maker make);
    void* Lookup(std::type_index type, const std::string& name);
    bool Has(std::type_index type) const;

    /// The one instance of Impl this container makes, shared by every interface bound to it.
    template <class Impl>
    std::shared_ptr<Impl> SingletonOf() {
        const std::type_index key(typeid(Impl));
        if (auto it = singletons_.find(key); it != singletons_.end())
            return std::static_pointer_cast<Impl>(it->second);
        if (!making_.insert(key).second) ThrowCycle(Name<Impl>());
        std::shared_ptr<Impl> made;
        try {
            if constexpr (std::is_constructible_v<Impl, Container&>)
                made = std::make_shared<Impl>(*this);
            else
                made = std::make_shared<Impl>();
        } catch (...) {
            making_.erase(key);
            throw;
        }
        making_.erase(key);
        singletons_[key] = made;
        created_.push_back(made);
        return made;
    }

    Container* parent_ = nullptr;
    std::unordered_map<std::type_index, Binding> bindings_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
    std::unordered_set<std::type_index> making_;
    std::vector<std::shared_ptr<void>> created_;  // in the order they were made
};

}  // namespace engine
