#pragma once
// The one home of the process-wide state: the engine's input, UI dispatch, camera and canvas lists, tween
// pool, timers and screen, and the few run-wide flags of the layers above, each a "part" made on first
// use. Parts are never destroyed: input queries, disposables and components leaving their lists reach
// them during static teardown, after any destructor order could be trusted. Tests put every part back
// with one ResetForTests instead of resetting statics one by one.

#include <utility>

namespace engine {

/// Owns every process-wide part and resets them together between tests.
class Context {
public:
    /// The process's one T, made on first use and never destroyed. A part with a ResetForTests() member
    /// is put back by Context::ResetForTests; a part without one only mirrors live objects or is cleared
    /// when its loop ends, so there is nothing to reset.
    template <class T>
    static T& Get() {
        static T* const part = &Add<T>();  // the lookup is paid once per part, not per query
        return *part;
    }

    /// Every part made so far back to its start-up state, then the clocks (which the next EngineLoop
    /// resets as well). Call it between tests, not while a loop is stepping.
    static void ResetForTests();

private:
    template <class T>
    static T& Add() {
        T* part = new T();
        if constexpr (requires(T& t) { t.ResetForTests(); })
            Register([](void* p) { static_cast<T*>(p)->ResetForTests(); }, part);
        return *part;
    }
    static void Register(void (*reset)(void*), void* part);
};

}  // namespace engine
