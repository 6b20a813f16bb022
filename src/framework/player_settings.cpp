/*
 * Each setter stores the new value and then passes the same value to the engine, so a change is
 * heard or seen without a restart. Apply does only the second half, for all the settings at once.
 */
#include "framework/player_settings.h"

#include "engine/audio/audio_output.h"
#include "engine/core/accessibility.h"

namespace game {

// The saved values are members with their own initialisers, so they exist before this body reads
// them.
PlayerSettings::PlayerSettings() {
    Apply();
}

void PlayerSettings::SetSoundOn(bool on) {
    sound_.SetValue(on);
    engine::AudioOutput().SetSoundEnabled(on);
}

void PlayerSettings::SetMusicOn(bool on) {
    music_.SetValue(on);
    engine::AudioOutput().SetMusicEnabled(on);
}

void PlayerSettings::SetColorBlindSafe(bool on) {
    colorBlind_.SetValue(on);
    engine::Accessibility::SetColorBlindSafe(on);
}

void PlayerSettings::SetReducedMotion(bool on) {
    reducedMotion_.SetValue(on);
    engine::Accessibility::SetReducedMotion(on);
}

void PlayerSettings::Apply() {
    engine::AudioOutput().SetSoundEnabled(sound_.Value());
    engine::AudioOutput().SetMusicEnabled(music_.Value());
    engine::Accessibility::SetColorBlindSafe(colorBlind_.Value());
    engine::Accessibility::SetReducedMotion(reducedMotion_.Value());
}

}  // namespace game
