#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

const char* SoundName(Sound sound) {
    switch (sound) {
        case Sound::BubblePop:
            return "BubblePop";
        case Sound::Coin:
            return "Coin";
        case Sound::Heart:
            return "Heart";
        case Sound::Birth:
            return "Birth";
        case Sound::Purchase:
            return "Purchase";
        case Sound::Button:
            return "Button";
        case Sound::Win:
            return "Win";
        case Sound::Storm:
            return "Storm";
        case Sound::MeteorFall:
            return "MeteorFall";
        case Sound::Explosion:
            return "Explosion";
        case Sound::Infection:
            return "Infection";
        case Sound::Zombie:
            return "Zombie";
        case Sound::Murderer:
            return "Murderer";
        case Sound::UfoBeam:
            return "UfoBeam";
        case Sound::HeroArrival:
            return "HeroArrival";
    }
    return "?";
}

}  // namespace engine

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kEdgeFade = 0.01f;  // [s] every tone fades out over its last 10 ms, so none ends in a click

float Midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

float Envelope(const Tone& t, float x) {
    float e = t.attack > 0 && x < t.attack ? x / t.attack : 1.0f;
    if (t.decay > 0) {
        if (x >= t.attack) e = std::exp(-t.decay * (x - t.attack));
    } else {
        const float release = std::min(0.3f, t.seconds / 3);
        if (x > t.seconds - release) e *= std::max(0.0f, (t.seconds - x) / release);
    }
    const float tail = t.seconds - x;
    if (tail < kEdgeFade) e *= std::max(0.0f, tail / kEdgeFade);
    return e;
}

float WhiteNoise(uint32_t& noise) {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// `cycle` is the position in the wave's period, in [0, 1); every wave starts at 0 rising, as a sine does.
// `low` is a Rumble's filter state and `k` its one-pole coefficient for the current corner.
float Shape(Wave wave, float cycle, uint32_t& noise, float& low, float k) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * cycle);
        case Wave::Triangle: {
            const float c = cycle + 0.25f;
            return 1.0f - 4.0f * std::fabs(c - std::floor(c) - 0.5f);
        }
        case Wave::Square:
            return std::tanh(3.0f * std::sin(kTwoPi * cycle)) / std::tanh(3.0f);  // rounded: less harsh
        case Wave::Noise:
            return WhiteNoise(noise);
        case Wave::Rumble:
            low += k * (WhiteNoise(noise) - low);
            // A one-pole low-pass keeps about sqrt(k / 2) of white noise's level: bring it back to about 1.
            return std::clamp(low * std::sqrt(2.0f / std::max(k, 1e-4f)) * 0.6f, -1.0f, 1.0f);
    }
    return 0;
}

// A note of a melody: start beat, length in beats, MIDI note, gain.
struct Beat {
    float at, length;
    int note;
    float gain;
};

std::vector<Tone> BuildMusic(float beat) {
    std::vector<Tone> tones;
    // C, G, A minor, F: a bar each, a soft pad and a plucked bass under a pentatonic tune.
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const int roots[4] = {48, 43, 45, 41};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * beat;
        for (int n : chords[bar])
            tones.push_back({t0, 4 * beat + 0.2f, Midi(n), 0, 0.045f, 0.5f, 0, Wave::Triangle});
        for (int k = 0; k < 2; ++k)
            tones.push_back({t0 + static_cast<float>(2 * k) * beat, 2 * beat, Midi(roots[bar]), 0, 0.12f,
                             0.01f, 2.5f, Wave::Sine});
    }
    const Beat tune[] = {{0, 1, 72, 1},    {1, 1, 76, 0.8f},  {2, 2, 79, 1},     {4, 1, 74, 1},
                         {5, 1, 79, 0.8f}, {6, 2, 74, 0.9f},  {8, 1, 72, 1},     {9, 1, 76, 0.8f},
                         {10, 1, 81, 1},   {11, 1, 79, 0.7f}, {12, 1.5f, 77, 1}, {13.5f, 0.5f, 76, 0.6f},
                         {14, 2, 72, 0.9f}};
    for (const Beat& b : tune)
        tones.push_back(
            {b.at * beat, b.length * beat + 0.4f, Midi(b.note), 0, 0.07f * b.gain, 0.008f, 3.5f, Wave::Sine});
    return tones;
}

