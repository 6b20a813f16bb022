#pragma once
// The game's sound effects, by name. Their sounds are synthesised from the descriptions in synth.cpp, so
// the program ships no recorded audio.

#include <cstddef>
#include <cstdint>

namespace engine {

/// One sound effect the game can ask for.
enum class Sound : uint8_t {
    BubblePop,
    Coin,
    Heart,
    Birth,
    Purchase,
    Button,
    Win,
    // The world events: each hazard and a counter hero's arrival.
    Storm,
    MeteorFall,
    Explosion,
    Infection,
    Zombie,
    Murderer,
    UfoBeam,
    HeroArrival,
};

/// How many Sound values there are (for tables indexed by Sound).
inline constexpr size_t kSoundCount = 15;
static_assert(static_cast<size_t>(Sound::HeroArrival) + 1 == kSoundCount);

/// Readable name of a sound, for log lines and test output.
const char* SoundName(Sound sound);

}  // namespace engine
