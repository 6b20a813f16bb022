#pragma once
// A fluent wrapper over any IObservable<T> and the operators the game chains on it:
//   Observe(state).DistinctUntilChanged().Where(isGame).Take(1).Subscribe([&](const State& s) { ... });
// Chains are cold: nothing subscribes upstream until Subscribe is called, and each Subscribe builds its own
// chain. An operator chain keeps no source alive by itself (see Observe); the subscription it returns is
// safe to dispose at any time, also after the source is gone.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/reactive/composite_disposable.h"
#include "engine/reactive/observer.h"

namespace engine {

/// A chainable observable: a subscribe function plus the operators Where, Select, DistinctUntilChanged,
/// Take and Skip. Cheap to copy; copies share nothing but the source.
template <class T>
class Observable final : public IObservable<T> {
public:
    using SubscribeFn = std::function<DisposablePtr(ObserverPtr<T>)>;

    /// An observable that never emits and never completes.
    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}

    using IObservable<T>::Subscribe;
    DisposablePtr Subscribe(ObserverPtr<T> observer) override {
        if (!observer || !subscribe_) return EmptyDisposable();
        return subscribe_(std::move(observer));
    }
    /// Subscribes callables for the values and for the end of the stream.
    DisposablePtr Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted) {
        return Subscribe(std::make_shared<LambdaObserver<T>>(std::move(onNext), std::move(onCompleted)));
    }

    /// Only the values for which `pred(value)` is true.
    template <class Pred>
    Observable Where(Pred pred) const;
    /// Each value mapped through `f`.
    template <class F>
    Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Select(F f) const;
    /// Drops a value equal (operator==) to the one delivered just before it.
    Observable DistinctUntilChanged() const;
    /// The first `count` values, then completion; the upstream subscription is released right after the
    /// last one. `count` <= 0 completes at once without subscribing upstream.
    Observable Take(int count) const;
    /// All but the first `count` values.
    Observable Skip(int count) const;

private:
    SubscribeFn subscribe_;
};

/// Starts a chain on a source that the caller keeps alive while it subscribes through the chain (the
/// subscriptions themselves may outlive it). Subjects and reactive values also offer AsObservable(), which
/// is safe to subscribe even after they are gone.
template <class T>
Observable<T> Observe(IObservable<T>& source) {
    IObservable<T>* s = &source;
    return Observable<T>([s](ObserverPtr<T> o) { return s->Subscribe(std::move(o)); });
}
/// A chain is already an Observable; copying it keeps temporaries out of the chain.
template <class T>
Observable<T> Observe(Observable<T> source) {
    return source;
}
/// Starts a chain that shares ownership of its source.
template <class T>
Observable<T> Observe(std::shared_ptr<IObservable<T>> source) {
    return Observable<T>([source](ObserverPtr<T> o) { return source->Subscribe(std::move(o)); });
}

namespace detail {

/// Base of operator observers: forwards the end of the stream downstream.
template <class In, class Out>
class ForwardingObserver : public IObserver<In> {
public:
    explicit ForwardingObserver(ObserverPtr<Out> down) : down_(std::move(down)) {}
    void OnError(std::exception_ptr e) override { down_->OnError(e); }
    void OnCompleted() override { down_->OnCompleted(); }

protected:
    ObserverPtr<Out> down_;
};

/// Passes on the values a predicate accepts.
template <class T, class Pred>
class WhereObserver final : public ForwardingObserver<T, T> {
public:
    WhereObserver(ObserverPtr<T> down, Pred pred)
        : ForwardingObserver<T, T>(std::move(down)), pred_(std::move(pred)) {}
    void OnNext(const T& value) override {
        if (pred_(value)) this->down_->OnNext(value);
    }

private:
    Pred pred_;
};

/// Passes on each value mapped through a function.
template <class T, class U, class F>
class SelectObserver final : public ForwardingObserver<T, U> {
public:
    SelectObserver(ObserverPtr<U> down, F f) : ForwardingObserver<T, U>(std::move(down)), f_(std::move(f)) {}
    void OnNext(const T& value) override { this->down_->OnNext(f_(value)); }

private:
    F f_;
};

/// Drops a value equal to the one passed on just before it.
template <class T>
class DistinctObserver final : public ForwardingObserver<T, T> {
public:
    using ForwardingObserver<T, T>::ForwardingObserver;
    void OnNext(const T& value) override {
        if (last_ && *last_ == value) return;
        last_ = value;
        this->down_->OnNext(value);
    }

private:
    std::optional<T> last_;
};

/// Drops the first values, then passes on the rest.
template <class T>
class SkipObserver final : public ForwardingObserver<T, T> {
public:
    SkipObserver(ObserverPtr<T> down, int count) : ForwardingObserver<T, T>(std::move(down)), left_(count) {}
    void OnNext(const T& value) override {
        if (left_ > 0) {
            --left_;
            return;
        }
        this->down_->OnNext(value);
    }

private:
    int left_;
};

/// Take's state: counts values, and releases upstream as soon as the last one arrives. The first value
/// may arrive inside the upstream Subscribe call (a reactive value delivers at once), before the upstream
/// subscription exists; then it is released as soon as Subscribe returns it.
template <class T>
class TakeObserver final : public IObserver<T> {
public:
    TakeObserver(ObserverPtr<T> down, int count) : down_(std::move(down)), left_(count) {}

