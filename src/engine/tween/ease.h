#pragma once
// Easing curves: progress in [0, 1] mapped to eased progress. Every curve maps 0 to exactly 0 and 1 to
// exactly 1; the Back curves leave [0, 1] on the way (by the overshoot), the others stay inside it.

namespace engine::tween {

/// The curves a tween can follow.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the default of ordinary tweens
    InOutQuad,
    InBack,   // pulls back below 0 first
    OutBack,  // overshoots past 1, then settles
    InBounce,
    OutBounce,
    OutCirc,
    InExpo,
};

/// How far the Back curves overshoot; 1.70158 gives about 10% (the customary default).
constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress of `t` (clamped to [0, 1]) along `ease`; `overshoot` shapes InBack and OutBack only.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

/// Readable name of a curve, for log lines and test output.
const char* EaseName(Ease ease);

}  // namespace engine::tween
