#pragma once
// An observable value: the state other code reacts to (game state, money, levels).

#include <memory>
#include <utility>

#include "engine/reactive/composite_disposable.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/observer_list.h"

namespace engine {

/// Read side of an observable value: the value now, and a stream of it.
template <class T>
class IReadOnlyReactiveValue : public IObservable<T> {
public:
    virtual const T& Value() const = 0;
};

/// Holds a value and tells subscribers about it: a new subscriber receives the current value at once,
/// then every assignment, equal or not (chain DistinctUntilChanged to see changes only). If a subscriber
/// assigns a new value while an older one is being delivered, the newer value reaches everyone and the
/// rest of the older delivery is dropped, so no subscriber is left holding a stale value.
template <class T>
class ReactiveValue final : public IReadOnlyReactiveValue<T> {
public:
    ReactiveValue() : core_(std::make_shared<Core>()) {}
    explicit ReactiveValue(T initial) : core_(std::make_shared<Core>()) { core_->value = std::move(initial); }
    ~ReactiveValue() override = default;
    ReactiveValue(const ReactiveValue&) = delete;
    ReactiveValue& operator=(const ReactiveValue&) = delete;

    const T& Value() const override { return core_->value; }
    /// Stores and delivers `value` to every subscriber.
    void SetValue(T value) {
        auto core = core_;  // a subscriber may destroy this value while it is being notified
        core->value = std::move(value);
        const uint64_t version = ++core->version;
        const T delivered = core->value;  // subscribers see this assignment even if one of them assigns again
        auto observers = core->observers;
        observers->Notify(delivered, [&core, version] { return core->version != version; });
    }
    ReactiveValue& operator=(T value) {
        SetValue(std::move(value));
        return *this;
    }

    using IObservable<T>::Subscribe;
    DisposablePtr Subscribe(ObserverPtr<T> observer) override {
        return SubscribeTo(core_, std::move(observer));
    }

    /// A chainable view that does not keep the value alive; subscribing after it is gone completes at once.
    Observable<T> AsObservable() const {
        std::weak_ptr<Core> weak = core_;
        return Observable<T>([weak](ObserverPtr<T> o) { return SubscribeTo(weak.lock(), std::move(o)); });
    }
    size_t observerCount() const { return core_->observers->count(); }

private:
    /// The value and its observers, shared weakly with the views handed out.
    struct Core {
        T value{};
        uint64_t version = 0;
        std::shared_ptr<detail::ObserverList<T>> observers = std::make_shared<detail::ObserverList<T>>();
    };

    static DisposablePtr SubscribeTo(const std::shared_ptr<Core>& core, ObserverPtr<T> o) {
        if (!o) return EmptyDisposable();
        if (!core) {
            o->OnCompleted();
            return EmptyDisposable();
        }
        DisposablePtr subscription = core->observers->Add(o);
        const T current = core->value;
        try {
            o->OnNext(current);
        } catch (...) {
            subscription->Dispose();  // a subscriber that threw on its first value is not left behind
            throw;
        }
        return subscription;
    }

    std::shared_ptr<Core> core_;
};

}  // namespace engine
