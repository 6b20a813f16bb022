#include "engine/reactive/app_streams.h"

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/engine_loop.h"
#include "engine/reactive/loop_binding.h"

namespace engine {
namespace {

enum class AppEvent { Focus, Pause, Quit };

/// One subscriber's tie to a loop listener. The loop notifies from a copy of its listener list, so a
/// listener removed during a notification can still be called once: `disposed` silences it.
template <class T>
struct ListenerState {
    ObserverPtr<T> observer;
    bool disposed = false;
};

template <class T>
DisposablePtr Listen(AppEvent event, ObserverPtr<T> observer) {
    EngineLoop* loop = EngineLoop::Current();
    const uint64_t epoch = CurrentLoopEpoch();
    if (!loop || epoch == 0) throw std::logic_error("Application streams need a running EngineLoop");
    auto state = std::make_shared<ListenerState<T>>();
    state->observer = std::move(observer);
    int id = 0;
    if constexpr (std::is_same_v<T, bool>) {
        auto listener = [state](bool value) {
            if (!state->disposed) state->observer->OnNext(value);
        };
        id = event == AppEvent::Focus ? loop->AddFocusListener(listener) : loop->AddPauseListener(listener);
    } else {
        id = loop->AddQuitListener([state] {
            if (state->disposed) return;
            state->disposed = true;
            ObserverPtr<T> o = state->observer;
            o->OnNext(Unit{});
            o->OnCompleted();
        });
    }
    return std::make_shared<CallbackDisposable>([state, id, epoch] {
        state->disposed = true;
        // Only the loop that holds the listener may be asked to drop it.
        if (EngineLoop* current = EngineLoop::Current(); current && CurrentLoopEpoch() == epoch)
            current->RemoveAppListener(id);
    });
}

}  // namespace

Observable<bool> OnApplicationFocus() {
    return Observable<bool>([](ObserverPtr<bool> o) { return Listen<bool>(AppEvent::Focus, std::move(o)); });
}
Observable<bool> OnApplicationPause() {
    return Observable<bool>([](ObserverPtr<bool> o) { return Listen<bool>(AppEvent::Pause, std::move(o)); });
}
Observable<Unit> OnApplicationQuit() {
    return Observable<Unit>([](ObserverPtr<Unit> o) { return Listen<Unit>(AppEvent::Quit, std::move(o)); });
}

}  // namespace engine
