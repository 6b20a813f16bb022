#pragma once
// A small subject that remembers its last value: a new subscriber receives it at once, later values as
// they are published. Unsubscribing from inside a notification is safe: the observer is dropped once the
// delivery loop ends.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/reactive/observer.h"
#include "framework/disposable_handle.h"

namespace game {

/// A publish-to-all subject with a start value and an optional action run on every disposal.
template <class T>
class Observable final : public engine::IObservable<T> {
public:
    explicit Observable(T start) : core_(std::make_shared<Core>()) { core_->lastValue = std::move(start); }

    /// Run each time any subscription of this observable is disposed.
    void SetOnDispose(std::function<void()> action) { core_->onDispose = std::move(action); }

    using engine::IObservable<T>::Subscribe;
    /// Appends the observer, sends it the last value at once, and returns a handle whose every Dispose
    /// removes the observer (queued while publishing) and then runs the dispose action.
    engine::DisposablePtr Subscribe(engine::ObserverPtr<T> observer) override {
        Core& c = *core_;
        if (!c.subscribers) c.subscribers.emplace();
        c.subscribers->push_back(observer);
        if (observer) observer->OnNext(c.lastValue);
        std::weak_ptr<Core> weak = core_;
        return std::make_shared<DisposableHandle>([weak, observer] {
            std::shared_ptr<Core> core = weak.lock();
            if (!core) return;
            if (core->publishing) {
                core->toRemove.push_back(observer);
            } else if (core->subscribers) {
                auto& list = *core->subscribers;
                if (auto it = std::find(list.begin(), list.end(), observer); it != list.end()) list.erase(it);
            }
            if (core->onDispose) {
                std::function<void()> action = core->onDispose;  // it may replace itself
                action();
            }
        });
    }

    /// Stores `value` and sends it to every subscriber in order. Observers subscribed during the delivery
    /// wait for the next value (they were sent this one on subscribing); those disposed during it are
    /// dropped afterwards. An exception from a subscriber propagates after that clean-up.
    void Publish(const T& value) {
        std::shared_ptr<Core> core = core_;  // a subscriber may destroy this observable
        core->lastValue = value;
        if (!core->subscribers) return;
        struct EndOfDelivery {
            Core& c;
            ~EndOfDelivery() {
                c.publishing = false;
                if (c.toRemove.empty()) return;
                std::vector<engine::ObserverPtr<T>> kept;
                for (auto& o : *c.subscribers)
                    if (std::find(c.toRemove.begin(), c.toRemove.end(), o) == c.toRemove.end() &&
                        std::find(kept.begin(), kept.end(), o) == kept.end())
                        kept.push_back(o);
                *c.subscribers = std::move(kept);
                c.toRemove.clear();
            }
        } end{*core};
        core->publishing = true;
        const size_t n = core->subscribers->size();
        for (size_t i = 0; i < n && i < core->subscribers->size(); ++i)
            if (const auto& o = (*core->subscribers)[i]) {
                engine::ObserverPtr<T> keep = o;
                keep->OnNext(core->lastValue);
            }
    }

    const T& lastValue() const { return core_->lastValue; }
    bool publishing() const { return core_->publishing; }
    size_t subscriberCount() const { return core_->subscribers ? core_->subscribers->size() : 0; }

private:
    struct Core {
        std::optional<std::vector<engine::ObserverPtr<T>>> subscribers;  // made on first subscription
        std::vector<engine::ObserverPtr<T>> toRemove;
        std::function<void()> onDispose;
        T lastValue{};
        bool publishing = false;
    };
    std::shared_ptr<Core> core_;
};

}  // namespace game