constexpr float kMusicBeat = 60.0f / 96.0f;

}  // namespace

std::vector<float> Render(const std::vector<Tone>& tones, int sampleRate, float loopSeconds) {
    float end = 0;
    for (const Tone& t : tones) end = std::max(end, t.start + t.seconds);
    const float length = loopSeconds > 0 ? loopSeconds : end;
    const size_t frames = static_cast<size_t>(std::ceil(length * static_cast<float>(sampleRate)));
    std::vector<float> out(frames, 0.0f);
    if (frames == 0) return out;
    const float dt = 1.0f / static_cast<float>(sampleRate);
    uint32_t noise = 0x2545f491u;
    for (const Tone& t : tones) {
        const size_t first = static_cast<size_t>(std::lround(t.start * static_cast<float>(sampleRate)));
        const size_t count = static_cast<size_t>(t.seconds * static_cast<float>(sampleRate));
        const float ratio = t.hzEnd > 0 ? t.hzEnd / t.hz : 1.0f;
        float cycle = 0;
        float low = 0;
        for (size_t i = 0; i < count; ++i) {
            const float x = static_cast<float>(i) * dt;
            const float hz = ratio == 1.0f ? t.hz : t.hz * std::pow(ratio, x / t.seconds);
            const float k = t.wave == Wave::Rumble ? 1.0f - std::exp(-kTwoPi * hz * dt) : 0.0f;
            const float v = t.gain * Envelope(t, x) * Shape(t.wave, cycle, noise, low, k);
            cycle += hz * dt;
            cycle -= std::floor(cycle);
            const size_t at = first + i;
            if (at < frames)
                out[at] += v;
            else if (loopSeconds > 0)
                out[at % frames] += v;  // the ring past the loop's end sounds over its start
        }
    }
    return out;
}

