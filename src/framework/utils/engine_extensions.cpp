/*
 * Hides, moves and detaches one object in place; the pointer must not be null.
 */
#include "framework/utils/engine_extensions.h"

namespace game::EngineExtensions {

engine::GameObject* Hide(engine::GameObject* object) {
    object->SetHideInHierarchy(true);
    object->transform().SetPosition({500, 500, 500});
    object->transform().SetParent(nullptr);
    return object;
}

}  // namespace game::EngineExtensions
