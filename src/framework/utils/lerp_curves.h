#pragma once
// Easing curves as float-to-float functions, meant for inputs in [0, 1].

#include <functional>

namespace game::LerpCurves {

/// A curve from progress to eased progress.
using Curve = std::function<float(float)>;

/// Symmetric ease: (2f)^power / 2 below one half, mirrored above it.
Curve EaseInOut(float power);
/// 0 at both ends, 1 in the middle; one shared instance.
const Curve& PingPong();
/// b(a(f)).
Curve Feed(Curve a, Curve b);

}  // namespace game::LerpCurves
