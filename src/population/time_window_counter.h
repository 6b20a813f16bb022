#pragma once
// A sliding-window event counter: the sum of the values added during the last `window` seconds of game
// time, pushed to subscribers whenever it changes. Instead of polling, one one-shot game-clock timer at a
// time waits for the moment the oldest entry leaves the window.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/reactive/observer.h"

namespace game {

/// Births per window (Human::BabiesPerSecond) and any other windowed count. Main thread only; the timer
/// needs a running engine loop.
class TimeWindowCounter final : public engine::IObservable<int32_t> {
public:
    /// [Units: s] [Limit: > 0] Throws std::invalid_argument otherwise.
    explicit TimeWindowCounter(float window);
    ~TimeWindowCounter() override;
    TimeWindowCounter(const TimeWindowCounter&) = delete;
    TimeWindowCounter& operator=(const TimeWindowCounter&) = delete;

    /// Adds `value` now and tells the subscribers the new sum.
    void Increase(int32_t value = 1);
    /// Forgets every entry and the pending timer; the sum becomes 0 and is told.
    void Clear();

    /// The sum of the entries inside the window.
    int32_t Read() const { return state_->read; }
    float window() const { return state_->window; }
    /// Entries still inside the window.
    size_t entryCount() const { return state_->values.size(); }

    using engine::IObservable<int32_t>::Subscribe;
    /// Sends the current sum at once, then every change. Disposing stops delivery at once; the observer
    /// is dropped from the list at the next broadcast.
    engine::DisposablePtr Subscribe(engine::ObserverPtr<int32_t> observer) override;

private:
    struct Entry {
        int32_t value;
        float time;
    };
    struct State {
        float window = 0;
        std::deque<Entry> values;
        int32_t read = 0;
        engine::DisposablePtr nextTick;
        std::vector<engine::ObserverPtr<int32_t>> subscribers;
        std::vector<engine::IObserver<int32_t>*> toRemove;
    };
    static void ScheduleNextTick(const std::shared_ptr<State>& state);
    static void BroadCast(State& state);

    std::shared_ptr<State> state_;  // shared weakly with the timer and the subscriptions
};

}  // namespace game
