/*
 * Turns a stream of game states into Show and Hide calls on one panel. Both share `tween_`, so a
 * new animation first kills the old one and the two never fight over the scale.
 */
#include "ui/game_mode_ui_view.h"

#include "economy/game_state_service.h"
#include "engine/core/game_object.h"
#include "engine/reactive/subscription.h"
#include "engine/tween/tweens.h"

namespace game {

void GameModeUIView::Construct(GameStateService& gameStateService, GameState gameState, float delay) {
    delay_ = delay;
    engine::AddTo(engine::Observe(gameStateService.state()).DistinctUntilChanged().Subscribe(
                      [this, gameState](const GameState& state) {
                          if (state == gameState)
                              Show();
                          else
                              Hide();
                      }),
                  *this);
}

void GameModeUIView::Show() {
    gameObject().SetActive(true);
    // A hide still running would otherwise reach its completion and deactivate the panel just
    // shown.
    tween_.Kill();
    tween_ = engine::tween::DOScale(transform(), 1.0f, kAnimationSeconds).SetUpdate(true).SetDelay(delay_);
}

void GameModeUIView::Hide() {
    if (!gameObject().activeInHierarchy()) return;
    tween_.Kill();
    // The completion runs later, so it holds a Ref and does nothing if the panel is gone by then.
    engine::Ref<GameModeUIView> self(this);
    tween_ = engine::tween::DOScale(transform(), 0.0f, kAnimationSeconds).SetUpdate(true).OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

}  // namespace game
