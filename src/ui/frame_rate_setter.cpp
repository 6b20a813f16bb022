/*
 * Copies the field into engine::Time at Start; changes made to it afterwards are not passed on.
 */
#include "ui/frame_rate_setter.h"

#include "engine/core/time.h"

namespace game {

void FrameRateSetter::Start() {
    engine::Time::SetTargetFrameRate(frameRate);
}

}  // namespace game
