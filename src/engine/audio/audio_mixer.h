#pragma once
// Mixes the effects and the music loop into interleaved stereo floats. It needs no device: the SDL back end
// calls Render from its audio thread, tests call it directly. Play may be called from another thread than
// Render (one lock guards both; neither allocates once built).
//
// Loud moments stay clean two ways: each effect has a voice limit (a new coin over the limit restarts the
// oldest coin instead of stacking another), and the sum passes a limiter whose gain drops at once to keep
// every sample within kCeiling and recovers over kReleaseSeconds. Coins and pops that follow each other
// closely climb a small scale (kRunSteps semitones, then round again), so a burst ripples instead of
// repeating one click.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/sound.h"

namespace engine {

/// The offline mixer of effects and music (see the file comment).
class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;
    /// The largest sample value the mixer ever puts out.
    static constexpr float kCeiling = 0.89f;
    static constexpr float kReleaseSeconds = 0.25f;
    /// The loop's level under the effects.
    static constexpr float kMusicGain = 0.55f;
    /// The music's level while the win fanfare sounds.
    static constexpr float kMusicDuck = 0.35f;
    /// [s] how long the music takes to fade in or out when switched.
    static constexpr float kMusicFadeSeconds = 0.6f;
    static constexpr size_t kMaxVoices = 32;
    /// [s] a coin or pop this soon after the last one of its kind sounds a semitone higher.
    static constexpr float kRunSeconds = 0.3f;
    static constexpr int kRunSteps = 5;

    /// Synthesises every effect and the loop at `sampleRate` (a few milliseconds).
    explicit AudioMixer(int sampleRate = kDefaultSampleRate);

    int sampleRate() const { return sampleRate_; }
    /// At most this many voices of `sound` sound at once.
    static int VoiceLimit(Sound sound);

    /// Starts `sound` (dropped while sound is off).
    void Play(Sound sound);
    /// Effects on or off; off also silences the effects already sounding.
    void SetSoundEnabled(bool enabled);
    /// The music loop on or off (it fades).
    void SetMusicEnabled(bool enabled);
    bool soundEnabled() const;
    bool musicEnabled() const;

    /// Mixes the next `frames` frames into `out` (kChannels floats per frame, overwritten).
    void Render(float* out, size_t frames);
    /// Voices of `sound` sounding now.
    int ActiveVoices(Sound sound) const;
    /// Samples the limiter has turned down since construction (diagnostics).
    int64_t limitedSamples() const;

    /// The synthesised samples of an effect (mono).
    const std::vector<float>& samples(Sound sound) const { return effects_[static_cast<size_t>(sound)]; }

private:
    struct Voice {
        bool active = false;
        Sound sound = Sound::Button;
        double position = 0;   // in samples of the effect
        float rate = 1;        // samples per output frame (pitch)
        uint64_t started = 0;  // order of Play calls, to find the oldest
    };

    int sampleRate_;
    std::array<std::vector<float>, kSoundCount> effects_;
    std::vector<float> music_;
    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    uint64_t plays_ = 0;
    uint64_t frame_ = 0;  // output frames rendered so far
    std::array<uint64_t, kSoundCount> lastPlay_{};
    std::array<int, kSoundCount> runStep_{};
    bool soundOn_ = true;
    bool musicOn_ = false;
    size_t musicPosition_ = 0;
    float musicLevel_ = 0;  // faded towards musicOn_
    float limiterGain_ = 1;
    float releasePerSample_;
    int64_t limited_ = 0;
};

}  // namespace engine
