/*
 * Keeps a running sum of timestamped entries and pushes it to subscribers on every increase,
 * expiry and clear. Entries queue in time order, so one timer aimed at the front entry is enough;
 * when it fires, it drops that entry, arms the next timer and broadcasts. The timer and the
 * subscription handles hold the state weakly, so neither keeps it alive once the counter is gone.
 */
#include "population/time_window_counter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/reactive/timers.h"
#include "framework/disposable_handle.h"

namespace game {

TimeWindowCounter::TimeWindowCounter(float window) : state_(std::make_shared<State>()) {
    // Written as a negation so that NaN, for which window > 0 is false, is rejected too.
    if (!(window > 0) || !std::isfinite(window))
        throw std::invalid_argument("TimeWindowCounter: the window must be a positive number of seconds");
    state_->window = window;
}

TimeWindowCounter::~TimeWindowCounter() {
    if (state_->nextTick) state_->nextTick->Dispose();
}

void TimeWindowCounter::Increase(int32_t value) {
    state_->read += value;
    state_->values.push_back({value, engine::Time::time()});
    ScheduleNextTick(state_);
    BroadCast(*state_);
}

void TimeWindowCounter::Clear() {
    State& s = *state_;
    if (s.nextTick) {
        // Moved out first, so nextTick is already null when Dispose runs and the next Increase can
        // arm a fresh timer.
        engine::DisposablePtr tick = std::move(s.nextTick);
        tick->Dispose();
    }
    s.values.clear();
    s.read = 0;
    BroadCast(s);
}

void TimeWindowCounter::ScheduleNextTick(const std::shared_ptr<State>& state) {
    State& s = *state;
    if (s.nextTick || s.values.empty()) return;
    // With a window of 10, an entry added at 3 and the clock at 5, due is 10 + 3 - 5 = 8 seconds.
    const float due = s.window + s.values.front().time - engine::Time::time();
    std::weak_ptr<State> weak = state;
    // A late frame can leave the next entry already past the window: its due time is then 0 or less and
    // the timer fires at the next check.
    s.nextTick = engine::Timer(due).Subscribe([weak](const engine::Unit&) {
        std::shared_ptr<State> locked = weak.lock();
        if (!locked || locked->values.empty()) return;
        State& st = *locked;
        const Entry oldest = st.values.front();
        st.values.pop_front();
        // Must be empty before ScheduleNextTick, which returns early while a tick is set.
        st.nextTick.reset();
        st.read -= oldest.value;
        ScheduleNextTick(locked);
        BroadCast(st);
    });
}

void TimeWindowCounter::BroadCast(State& s) {
    // Copied: a subscriber may subscribe or dispose while it is told.
    const std::vector<engine::ObserverPtr<int32_t>> receivers = s.subscribers;
    const int32_t value = s.read;
    for (const auto& o : receivers)
        if (std::find(s.toRemove.begin(), s.toRemove.end(), o.get()) == s.toRemove.end()) o->OnNext(value);
    if (s.toRemove.empty()) return;
    std::erase_if(s.subscribers, [&s](const engine::ObserverPtr<int32_t>& o) {
        return std::find(s.toRemove.begin(), s.toRemove.end(), o.get()) != s.toRemove.end();
    });
    s.toRemove.clear();
}

engine::DisposablePtr TimeWindowCounter::Subscribe(engine::ObserverPtr<int32_t> observer) {
    if (!observer) throw std::invalid_argument("TimeWindowCounter: cannot subscribe a null observer");
    observer->OnNext(state_->read);
    state_->subscribers.push_back(observer);
    std::weak_ptr<State> weak = state_;
    engine::IObserver<int32_t>* key = observer.get();
    return std::make_shared<DisposableHandle>([weak, key] {
        // The address is only compared, never dereferenced.
        if (std::shared_ptr<State> s = weak.lock()) s->toRemove.push_back(key);
    });
}

}  // namespace game
