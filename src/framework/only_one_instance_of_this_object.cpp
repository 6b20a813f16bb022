/*
 * Each object claims its name in a process-wide map as it awakes; try_emplace leaves an earlier
 * claim untouched, and the failed insertion marks the newcomer for destruction.
 */
#include "framework/only_one_instance_of_this_object.h"

#include "engine/core/game_object.h"

namespace game {

std::unordered_map<std::string, engine::Ref<engine::GameObject>>&
OnlyOneInstanceOfThisObject::savedInstances() {
    static std::unordered_map<std::string, engine::Ref<engine::GameObject>> _savedInstances;
    return _savedInstances;
}

void OnlyOneInstanceOfThisObject::Awake() {
    engine::GameObject& object = gameObject();
    auto [entry, first] = savedInstances().try_emplace(object.name(), &object);
    if (!first) engine::Destroy(&object);
}

}  // namespace game
