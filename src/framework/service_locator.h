#pragma once
// A process-wide registry of services by type, for the few places that find services without the
// injection container (the debug options panel).

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace game {

/// Readable, namespace-qualified name of a type ("game::ISaveSystem"), for log lines and object names.
std::string FullTypeName(const std::type_info& type);

/// One service per type, registered and looked up by that type.
class ServiceLocator {
public:
    /// The process-wide locator, made on first use.
    static ServiceLocator& Instance();
    /// A separate, empty registry (a test's own, for instance); the game uses Instance().
    ServiceLocator() = default;

    /// Registers `service` (not null) under T; a second registration under T warns and keeps the first.
    template <class T>
    void RegisterService(std::shared_ptr<T> service);

    /// True with the service registered under T; otherwise warns, clears `service` and returns false.
    template <class T>
    bool TryGetService(std::shared_ptr<T>& service) const;

    /// Objects a caller marked as not to be destroyed; kept without duplicates.
    void AddToIndestructible(engine::Object* obj);
    void RemoveFromNonDestroyable(engine::Object* obj);
    bool IsIndestructible(const engine::Object* obj) const;

private:
    static void WarnAlreadyRegistered(const std::type_info& type);
    static void WarnNotFound(const std::type_info& type);

    // Keyed by the exact registration type, so a stored entry is always of the type it is read as.
    std::unordered_map<std::type_index, std::shared_ptr<void>> _registeredServices;
    std::vector<engine::Ref<engine::Object>> _indestructibleInstances;
};

template <class T>
void ServiceLocator::RegisterService(std::shared_ptr<T> service) {
    if (!service)
        throw std::invalid_argument("Service of type " + FullTypeName(typeid(T)) + " must not be null");
    auto [it, added] = _registeredServices.try_emplace(std::type_index(typeid(T)), std::move(service));
    if (!added) WarnAlreadyRegistered(typeid(T));
}

template <class T>
bool ServiceLocator::TryGetService(std::shared_ptr<T>& service) const {
    auto it = _registeredServices.find(std::type_index(typeid(T)));
    if (it == _registeredServices.end()) {
        WarnNotFound(typeid(T));
        service.reset();
        return false;
    }
    service = std::static_pointer_cast<T>(it->second);
    return true;
}

}  // namespace game
