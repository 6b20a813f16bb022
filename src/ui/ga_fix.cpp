#include "ui/ga_fix.h"

#include "economy/outside_services.h"
#include "engine/core/game_object.h"
#include "services/analytics_service.h"

namespace game {

void GAFix::Awake() {
    gameObject().DontDestroyOnLoad();
    if (initialized_) return;
    initialized_ = true;
    OutsideServices::Analytics().Initialize();
}

}  // namespace game
