#pragma once
// Streams stepped by the frame loop: one-shot timers on the game or the real clock, and a once-per-frame
// stream. They are checked once per frame after the updates and routines (the loop's tween phase); each
// emission is a callback boundary of its own, so a subscriber that throws is logged and the others still
// run. Subscribing needs a running EngineLoop; a new loop drops the subscriptions of the old one silently.

#include "engine/reactive/observable.h"
#include "engine/reactive/unit.h"

namespace engine {

/// Emits once, `seconds` of game time after the moment of subscribing (never while the time scale is 0),
/// then completes. A negative time counts as 0: it fires on the next check, possibly this frame.
/// Throws std::invalid_argument for NaN.
Observable<Unit> Timer(float seconds);
/// As Timer, on real (unscaled) time: runs while the game is paused.
Observable<Unit> UnscaledTimer(float seconds);
/// Emits once per frame from the frame of subscribing on.
Observable<Unit> EveryUpdate();

}  // namespace engine