const std::vector<Tone>& EffectTones(Sound sound) {
    using W = Wave;
    static const std::vector<Tone> table[kSoundCount] = {
        // BubblePop: a quick falling "blip" with a puff of air.
        {{0, 0.09f, 950, 260, 0.55f, 0.002f, 30, W::Sine}, {0, 0.03f, 1, 0, 0.12f, 0.001f, 90, W::Noise}},
        // Coin: the two-note "ding-ding" of a collected coin.
        {{0, 0.07f, Midi(83), 0, 0.22f, 0.002f, 12, W::Square},
         {0.06f, 0.28f, Midi(88), 0, 0.22f, 0.002f, 11, W::Square}},
        // Heart: two soft rising notes.
        {{0, 0.22f, Midi(72), 0, 0.3f, 0.02f, 9, W::Sine},
         {0.11f, 0.35f, Midi(76), 0, 0.3f, 0.02f, 7, W::Sine},
         {0.11f, 0.35f, Midi(88), 0, 0.06f, 0.02f, 9, W::Sine}},
        // Birth: a bright little arpeggio with a bell on top.
        {{0, 0.25f, Midi(72), 0, 0.25f, 0.004f, 8, W::Triangle},
         {0.08f, 0.25f, Midi(76), 0, 0.25f, 0.004f, 8, W::Triangle},
         {0.16f, 0.25f, Midi(79), 0, 0.25f, 0.004f, 8, W::Triangle},
         {0.24f, 0.6f, Midi(84), 0, 0.28f, 0.004f, 5, W::Triangle},
         {0.24f, 0.6f, Midi(96), 0, 0.06f, 0.004f, 6, W::Sine}},
        // Purchase: an upward "cha-ching" with a shimmer.
        {{0, 0.1f, Midi(76), 0, 0.25f, 0.002f, 14, W::Square},
         {0.08f, 0.45f, Midi(83), 0, 0.25f, 0.002f, 6, W::Square},
         {0.08f, 0.3f, 1, 0, 0.05f, 0.002f, 14, W::Noise},
         {0.08f, 0.45f, Midi(95), 0, 0.08f, 0.002f, 7, W::Sine}},
        // Button: a soft click.
        {{0, 0.04f, 1400, 900, 0.35f, 0.001f, 70, W::Sine}},
        // Win: a rising fanfare into a held major chord.
        {{0, 0.16f, Midi(72), 0, 0.22f, 0.005f, 5, W::Triangle},
         {0.14f, 0.16f, Midi(76), 0, 0.22f, 0.005f, 5, W::Triangle},
         {0.28f, 0.16f, Midi(79), 0, 0.22f, 0.005f, 5, W::Triangle},
         {0.42f, 1.2f, Midi(84), 0, 0.2f, 0.01f, 0, W::Triangle},
         {0.42f, 1.2f, Midi(76), 0, 0.14f, 0.01f, 0, W::Triangle},
         {0.42f, 1.2f, Midi(79), 0, 0.14f, 0.01f, 0, W::Triangle},
         {0.42f, 1.2f, Midi(60), 0, 0.18f, 0.01f, 2, W::Sine}},
        // Storm: a roll of thunder over a gust of wind.
        {{0, 2.2f, 110, 60, 0.55f, 0.25f, 1.6f, W::Rumble},
         {0.05f, 0.35f, 900, 300, 0.18f, 0.004f, 9, W::Rumble},
         {0, 2.0f, 700, 400, 0.06f, 0.6f, 1.2f, W::Rumble}},
        // MeteorFall: a whistle falling in pitch over most of the 3 s fall, with a swelling roar under it.
        {{0, 2.8f, 1700, 380, 0.16f, 0.6f, 0, W::Sine},
         {0.8f, 2.0f, 90, 220, 0.4f, 1.6f, 0, W::Rumble}},
        // Explosion: a thump, a crack and a long low roll.
        {{0, 0.6f, 90, 30, 0.4f, 0.002f, 5, W::Sine},
         {0, 0.25f, 2500, 600, 0.25f, 0.001f, 14, W::Rumble},
         {0, 1.6f, 260, 50, 0.45f, 0.01f, 2.2f, W::Rumble}},
        // Infection: a queasy, sliding two-note gurgle.
        {{0, 0.22f, 330, 220, 0.3f, 0.01f, 8, W::Triangle},
         {0.16f, 0.35f, 262, 175, 0.3f, 0.01f, 6, W::Triangle},
         {0.16f, 0.3f, 400, 0, 0.08f, 0.01f, 10, W::Rumble}},
        // Zombie: a low moan, two detuned voices beating against each other.
        {{0, 0.9f, 118, 88, 0.2f, 0.15f, 2.5f, W::Square},
         {0, 0.9f, 121, 90, 0.2f, 0.15f, 2.5f, W::Triangle}},
        // Murderer: the scrape of a blade and a dull stab.
        {{0, 0.35f, 3400, 2600, 0.12f, 0.003f, 9, W::Sine},
         {0, 0.18f, 4000, 0, 0.2f, 0.002f, 18, W::Rumble},
         {0.12f, 0.2f, 160, 60, 0.45f, 0.002f, 18, W::Sine}},
        // UfoBeam: the warble of a tractor beam for the one-second abduction.
        {{0, 0.25f, 520, 880, 0.16f, 0.03f, 0, W::Sine},
         {0.25f, 0.25f, 880, 520, 0.16f, 0.01f, 0, W::Sine},
         {0.5f, 0.25f, 520, 880, 0.16f, 0.01f, 0, W::Sine},
         {0.75f, 0.3f, 880, 440, 0.16f, 0.01f, 0, W::Sine},
         {0, 1.05f, Midi(45), 0, 0.12f, 0.1f, 0, W::Triangle}},
        // HeroArrival: a short brassy call, up a fourth and a fifth.
        {{0, 0.14f, Midi(67), 0, 0.16f, 0.004f, 6, W::Square},
         {0.12f, 0.14f, Midi(72), 0, 0.16f, 0.004f, 6, W::Square},
         {0.24f, 0.6f, Midi(79), 0, 0.17f, 0.006f, 3.5f, W::Square},
         {0.24f, 0.6f, Midi(55), 0, 0.2f, 0.006f, 3, W::Triangle}},
    };
    return table[static_cast<size_t>(sound)];
}

const std::vector<Tone>& MusicTones() {
    static const std::vector<Tone> tones = BuildMusic(kMusicBeat);
    return tones;
}

float MusicLoopSeconds() {
    return 16 * kMusicBeat;
}

}  // namespace engine::synth
