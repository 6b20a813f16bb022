#pragma once
// Tweens: values animated over time by the frame loop (its tween phase, after Update and routines).
// Every function below starts a tween at once and returns its handle (see tween_handle.h). Tweens run on
// game time unless SetUpdate(true); their start value is read when they begin (after any delay); the
// default ease is OutQuad (punch and shake: Linear, their shape already decays). A tween on a Transform is
// tied to its GameObject: it dies silently when the object is destroyed, and keeps running while the
// object is inactive. Callbacks (OnComplete, sequence callbacks, setters) are callback boundaries: an
// exception is logged and ends that callback only (a setter that throws also ends its tween).
// Starting a tween needs a running EngineLoop; a new loop drops every tween of the old one silently.
// Durations must be finite and >= 0 (0 finishes on the next tween step); otherwise std::invalid_argument.

#include <functional>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace engine::tween {

/// Local scale to `to` (a number: the same on all three axes).
TweenHandle DOScale(Transform& transform, Vec3 to, float duration);
TweenHandle DOScale(Transform& transform, float to, float duration);
/// World position to `to`.
TweenHandle DOMove(Transform& transform, Vec3 to, float duration);
/// Local position (relative to the parent) to `to`.
TweenHandle DOLocalMove(Transform& transform, Vec3 to, float duration);
/// World rotation to the Euler angles `euler` (degrees), along the shortest arc.
TweenHandle DORotate(Transform& transform, Vec3 euler, float duration);
/// Local rotation to the Euler angles `euler` (degrees), along the shortest arc.
TweenHandle DOLocalRotate(Transform& transform, Vec3 euler, float duration);

/// A number from `from` to `to`, handed to `setter` every step.
TweenHandle DOFloat(float from, float to, float duration, std::function<void(float)> setter);
/// A number from `getter()` (read when the tween begins) to `to`.
TweenHandle DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
/// A colour from `from` to `to`, component by component.
TweenHandle DOColor(Color from, Color to, float duration, std::function<void(const Color&)> setter);
/// A colour from `getter()` (read when the tween begins) to `to`.
TweenHandle DOColor(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
                    float duration);

/// Punches: a decaying oscillation around the start value that ends exactly on it. `punch` is the
/// largest offset; `vibrato` the oscillations per second (at least one in all); `elasticity` in [0, 1]
/// how far the swing back goes past the start (1: as far as the punch, 0: not past the start).
TweenHandle DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);
/// Punch of the local position.
TweenHandle DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
/// Punch of the local rotation; `punch` is in Euler degrees.
TweenHandle DOPunchRotation(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);

/// Shakes the local position: it jumps between random offsets of up to `strength` per axis, `vibrato`
/// times per second, each direction turned from the reverse of the last by a random angle of up to
/// `randomness` degrees (0: back and forth on one line; 180: anywhere), and ends exactly on the start.
/// With `fadeOut` the offsets shrink to nothing over the duration. Draws from Random::Shared().
TweenHandle DOShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
TweenHandle DOShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);

/// An empty sequence to build a timeline in (see SequenceHandle).
SequenceHandle Sequence();

/// Kills every tween tied to `target` (a Transform counts as its GameObject); returns how many.
int KillAll(const Object& target, bool complete = false);
int KillAll(const Transform& target, bool complete = false);
/// Running tweens and sequences, not counting sequence members (diagnostics and tests).
int ActiveCount();

}  // namespace engine::tween
