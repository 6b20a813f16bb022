#include "framework/service_locator.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace game {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

ServiceLocator& ServiceLocator::Instance() {
    // A context part, never freed: services registered here live as long as the process. Tests bring
    // their own registries, so a reset leaves this one alone.
    return engine::Context::Get<ServiceLocator>();
}

void ServiceLocator::WarnAlreadyRegistered(const std::type_info& type) {
    engine::Log::Warning("Service of type " + FullTypeName(type) + " already registered!");
}

void ServiceLocator::WarnNotFound(const std::type_info& type) {
    engine::Log::Warning("Service of type " + FullTypeName(type) + " not found!");
}

void ServiceLocator::AddToIndestructible(engine::Object* obj) {
    if (!obj || IsIndestructible(obj)) return;
    // Entries of objects destroyed since are dropped here, so the list does not grow over a long run.
    auto& list = _indestructibleInstances;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& ref) { return !ref; }), list.end());
    list.emplace_back(obj);
}

void ServiceLocator::RemoveFromNonDestroyable(engine::Object* obj) {
    engine::Ref<engine::Object> ref(obj);
    auto& list = _indestructibleInstances;
    list.erase(std::remove(list.begin(), list.end(), ref), list.end());
}

bool ServiceLocator::IsIndestructible(const engine::Object* obj) const {
    if (!obj) return false;
    engine::Ref<engine::Object> ref(const_cast<engine::Object*>(obj));
    return std::find(_indestructibleInstances.begin(), _indestructibleInstances.end(), ref) !=
           _indestructibleInstances.end();
}

}  // namespace game
