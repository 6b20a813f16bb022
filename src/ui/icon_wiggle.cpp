/*
 * Each frame that finds no wiggle running builds the next one as a single sequence: a random
 * pause, then a turn and a swell together.
 */
#include "ui/icon_wiggle.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"

namespace game {
namespace tw = engine::tween;

void IconWiggle::Start() {
    image_ = gameObject().GetComponent<engine::UIImage>();
}

void IconWiggle::Update() {
    engine::UIImage* image = image_.Get();
    // The pause is part of the sequence, so IsActive holds off a new wiggle through the wait as
    // well.
    if (!image || !image->enabled() || wiggle_.IsActive()) return;
    const float pause = kMinPause + engine::Random::RangeFloat(0.0f, kPauseSpread);
    const float side = engine::Random::RangeFloat(-1.0f, 1.0f) < 0 ? -1.0f : 1.0f;
    wiggle_ = tw::Sequence()
                  .AppendInterval(pause)
                  .Append(tw::DOPunchRotation(transform(), {0, 0, kTurnDegrees * side}, 1.0f, 4, 1))
                  .Join(tw::DOPunchScale(transform(), {0.3f, 0.3f, 0.3f}, 1.0f, 1, 1));
}

}  // namespace game
