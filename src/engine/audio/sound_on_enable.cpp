/*
 * OnEnable stays silent until Start has run, so the first activation sounds once.
 */
#include "engine/audio/sound_on_enable.h"

#include "engine/audio/audio_output.h"

namespace engine {

void SoundOnEnable::OnEnable() {
    if (started_) PlaySound(sound);
}

void SoundOnEnable::Start() {
    started_ = true;
    PlaySound(sound);
}

}  // namespace engine
