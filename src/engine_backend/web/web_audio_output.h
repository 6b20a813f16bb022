#pragma once
// The page's sound: an AudioMixer rendered on a feeder thread into an AudioRing in the page's shared
// memory, which the page's AudioWorklet (web/shell.html) plays. Browsers let a page start sound only after
// the player touched it, so the page calls StartOutput on the first touch, click or key; until then the
// output keeps the switches and drops effects (nothing could be heard). Nothing here waits on the main
// thread, and the main loop never waits on it.

#include <atomic>
#include <memory>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_ring.h"

namespace engine {

/// IAudioOutput over Web Audio, through an AudioRing that the page's audio thread reads.
class WebAudioOutput final : public IAudioOutput {
public:
    /// [frames] kept mixed ahead of the audio thread: about 43 ms at 48 kHz, the delay of a tap's sound.
    static constexpr size_t kAheadFrames = 2048;
    static constexpr size_t kRingFrames = 8192;

    /// Registers itself as the page's output: a StartOutput the page asked for earlier is carried out now.
    WebAudioOutput();
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    void Play(Sound sound) override;
    void SetSoundEnabled(bool enabled) override;
    void SetMusicEnabled(bool enabled) override;
    bool soundEnabled() const override { return sound_; }
    bool musicEnabled() const override { return music_; }

    /// The page's audio context runs at `sampleRate`: makes the mixer at that rate, starts the feeder and
    /// hands the ring to the page. Main thread only; a second call does nothing.
    void StartOutput(int sampleRate);
    bool started() const { return mixer_ != nullptr; }

private:
    void Feed();

    bool sound_ = true;
    bool music_ = false;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioRing> ring_;
    std::atomic<bool> stop_{false};
    std::thread feeder_;
};

}  // namespace engine
