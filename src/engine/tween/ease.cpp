/*
 * Turns linear progress into eased progress with one closed formula per curve, and gives each
 * curve a printable name. Progress at or beyond either end is answered before the curve is chosen,
 * so the formulas see values strictly between 0 and 1.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine::tween {
namespace {

float OutBounce(float t) {
    // Four parabolic hops, each lower than the last, landing at 1.
    constexpr float n = 7.5625f, d = 2.75f;
    // n equals d squared, so this first fall reaches exactly 1 at t = 1/d.
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Shifts t to the middle of the hop, where the curve dips to 0.75.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InBack:
            // Negative while t is below overshoot / (overshoot + 1), about 0.63 for the default.
            return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::InBounce:
            // The same bounce played backwards and upside down.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InExpo:
            // Near t = 0 this gives about 0.001; the exact 0 comes from the check above.
            return std::exp2(10.0f * (t - 1.0f));
    }
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InExpo:
            return "InExpo";
    }
    return "?";
}

}  // namespace engine::tween
