#pragma once
// Seeded pseudo-random numbers. One shared source serves the whole game, so `--seed` makes a run repeatable.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

/// A small fast generator (xoshiro128**); also the engine's shared random source through the statics.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    /// Integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float Value();
    /// Double in [0, 1).
    double NextDouble();
    /// A point inside the unit circle (uniform over its area).
    Vec2 InsideUnitCircle();

    /// The engine's shared source.
    static Random& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static int RangeInt(int min, int max) { return Shared().Range(min, max); }
    static float RangeFloat(float min, float max) { return Shared().Range(min, max); }
    static float value() { return Shared().Value(); }

private:
    uint32_t s_[4];
};

}  // namespace engine
