/*
 * Marks the whole owning object, not just this component, on waking.
 */
#include "framework/dont_destroy.h"

#include "engine/core/game_object.h"

namespace game {

void DontDestroy::Awake() {
    gameObject().DontDestroyOnLoad();
}

}  // namespace game
