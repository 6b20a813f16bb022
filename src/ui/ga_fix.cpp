/*
 * Makes its object persistent in every case, then lets the flag in the shared run state decide
 * whether analytics still has to be initialised.
 */
#include "ui/ga_fix.h"

#include "economy/outside_services.h"
#include "engine/core/game_object.h"
#include "services/analytics_service.h"

namespace game {

void GAFix::Awake() {
    gameObject().DontDestroyOnLoad();
    if (run().initialized) return;
    run().initialized = true;
    OutsideServices::Analytics().Initialize();
}

}  // namespace game
