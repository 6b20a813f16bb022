#include "engine/reactive/timers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/time.h"
#include "engine/reactive/loop_binding.h"

namespace engine {
namespace {

// Frame deltas are floats summed into a double clock: forgive their rounding so that ten frames of 0.1 s
// count as one second.
constexpr double kDueTolerance = 1e-5;

/// The pending timers and per-frame subscribers of the current loop.
class FrameScheduler {
public:
    // Disposables may outlive statics; the entries are dropped when the loop ends.
    static FrameScheduler& Get() { return Context::Get<FrameScheduler>(); }

    DisposablePtr Add(ObserverPtr<Unit> observer, float seconds, bool unscaled, bool everyFrame) {
        binding_.Require(everyFrame ? "EveryUpdate" : "Timer");
        double now = unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
        uint64_t id = nextId_++;
        entries_.push_back({id, now + std::max(0.0f, seconds), unscaled, everyFrame, std::move(observer)});
        uint64_t epoch = binding_.epoch();
        return std::make_shared<CallbackDisposable>([this, id, epoch] {
            if (binding_.bound() && binding_.epoch() == epoch) Remove(id);
        });
    }

private:
    friend class engine::Context;

    struct Entry {
        uint64_t id;
        double due;
        bool unscaled;
        bool everyFrame;
        ObserverPtr<Unit> observer;  // empty once fired or disposed
    };

    FrameScheduler()
        : binding_(
              LoopPhase::Tweens, [this] { Step(); }, [this] { entries_.clear(); }) {}

    void Remove(uint64_t id) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        if (it == entries_.end() || it->id != id) return;
        it->observer.reset();
        if (!stepping_) entries_.erase(it);
    }

    void Step() {
        stepping_ = true;
        const double gameNow = Time::timeAsDouble(), realNow = Time::unscaledTimeAsDouble();
        // Index loop: subscribers may add entries (they wait for the next frame) or dispose others.
        for (size_t i = 0, n = entries_.size(); i < n; ++i) {
            Entry& e = entries_[i];
            if (!e.observer) continue;
            if (e.everyFrame) {
                ObserverPtr<Unit> o = e.observer;
                EngineLoop::Guard(nullptr, "EveryUpdate subscriber", [&] { o->OnNext(Unit{}); });
                continue;
            }
            if ((e.unscaled ? realNow : gameNow) + kDueTolerance < e.due) continue;
            ObserverPtr<Unit> o = std::move(e.observer);
            EngineLoop::Guard(nullptr, "Timer subscriber", [&] {
                o->OnNext(Unit{});
                o->OnCompleted();
            });
        }
        stepping_ = false;
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.observer; }),
            entries_.end());
    }

    LoopBinding binding_;
    std::vector<Entry> entries_;  // sorted by id
    uint64_t nextId_ = 1;
    bool stepping_ = false;
};

Observable<Unit> MakeTimer(float seconds, bool unscaled) {
    if (std::isnan(seconds)) throw std::invalid_argument("Timer: seconds is not a number");
    return Observable<Unit>([seconds, unscaled](ObserverPtr<Unit> o) {
        return FrameScheduler::Get().Add(std::move(o), seconds, unscaled, false);
    });
}

}  // namespace

Observable<Unit> Timer(float seconds) {
    return MakeTimer(seconds, false);
}
Observable<Unit> UnscaledTimer(float seconds) {
    return MakeTimer(seconds, true);
}

Observable<Unit> EveryUpdate() {
    return Observable<Unit>(
        [](ObserverPtr<Unit> o) { return FrameScheduler::Get().Add(std::move(o), 0, false, true); });
}

}  // namespace engine
