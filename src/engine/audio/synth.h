#pragma once
// A tiny additive synthesiser: a sound is a list of tones (a waveform gliding between two pitches under an
// attack/decay envelope), rendered to mono float samples. Every effect and the music loop are written as
// such lists in synth.cpp and rendered once at start-up.

#include <vector>

#include "engine/audio/sound.h"

namespace engine::synth {

/// Waveforms a tone can use; Noise is white noise from a fixed seed, so renders repeat exactly. Rumble is
/// that noise through a low-pass whose corner is the tone's pitch (a glide sweeps it): thunder, blasts.
enum class Wave : uint8_t { Sine, Triangle, Square, Noise, Rumble };

/// One tone of a sound.
struct Tone {
    float start = 0;        ///< [s] from the start of the sound
    float seconds = 0.1f;   ///< [s] length, tail included
    float hz = 440;         ///< pitch at the start
    float hzEnd = 0;        ///< pitch at the end (exponential glide); 0: no glide
    float gain = 0.5f;      ///< peak amplitude
    float attack = 0.005f;  ///< [s] linear rise to the peak
    float decay = 8;        ///< [1/s] exponential fall after the attack; 0: held, with a short release
    Wave wave = Wave::Sine;
};

/// Renders `tones` at `sampleRate` into a buffer as long as the last tone's end. With `loopSeconds` > 0
/// the buffer is exactly that long and what rings past its end is wrapped onto its start, so it loops
/// without a seam.
std::vector<float> Render(const std::vector<Tone>& tones, int sampleRate, float loopSeconds = 0);

/// The description of an effect.
const std::vector<Tone>& EffectTones(Sound sound);
/// The soft background loop's description and its length in seconds.
const std::vector<Tone>& MusicTones();
float MusicLoopSeconds();

}  // namespace engine::synth
