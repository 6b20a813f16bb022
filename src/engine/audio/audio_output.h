#pragma once
// Where the game's sounds go. The desktop program installs the SDL back end's output (a device fed by an
// AudioMixer); without one the output is a SilentAudioOutput, so headless runs and tests play nothing, as
// the native bridge's default only logs. Callers take the process's output from AudioOutput().

#include <array>
#include <cstdint>

#include "engine/audio/sound.h"

namespace engine {

/// A sink for sound requests and the player's two audio switches.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    /// Starts one effect (nothing while sound is off).
    virtual void Play(Sound sound) = 0;
    virtual void SetSoundEnabled(bool enabled) = 0;
    /// The background loop on or off.
    virtual void SetMusicEnabled(bool enabled) = 0;
    virtual bool soundEnabled() const = 0;
    virtual bool musicEnabled() const = 0;
};

/// An output that plays nothing and counts what it was asked to play (the default, and the tests' probe).
class SilentAudioOutput final : public IAudioOutput {
public:
    void Play(Sound sound) override {
        if (sound_) ++requests_[static_cast<size_t>(sound)];
    }
    void SetSoundEnabled(bool enabled) override { sound_ = enabled; }
    void SetMusicEnabled(bool enabled) override { music_ = enabled; }
    bool soundEnabled() const override { return sound_; }
    bool musicEnabled() const override { return music_; }
    /// Requests of `sound` taken while sound was on.
    int64_t requests(Sound sound) const { return requests_[static_cast<size_t>(sound)]; }

private:
    std::array<int64_t, kSoundCount> requests_{};
    bool sound_ = true;
    bool music_ = false;
};

/// The output installed with SetAudioOutput, else a SilentAudioOutput (made on first use).
IAudioOutput& AudioOutput();
/// Installs `output` for the whole process (not owned; must outlive its use); nullptr restores the
/// default. Returns the output installed before, or nullptr when that was the default.
IAudioOutput* SetAudioOutput(IAudioOutput* output);
/// AudioOutput().Play(sound): what game code calls where something happens.
inline void PlaySound(Sound sound) {
    AudioOutput().Play(sound);
}

}  // namespace engine
