/*
 * Produces repeatable pseudo-random numbers from four 32-bit words of state. Seed fills the words,
 * NextU32 advances them, and the other draws are scaled from its output. Adding, removing or
 * reordering a draw therefore shifts the results that follow from the same generator.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/context.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31, since shifting a 32-bit value by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero through the shifts and xors, and NextU32 would return 0
    // forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened because max - min can overflow int. Range(2, 5) has span 3, so a draw of 0x80000000
    // gives r = 1 and the result 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift keeps the draw unbiased enough for game use and branch-free.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

// Keeps 24 bits, which a float holds exactly; dividing by the largest such value lets 1 occur.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

double Random::NextDouble() {
    // hi has 27 bits and lo 26; dividing by 2^53 keeps the result below 1.
    uint64_t hi = NextU32() >> 5, lo = NextU32() >> 6;  // 53 bits
    return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

Vec2 Random::InsideUnitCircle() {
    // The square root evens out the density: radius 0.5 encloses a quarter of the area, so a
    // quarter of draws must fall inside it.
    float r = std::sqrt(Value()), a = Range(0.0f, 2.0f * kPi);
    return {r * std::cos(a), r * std::sin(a)};
}

namespace {
/// The shared source; a reset seeds it as at start-up.
struct SharedRandomPart {
    Random random{1};
    void ResetForTests() { random.Seed(1); }
};
}  // namespace

Random& Random::Shared() {
    return Context::Get<SharedRandomPart>().random;
}

}  // namespace engine
