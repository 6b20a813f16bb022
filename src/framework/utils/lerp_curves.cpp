/*
 * Builds easing curves as callables that own their captures, so a returned curve outlives its
 * arguments.
 */
#include "framework/utils/lerp_curves.h"

#include <cmath>
#include <utility>

namespace game::LerpCurves {

Curve EaseInOut(float power) {
    return [power](float f) {
        if (f < 0.5f) return std::pow(2.0f * f, power) * 0.5f;
        // With power 2, f = 0.75 gives 1 - 0.5^2 = 0.75, then 0.375 + 0.5 = 0.875.
        return (1.0f - std::pow(1.0f - 2.0f * (f - 0.5f), power)) * 0.5f + 0.5f;
    };
}

const Curve& PingPong() {
    static const Curve curve = [](float f) { return 1.0f - std::fabs(2.0f * (f - 0.5f)); };
    return curve;
}

Curve Feed(Curve a, Curve b) {
    return [a = std::move(a), b = std::move(b)](float f) { return b(a(f)); };
}

}  // namespace game::LerpCurves
