#pragma once
// The player's settings beyond vibration: sound effects, music, colour-blind-safe colours and reduced
// motion. Each is a saved value in the data folder ("sound", "music", "colorBlind", "reducedMotion"), so a
// choice holds across runs, and each is applied to the engine when read at construction and on every change:
// the two audio switches to the audio output, the other two to engine::Accessibility.

#include "framework/saved_value.h"

namespace game {

/// Saved audio and accessibility switches, applied to the engine (one instance, bound by the composition
/// root).
class PlayerSettings {
public:
    /// Reads the four values (sound and music default on, the others off) and applies them.
    PlayerSettings();

    bool soundOn() { return sound_.Value(); }
    bool musicOn() { return music_.Value(); }
    bool colorBlindSafe() { return colorBlind_.Value(); }
    bool reducedMotion() { return reducedMotion_.Value(); }

    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    void SetColorBlindSafe(bool on);
    void SetReducedMotion(bool on);

    /// Applies every value again (after the output was replaced, or the saved values were wiped).
    void Apply();

private:
    SavedValue<bool> sound_{"sound", true};
    SavedValue<bool> music_{"music", true};
    SavedValue<bool> colorBlind_{"colorBlind", false};
    SavedValue<bool> reducedMotion_{"reducedMotion", false};
};

}  // namespace game
