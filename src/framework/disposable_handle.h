#pragma once
// The small disposable that observable helpers hand out: disposing runs a callback.

#include <functional>
#include <utility>

#include "engine/reactive/observer.h"

namespace game {

/// A disposable wrapping one callback. Dispose() runs it on every call; callers that need once-only
/// behaviour build it into the callback.
class DisposableHandle final : public engine::IDisposable {
public:
    DisposableHandle() = default;
    explicit DisposableHandle(std::function<void()> onDispose) : action(std::move(onDispose)) {}

    void Dispose() override {
        if (action) action();
    }

    /// The callback run by Dispose(); may be empty.
    std::function<void()> action;
};

}  // namespace game
