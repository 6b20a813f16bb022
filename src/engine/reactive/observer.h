#pragma once
// The reactive contracts everything else builds on: a disposable, an observer of values, and an
// observable that observers subscribe to. Operators, subjects and reactive values live beside this file.

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

/// Something that can be undone or released (a subscription, a hook, a handle).
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};
using DisposablePtr = std::shared_ptr<IDisposable>;

/// A disposable that runs a callback on every Dispose() call (callers wanting once-only say so).
class CallbackDisposable final : public IDisposable {
public:
    explicit CallbackDisposable(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
    void Dispose() override {
        if (onDispose_) onDispose_();
    }

private:
    std::function<void()> onDispose_;
};

/// Receives the values of an observable.
template <class T>
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(std::exception_ptr) {}
    virtual void OnCompleted() {}
};
template <class T>
using ObserverPtr = std::shared_ptr<IObserver<T>>;

/// An observer made of callables.
template <class T>
class LambdaObserver final : public IObserver<T> {
public:
    explicit LambdaObserver(std::function<void(const T&)> onNext, std::function<void()> onCompleted = nullptr)
        : onNext_(std::move(onNext)), onCompleted_(std::move(onCompleted)) {}
    void OnNext(const T& value) override {
        if (onNext_) onNext_(value);
    }
    void OnCompleted() override {
        if (onCompleted_) onCompleted_();
    }

private:
    std::function<void(const T&)> onNext_;
    std::function<void()> onCompleted_;
};

/// A source of values that observers subscribe to.
template <class T>
class IObservable {
public:
    virtual ~IObservable() = default;
    virtual DisposablePtr Subscribe(ObserverPtr<T> observer) = 0;
    /// Convenience: subscribe a callable.
    DisposablePtr Subscribe(std::function<void(const T&)> onNext) {
        return Subscribe(std::make_shared<LambdaObserver<T>>(std::move(onNext)));
    }
};

}  // namespace engine
