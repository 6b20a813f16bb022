// The mixer rendered offline, as the SDL device would pull it: effects are audible, loud moments never
// clip, and the switches silence what they say.

#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/synth.h"

namespace engine {
namespace {

constexpr int kRate = AudioMixer::kDefaultSampleRate;
constexpr size_t kBlock = 480;  // 10 ms: plays land between blocks, as they do between device callbacks

struct Stats {
    float peak = 0;
    double rms = 0;
    bool finite = true;
    size_t nearCeiling = 0;  // samples within 1% of the ceiling
};

Stats Measure(const std::vector<float>& s) {
    Stats st;
    double sum = 0;
    for (float v : s) {
        st.finite = st.finite && std::isfinite(v);
        st.peak = std::max(st.peak, std::fabs(v));
        sum += static_cast<double>(v) * v;
        if (std::fabs(v) > 0.99f * AudioMixer::kCeiling) ++st.nearCeiling;
    }
    st.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    return st;
}

// Renders `seconds` in blocks; before each block, `schedule(blockIndex)` may play sounds.
template <class F>
std::vector<float> RenderSeconds(AudioMixer& mixer, float seconds, F schedule) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(frames * AudioMixer::kChannels);
    for (size_t at = 0, block = 0; at < frames; at += kBlock, ++block) {
        schedule(block);
        mixer.Render(out.data() + at * AudioMixer::kChannels, std::min(kBlock, frames - at));
    }
    return out;
}

constexpr Sound kAll[] = {Sound::BubblePop,  Sound::Coin,      Sound::Heart,     Sound::Birth,  Sound::Purchase,
                          Sound::Button,     Sound::Win,       Sound::Storm,     Sound::MeteorFall,
                          Sound::Explosion,  Sound::Infection, Sound::Zombie,    Sound::Murderer,
                          Sound::UfoBeam,    Sound::HeroArrival};
static_assert(std::size(kAll) == kSoundCount, "every sound is checked");

TEST(AudioMixerTest, EveryEffectIsSynthesisedAudibleAndEndsWithoutAClick) {
    AudioMixer mixer(kRate);
    for (Sound s : kAll) {
        const std::vector<float>& samples = mixer.samples(s);
        ASSERT_GT(samples.size(), static_cast<size_t>(kRate / 50)) << SoundName(s);
        // The longest is the meteor's whistle, which spans its 3 s fall.
        EXPECT_LT(samples.size(), static_cast<size_t>(3 * kRate)) << SoundName(s) << ": effects are short";
        const Stats st = Measure(samples);
        EXPECT_TRUE(st.finite) << SoundName(s);
        EXPECT_GT(st.peak, 0.1f) << SoundName(s);
        EXPECT_LT(st.peak, 1.0f) << SoundName(s) << ": one effect alone is within range";
        EXPECT_LT(std::fabs(samples.front()), 0.05f) << SoundName(s);
        EXPECT_LT(std::fabs(samples.back()), 0.01f) << SoundName(s);
    }
}

TEST(AudioMixerTest, TheMusicLoopHasNoSeamAndIsSoft) {
    const std::vector<float> loop = synth::Render(synth::MusicTones(), kRate, synth::MusicLoopSeconds());
    ASSERT_EQ(loop.size(), static_cast<size_t>(std::ceil(synth::MusicLoopSeconds() * kRate)));
    const Stats st = Measure(loop);
    EXPECT_GT(st.rms, 0.02);
    EXPECT_LT(st.peak * AudioMixer::kMusicGain, 0.5f) << "the music sits under the effects";
    // Wrapping from the last sample to the first is no bigger a step than the loop takes elsewhere.
    float largestStep = 0;
    for (size_t i = 1; i < loop.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::fabs(loop.front() - loop.back()), largestStep);
}

TEST(AudioMixerTest, OneSecondOfMixedEffectsWithMusicIsAudibleAndNeverClips) {
    AudioMixer mixer(kRate);
    mixer.SetMusicEnabled(true);
    // An effect every 100 ms, every kind, over the loop.
    const std::vector<float> out = RenderSeconds(mixer, 1.0f, [&](size_t block) {
        if (block % 10 == 0) mixer.Play(kAll[(block / 10) % std::size(kAll)]);
    });
    const Stats st = Measure(out);
    EXPECT_TRUE(st.finite);
    EXPECT_GT(st.rms, 0.03) << "not silent";
    EXPECT_LE(st.peak, AudioMixer::kCeiling);
    EXPECT_LT(st.peak, 1.0f);
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "both channels carry the mix";
}

TEST(AudioMixerTest, FiftyCoinsInASecondStayUnderTheCeilingAndStillSound) {
    AudioMixer mixer(kRate);
    mixer.SetMusicEnabled(true);
    int coins = 0;
    int mostCoinVoices = 0;
    const std::vector<float> out = RenderSeconds(mixer, 1.0f, [&](size_t block) {
        // 100 blocks: a coin on every other one, and a purchase and a birth on top of the burst.
        if (block % 2 == 0 && coins < 50) {
            mixer.Play(Sound::Coin);
            ++coins;
        }
        if (block == 30) mixer.Play(Sound::Purchase);
        if (block == 60) mixer.Play(Sound::Birth);
        mostCoinVoices = std::max(mostCoinVoices, mixer.ActiveVoices(Sound::Coin));
    });
    ASSERT_EQ(coins, 50);
    EXPECT_LE(mostCoinVoices, AudioMixer::VoiceLimit(Sound::Coin));
    const Stats st = Measure(out);
    EXPECT_TRUE(st.finite);
    EXPECT_LE(st.peak, AudioMixer::kCeiling);
    EXPECT_GT(st.rms, 0.05) << "the burst is heard, not squashed to nothing";
    EXPECT_LT(st.nearCeiling, out.size() / 20) << "the limiter catches peaks; it is not a wall of noise";
}

TEST(AudioMixerTest, FiftyCoinsAtOnceAreLimitedToTheirVoicesAndTheLimiterHoldsTheSum) {
    AudioMixer mixer(kRate);
    for (int i = 0; i < 50; ++i) mixer.Play(Sound::Coin);
    for (Sound s : kAll) mixer.Play(s);
    EXPECT_EQ(mixer.ActiveVoices(Sound::Coin), AudioMixer::VoiceLimit(Sound::Coin));
    const std::vector<float> out = RenderSeconds(mixer, 1.0f, [](size_t) {});
    EXPECT_LE(Measure(out).peak, AudioMixer::kCeiling);
    EXPECT_GT(mixer.limitedSamples(), 0)
        << "every effect at once is louder than the ceiling: the limiter works";
}

// Sign changes of the left channel: twice the pitch of a simple tone per second of signal.
size_t Crossings(const std::vector<float>& s) {
    size_t n = 0;
    for (size_t i = AudioMixer::kChannels; i < s.size(); i += AudioMixer::kChannels)
        if ((s[i] > 0) != (s[i - AudioMixer::kChannels] > 0)) ++n;
    return n;
}

TEST(AudioMixerTest, ACoinRightAfterAnotherRingsHigherAndAfterAPauseStartsAgain) {
    const auto coinAfter = [](float gapSeconds) {
        AudioMixer mixer(kRate);
        mixer.Play(Sound::Coin);
        // The first coin is cut off, so that only the second is measured.
        mixer.SetSoundEnabled(false);
        mixer.SetSoundEnabled(true);
        RenderSeconds(mixer, gapSeconds, [](size_t) {});
        mixer.Play(Sound::Coin);
        return Crossings(RenderSeconds(mixer, 0.3f, [](size_t) {}));
    };
    const size_t alone = coinAfter(1.0f);
    const size_t inARun = coinAfter(0.1f);
    EXPECT_NEAR(static_cast<double>(inARun) / static_cast<double>(alone), std::pow(2.0, 1.0 / 12), 0.02)
        << "a semitone up";
    AudioMixer fresh(kRate);
    fresh.Play(Sound::Coin);
    EXPECT_EQ(Crossings(RenderSeconds(fresh, 0.3f, [](size_t) {})), alone) << "a pause starts the run again";
}

TEST(AudioMixerTest, WithSoundAndMusicOffTheBufferIsSilent) {
    AudioMixer mixer(kRate);
    mixer.SetSoundEnabled(false);
    mixer.SetMusicEnabled(false);
    const std::vector<float> out = RenderSeconds(mixer, 1.0f, [&](size_t block) {
        for (Sound s : kAll)
            if (block % 5 == 0) mixer.Play(s);
    });
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(AudioMixerTest, SwitchingSoundOffSilencesSoundingEffectsAndMusicPlaysOnItsOwnSwitch) {
    AudioMixer effects(kRate);
    effects.Play(Sound::Win);
    std::vector<float> head(kBlock * AudioMixer::kChannels);
    effects.Render(head.data(), kBlock);
    EXPECT_GT(Measure(head).peak, 0.0f);
    effects.SetSoundEnabled(false);
    EXPECT_EQ(effects.ActiveVoices(Sound::Win), 0);
    const std::vector<float> rest = RenderSeconds(effects, 0.5f, [&](size_t) { effects.Play(Sound::Coin); });
    EXPECT_EQ(Measure(rest).peak, 0.0f);

    // Music alone with the effects off sounds exactly as music alone.
    AudioMixer musicOnly(kRate), musicNoSound(kRate);
    musicOnly.SetMusicEnabled(true);
    musicNoSound.SetMusicEnabled(true);
    musicNoSound.SetSoundEnabled(false);
    const std::vector<float> a = RenderSeconds(musicOnly, 1.0f, [](size_t) {});
    const std::vector<float> b =
        RenderSeconds(musicNoSound, 1.0f, [&](size_t) { musicNoSound.Play(Sound::Coin); });
    EXPECT_GT(Measure(a).rms, 0.01);
    EXPECT_EQ(a, b);
}

TEST(AudioMixerTest, MusicFadesInsteadOfCuttingIn) {
    AudioMixer mixer(kRate);
    mixer.SetMusicEnabled(true);
    std::vector<float> first(kBlock * AudioMixer::kChannels);
    mixer.Render(first.data(), kBlock);
    // 10 ms into a 0.6 s fade the level is under 2% of the loop's.
    const float loopPeak = Measure(synth::Render(synth::MusicTones(), kRate, synth::MusicLoopSeconds())).peak;
    EXPECT_LT(Measure(first).peak, 0.02f * loopPeak * AudioMixer::kMusicGain + 1e-6f);
}

TEST(AudioMixerTest, TheMusicStepsBackForTheWinFanfare) {
    const auto musicLevelAround = [](bool win) {
        AudioMixer mixer(kRate);
        mixer.SetMusicEnabled(true);
        RenderSeconds(mixer, 1.0f, [](size_t) {});  // faded in
        if (win) {
            mixer.Play(Sound::Win);
            mixer.SetSoundEnabled(false);  // the fanfare's voice is cut: what is left is the music
            mixer.SetSoundEnabled(true);
        }
        return Measure(RenderSeconds(mixer, 0.2f, [](size_t) {})).rms;
    };
    // Cut at once, the fanfare leaves the music at full level...
    const double full = musicLevelAround(false);
    EXPECT_NEAR(musicLevelAround(true), full, 1e-9);
    // ...while it sounds, the music under it fades towards the duck level.
    AudioMixer mixer(kRate);
    mixer.SetMusicEnabled(true);
    RenderSeconds(mixer, 1.0f, [](size_t) {});
    mixer.Play(Sound::Win);
    const std::vector<float> during = RenderSeconds(mixer, 1.0f, [](size_t) {});
    AudioMixer alone(kRate);
    alone.Play(Sound::Win);
    const std::vector<float> fanfare = RenderSeconds(alone, 1.0f, [](size_t) {});
    // What the mix holds beyond the fanfare is the ducked music (below the limiter's ceiling throughout).
    std::vector<float> music(during.size());
    for (size_t i = 0; i < during.size(); ++i) music[i] = during[i] - fanfare[i];
    const std::vector<float> tail(music.end() - static_cast<long>(music.size() / 4), music.end());
    EXPECT_LT(Measure(tail).rms, 0.6 * full);
    EXPECT_GT(Measure(tail).rms, 0.1 * full);
}

TEST(AudioOutputTest, TheDefaultOutputIsSilentAndAnInstalledOneTakesThePlays) {
    IAudioOutput& fallback = AudioOutput();
    EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&fallback), nullptr);
    SilentAudioOutput probe;
    EXPECT_EQ(SetAudioOutput(&probe), nullptr);
    PlaySound(Sound::Coin);
    PlaySound(Sound::Coin);
    probe.SetSoundEnabled(false);
    PlaySound(Sound::Coin);
    EXPECT_EQ(probe.requests(Sound::Coin), 2);
    EXPECT_EQ(SetAudioOutput(nullptr), &probe);
    EXPECT_EQ(&AudioOutput(), &fallback);
}

}  // namespace
}  // namespace engine
