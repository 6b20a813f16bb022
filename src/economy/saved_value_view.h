#pragma once
// A read-only face of a SavedValue: the value and its stream, but no assignment. Services hand these
// out for the values only they may change (money, upgrade levels, unlocked areas).

#include "framework/saved_value.h"

namespace game {

/// Reads and observes a SavedValue owned elsewhere; the SavedValue must outlive the view.
template <class T>
class SavedValueView final : public IReadonlySavedValue<T>, public engine::IObservable<T> {
public:
    explicit SavedValueView(SavedValue<T>& value) : value_(&value) {}

    const T& Value() override { return value_->Value(); }
    operator const T&() { return Value(); }

    using engine::IObservable<T>::Subscribe;
    /// Delivers the current value at once, then every assignment.
    engine::DisposablePtr Subscribe(engine::ObserverPtr<T> observer) override { return value_->Subscribe(std::move(observer)); }

private:
    SavedValue<T>* value_;
};

}  // namespace game
