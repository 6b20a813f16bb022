#pragma once
// The handle the tween functions return. It names a tween without owning it: the manager runs the tween
// to its end whether or not anyone keeps the handle, and a handle to a finished or killed tween is inert
// (every call is a no-op, IsActive() is false). Handles are small values; keep one in a field to kill or
// test the tween later.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/tween/ease.h"

namespace engine {
class Object;
}

namespace engine::tween {

/// Refers to one running tween or sequence. Setters return the handle for chaining:
///   DOScale(t, 1, 0.3f).SetEase(Ease::OutBounce).SetUpdate(true).OnComplete([] { ... });
/// Timing setters (SetDelay, SetLoops) take effect only before the tween begins; SetUpdate only on a tween
/// that is not inside a sequence (a sequence runs its members on its own clock).
class TweenHandle {
public:
    TweenHandle() = default;

    /// True from creation until the tween completes or is killed.
    bool IsActive() const;
    /// Stops the tween. With `complete`, it first jumps to its end (sequences run their remaining
    /// callbacks in order) and runs OnComplete; otherwise it stops where it is and OnComplete never runs.
    void Kill(bool complete = false);

    /// Runs once when the tween reaches its end (after its last loop); replaces an earlier callback.
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    /// Seconds to wait before the tween begins; its start value is read when it begins, not when made.
    TweenHandle& SetDelay(float seconds);
    /// true: real (unscaled) time, which runs while the game is paused; false (default): game time.
    TweenHandle& SetUpdate(bool unscaled);
    /// Plays the tween `loops` times from its start value (-1: for ever; not allowed inside a sequence).
    TweenHandle& SetLoops(int loops);
    /// The end value becomes an offset from the start value (move by, rotate by, grow by).
    TweenHandle& SetRelative(bool relative = true);
    /// Ties the tween to `target` (a GameObject or Component): it dies silently when the target is
    /// destroyed, and KillAll(target) stops it. Transform tweens are tied to their object already.
    TweenHandle& SetTarget(const Object* target);

    /// Length in seconds of one loop, without the delay (a sequence: of its whole timeline).
    float duration() const;
    /// Seconds played since the tween was made, the delay included (0 for an inert handle).
    float elapsed() const;

    bool operator==(const TweenHandle&) const = default;

protected:
    friend class SequenceHandle;
    friend struct HandleAccess;
    TweenHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: empty handle
};

/// A timeline of tweens and callbacks played as one tween. Build it in the frame you make it, before it
/// begins playing; a member tween must be fresh (not yet begun, not in another sequence):
///   Sequence().AppendInterval(0.8f).Append(DOScale(yes, 1, 0.3f)).AppendInterval(1).Append(DOScale(no, 1,
///   0.3f));
/// Members start at their place on the timeline and read their start values then. The default ease of a
/// sequence is Linear; another ease warps its whole timeline.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    /// Adds `tween` at the end of the timeline.
    SequenceHandle& Append(TweenHandle tween);
    /// Adds `tween` at the start time of the item added last (Append, Join, Insert, interval, callback).
    SequenceHandle& Join(TweenHandle tween);
    /// Adds `tween` at `atSeconds` from the start of the timeline (may overlap other items).
    SequenceHandle& Insert(float atSeconds, TweenHandle tween);
    /// Extends the timeline by a wait.
    SequenceHandle& AppendInterval(float seconds);
    /// Runs `callback` when the timeline reaches its current end.
    SequenceHandle& AppendCallback(std::function<void()> callback);
    /// Runs `callback` when the timeline reaches `atSeconds`.
    SequenceHandle& InsertCallback(float atSeconds, std::function<void()> callback);

    // The setters of TweenHandle, returning the sequence for further building.
    SequenceHandle& OnComplete(std::function<void()> callback) {
        return Self(TweenHandle::OnComplete(std::move(callback)));
    }
    SequenceHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot) {
        return Self(TweenHandle::SetEase(ease, overshoot));
    }
    SequenceHandle& SetDelay(float seconds) { return Self(TweenHandle::SetDelay(seconds)); }
    SequenceHandle& SetUpdate(bool unscaled) { return Self(TweenHandle::SetUpdate(unscaled)); }
    SequenceHandle& SetLoops(int loops) { return Self(TweenHandle::SetLoops(loops)); }
    SequenceHandle& SetTarget(const Object* target) { return Self(TweenHandle::SetTarget(target)); }

private:
    friend struct HandleAccess;
    using TweenHandle::TweenHandle;
    SequenceHandle& Self(TweenHandle&) { return *this; }
};

}  // namespace engine::tween