    void OnNext(const T& value) override {
        if (done_) return;
        bool last = --left_ <= 0;
        ObserverPtr<T> down = down_;  // kept alive through the calls below
        if (last) Finish();
        down->OnNext(value);
        if (last) down->OnCompleted();
    }
    void OnError(std::exception_ptr e) override {
        if (done_) return;
        ObserverPtr<T> down = down_;
        Finish();
        down->OnError(e);
    }
    void OnCompleted() override {
        if (done_) return;
        ObserverPtr<T> down = down_;
        Finish();
        down->OnCompleted();
    }
    /// Hands over the upstream subscription once the upstream Subscribe has returned it.
    void Attach(DisposablePtr upstream) {
        if (done_) {
            if (upstream) upstream->Dispose();
        } else {
            upstream_ = std::move(upstream);
        }
    }
    /// Ends early without telling downstream (the caller disposed the chain).
    void Cancel() {
        if (!done_) Finish();
    }

private:
    void Finish() {
        done_ = true;
        down_.reset();
        if (DisposablePtr up = std::move(upstream_)) up->Dispose();
    }

    ObserverPtr<T> down_;
    DisposablePtr upstream_;
    int left_;
    bool done_ = false;
};

}  // namespace detail

template <class T>
template <class Pred>
Observable<T> Observable<T>::Where(Pred pred) const {
    SubscribeFn up = subscribe_;
    return Observable([up, pred](ObserverPtr<T> down) -> DisposablePtr {
        if (!up) return EmptyDisposable();
        return up(std::make_shared<detail::WhereObserver<T, Pred>>(std::move(down), pred));
    });
}

template <class T>
template <class F>
Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Observable<T>::Select(F f) const {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    SubscribeFn up = subscribe_;
    return Observable<U>([up, f](ObserverPtr<U> down) -> DisposablePtr {
        if (!up) return EmptyDisposable();
        return up(std::make_shared<detail::SelectObserver<T, U, F>>(std::move(down), f));
    });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    SubscribeFn up = subscribe_;
    return Observable([up](ObserverPtr<T> down) -> DisposablePtr {
        if (!up) return EmptyDisposable();
        return up(std::make_shared<detail::DistinctObserver<T>>(std::move(down)));
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    SubscribeFn up = subscribe_;
    return Observable([up, count](ObserverPtr<T> down) -> DisposablePtr {
        if (!up) return EmptyDisposable();
        return up(std::make_shared<detail::SkipObserver<T>>(std::move(down), count));
    });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    SubscribeFn up = subscribe_;
    return Observable([up, count](ObserverPtr<T> down) -> DisposablePtr {
        if (count <= 0) {
            down->OnCompleted();
            return EmptyDisposable();
        }
        if (!up) return EmptyDisposable();
        auto take = std::make_shared<detail::TakeObserver<T>>(std::move(down), count);
        take->Attach(up(take));
        return std::make_shared<CallbackDisposable>([take] { take->Cancel(); });
    });
}

}  // namespace engine
