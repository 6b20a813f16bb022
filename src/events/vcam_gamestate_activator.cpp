/*
 * Turns the stream of game states into an on/off signal for the virtual camera on the same object.
 * Construct builds the whole chain once: each state is tested against the editor list, equal
 * answers are dropped, and the rest switch the camera.
 */
#include "events/vcam_gamestate_activator.h"

#include <algorithm>

#include "economy/game_state_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inject/container.h"
#include "engine/reactive/subscription.h"
#include "engine/render/virtual_camera.h"

namespace game {

void VCamGamestateActivator::Inject(engine::Container& container) {
    Construct(container.Resolve<GameStateService>());
}

void VCamGamestateActivator::Construct(GameStateService& gameStateService) {
    engine::Ref<VCamGamestateActivator> self(this);
    engine::AddTo(engine::Observe(gameStateService.state())
                      .Select([self](const GameState& state) {
                          const VCamGamestateActivator* a = self.Get();
                          // The list is read afresh for each state, so a change to it counts from
                          // the next state on. Going from one listed state to another gives true
                          // twice, and the second is filtered out below.
                          return a && std::find(a->gameStates.begin(), a->gameStates.end(), state) !=
                                          a->gameStates.end();
                      })
                      .DistinctUntilChanged()
                      .Subscribe([self](const bool& live) {
                          VCamGamestateActivator* a = self.Get();
                          if (!a) return;
                          // The camera is looked up at each switch rather than kept, so one added
                          // later is still found.
                          auto* vcam = a->gameObject().GetComponent<engine::VirtualCamera>();
                          if (!vcam) {
                              engine::Log::Warning("VCamGamestateActivator on '" + a->gameObject().name() +
                                                   "' has no virtual camera to switch");
                              return;
                          }
                          vcam->SetEnabled(live);
                      }),
                  *this);
}

}  // namespace game
