/*
 * Turns Play requests into voices over effects synthesised once at construction, then sums those
 * voices and the music loop frame by frame in Render and limits the result. Play only fills a
 * voice slot; Render advances and retires it, and its frame counter is the clock by which Play
 * judges whether coins or pops follow closely. Since one mutex covers this shared state, a Play
 * waits for a Render block in progress.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace engine {

AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(std::max(8000, sampleRate)),
      releasePerSample_(1.0f / (kReleaseSeconds * static_cast<float>(std::max(8000, sampleRate)))) {
    for (size_t i = 0; i < kSoundCount; ++i)
        effects_[i] = synth::Render(synth::EffectTones(static_cast<Sound>(i)), sampleRate_);
    // The explicit loop length makes tones that ring past the end wrap onto the start, so the loop
    // repeats without a gap.
    music_ = synth::Render(synth::MusicTones(), sampleRate_, synth::MusicLoopSeconds());
}

int AudioMixer::VoiceLimit(Sound sound) {
    switch (sound) {
        case Sound::Coin:
            return 4;  // a burst of fifty is a shimmer of four, not a wall
        case Sound::BubblePop:
            return 3;
        case Sound::Heart:
            return 3;
        case Sound::Birth:
            return 2;
        case Sound::Purchase:
            return 2;
        case Sound::Button:
            return 2;
        case Sound::Win:
            return 1;
        // Hazards come one or two at a time; a spreading outbreak's kills must not stack into a wall.
        case Sound::Storm:
        case Sound::MeteorFall:
        case Sound::UfoBeam:
        case Sound::HeroArrival:
            return 1;
        case Sound::Explosion:
        case Sound::Infection:
        case Sound::Zombie:
        case Sound::Murderer:
            return 2;
    }
    return 1;
}

void AudioMixer::Play(Sound sound) {
    std::lock_guard lock(mutex_);
    if (!soundOn_) return;
    int sounding = 0;
    Voice* oldestSame = nullptr;
    Voice* free = nullptr;
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) {
            if (!free) free = &v;
            continue;
        }
        if (!oldest || v.started < oldest->started) oldest = &v;
        if (v.sound != sound) continue;
        ++sounding;
        if (!oldestSame || v.started < oldestSame->started) oldestSame = &v;
    }
    // The slot is never null: limits are at least 1, so reaching one implies an oldestSame, and
    // with no free slot all voices are active, so oldest is set.
    Voice* slot = sounding >= VoiceLimit(sound) ? oldestSame : free ? free : oldest;
    float rate = 1;
    if (sound == Sound::Coin || sound == Sound::BubblePop) {
        const size_t k = static_cast<size_t>(sound);
        // At 48000 Hz a run continues while plays are under 14400 frames apart. frame_ moves only
        // when Render finishes, so plays between two blocks count as simultaneous and still climb.
        const bool inRun =
            lastPlay_[k] > 0 && static_cast<double>(frame_ + 1 - lastPlay_[k]) < kRunSeconds * sampleRate_;
        runStep_[k] = inRun ? (runStep_[k] + 1) % kRunSteps : 0;
        lastPlay_[k] = frame_ + 1;  // +1: 0 means never
        // Steps 0 to 4 give rates from 1 to about 1.26; a faster rate raises the pitch and
        // shortens the sound.
        rate = std::pow(2.0f, static_cast<float>(runStep_[k]) / 12.0f);
    }
    *slot = Voice{true, sound, 0, rate, ++plays_};
}

void AudioMixer::SetSoundEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    soundOn_ = enabled;
    if (!enabled)
        for (Voice& v : voices_) v.active = false;
}

void AudioMixer::SetMusicEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    musicOn_ = enabled;
}

bool AudioMixer::soundEnabled() const {
    std::lock_guard lock(mutex_);
    return soundOn_;
}

bool AudioMixer::musicEnabled() const {
    std::lock_guard lock(mutex_);
    return musicOn_;
}

int AudioMixer::ActiveVoices(Sound sound) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [sound](const Voice& v) { return v.active && v.sound == sound; }));
}

int64_t AudioMixer::limitedSamples() const {
    std::lock_guard lock(mutex_);
    return limited_;
}

void AudioMixer::Render(float* out, size_t frames) {
    std::lock_guard lock(mutex_);
    const float fadeStep = 1.0f / (kMusicFadeSeconds * static_cast<float>(sampleRate_));
    for (size_t f = 0; f < frames; ++f) {
        float mix = 0;
        bool fanfare = false;
        for (Voice& v : voices_) {
            if (!v.active) continue;
            fanfare = fanfare || v.sound == Sound::Win;
            const std::vector<float>& s = effects_[static_cast<size_t>(v.sound)];
            const size_t i = static_cast<size_t>(v.position);
            // Interpolation reads s[i + 1], so the voice ends on reaching the last sample; an
            // empty effect is retired here too.
            if (i + 1 >= s.size()) {
                v.active = false;
                continue;
            }
            const float f = static_cast<float>(v.position - static_cast<double>(i));
            mix += s[i] + (s[i + 1] - s[i]) * f;
            v.position += v.rate;
        }
        const float target = musicOn_ ? (fanfare ? kMusicDuck : 1.0f) : 0.0f;
        // The ramp avoids a click: at 48000 Hz a full fade takes 28800 frames, and ducking from 1
        // to 0.35 takes 0.39 s.
        if (musicLevel_ != target)
            musicLevel_ = musicLevel_ < target ? std::min(target, musicLevel_ + fadeStep)
                                               : std::max(target, musicLevel_ - fadeStep);
        // At level 0 the position stands still, so music switched back on resumes where it faded
        // out.
        if (musicLevel_ > 0 && !music_.empty()) {
            mix += kMusicGain * musicLevel_ * music_[musicPosition_];
            musicPosition_ = (musicPosition_ + 1) % music_.size();
        }
        // Instant attack, slow release: the gain never lets a sample past the ceiling.
        limiterGain_ = std::min(1.0f, limiterGain_ + releasePerSample_);
        const float magnitude = std::fabs(mix);
        // For example, a mix of 1.78 at gain 1 drops the gain to just under 0.5, and recovery at
        // 48000 Hz then takes about 6000 frames.
        if (magnitude * limiterGain_ > kCeiling) {
            limiterGain_ = kCeiling * (1 - 1e-6f) / magnitude;  // the margin covers the float rounding
            ++limited_;
        }
        const float y = mix * limiterGain_;
        for (int c = 0; c < kChannels; ++c) out[f * kChannels + static_cast<size_t>(c)] = y;
    }
    frame_ += frames;
}

}  // namespace engine
