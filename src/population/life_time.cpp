/*
 * Waits out the lifetime in a coroutine begun by Start, whose completion starts the shrink tween,
 * whose own completion destroys the object, so each stage begins only after the last.
 */
#include "population/life_time.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "framework/coroutine_builder.h"

namespace game {

void LifeTime::Start() {
    CoroutineBuilder::Duration(this, lifetime > 0 ? lifetime : 0)
        ->AddOnComplete([this](float) {
            engine::GameObject* object = &gameObject();
            engine::tween::DOScale(transform(), 0.0f, kShrinkSeconds)
                .SetEase(engine::tween::Ease::InBack)
                .OnComplete([object] { engine::Destroy(object); });
        })
        ->Run();
}

}  // namespace game
