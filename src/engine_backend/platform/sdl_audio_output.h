#pragma once
// The desktop's sound: an SDL audio device fed from an AudioMixer on SDL's audio thread. It starts SDL's
// audio subsystem itself (windowed runs only; a headless run keeps the silent default) and, when no device
// can be opened (a machine without sound, a virtual display), says so once in the log and stays silent.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"

namespace engine {

/// IAudioOutput over SDL2's audio device and an AudioMixer.
class SdlAudioOutput final : public IAudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(Sound sound) override { mixer_->Play(sound); }
    void SetSoundEnabled(bool enabled) override { mixer_->SetSoundEnabled(enabled); }
    void SetMusicEnabled(bool enabled) override { mixer_->SetMusicEnabled(enabled); }
    bool soundEnabled() const override { return mixer_->soundEnabled(); }
    bool musicEnabled() const override { return mixer_->musicEnabled(); }

    /// Whether a device is open and playing.
    bool open() const { return device_ != 0; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    std::unique_ptr<AudioMixer> mixer_;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
