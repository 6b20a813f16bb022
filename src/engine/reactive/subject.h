#pragma once
// A hot stream that its owner pushes values into.

#include <memory>
#include <utility>

#include "engine/reactive/composite_disposable.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/observer_list.h"

namespace engine {

/// Pushes every OnNext to its current subscribers, in subscription order. Subscribing and disposing from
/// inside a notification are safe (a subscriber added then waits for the next value). After OnCompleted
/// it is silent, and new subscribers complete at once. Not copyable: subscribers hold on to this instance.
template <class T>
class Subject final : public IObservable<T>, public IObserver<T> {
public:
    Subject() : list_(std::make_shared<detail::ObserverList<T>>()) {}
    ~Subject() override = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    using IObservable<T>::Subscribe;
    DisposablePtr Subscribe(ObserverPtr<T> observer) override {
        return SubscribeTo(list_, std::move(observer));
    }

    void OnNext(const T& value) override {
        if (list_->completed()) return;
        auto keep = list_;  // a subscriber may destroy this subject while it is being notified
        keep->OnNext(value);
    }
    void OnCompleted() override {
        auto keep = list_;
        keep->OnCompleted();
    }

    /// A chainable view that does not keep the subject alive and is safe to subscribe after it is gone
    /// (such a subscriber completes at once).
    Observable<T> AsObservable() const {
        std::weak_ptr<detail::ObserverList<T>> weak = list_;
        return Observable<T>([weak](ObserverPtr<T> o) { return SubscribeTo(weak.lock(), std::move(o)); });
    }
    size_t observerCount() const { return list_->count(); }

private:
    static DisposablePtr SubscribeTo(const std::shared_ptr<detail::ObserverList<T>>& list, ObserverPtr<T> o) {
        if (!o) return EmptyDisposable();
        if (!list || list->completed()) {
            o->OnCompleted();
            return EmptyDisposable();
        }
        return list->Add(std::move(o));
    }

    std::shared_ptr<detail::ObserverList<T>> list_;
};

}  // namespace engine
