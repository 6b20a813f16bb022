#pragma once
// The frame loop. One Step is one frame, in this order: time, input, Start, fixed steps, Start/Update, routines,
// tweens, navigation, LateUpdate, render, end-of-frame destroys. Every callback it makes is guarded: an
// exception is logged with the object's name and ends that callback only.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

/// Hook points for engine subsystems that are not components (input polling, tweens, navigation, render).
/// Where a phase callback runs in a frame. Simulation comes right after the components' Update, before
/// routines: systems that step many objects in one pass (people) run there instead of one Update each.
enum class LoopPhase { Input, FixedStep, Simulation, Tweens, Navigation, Render, EndOfFrame, Count };

/// Owns the scene and steps it. At most one loop exists at a time; Current() finds it.
class EngineLoop {
public:
    using Callback = std::function<void()>;

    EngineLoop();
    ~EngineLoop();
    EngineLoop(const EngineLoop&) = delete;
    EngineLoop& operator=(const EngineLoop&) = delete;

    static EngineLoop* Current() { return current_; }
    Scene& scene() { return scene_; }

    /// Runs one frame with the given real (unscaled) delta in seconds.
    void Step(float realDelta);
    /// Runs `frames` frames of `dt` each (tests, headless runs).
    void Run(int frames, float dt = 1.0f / 60.0f);

    /// Registers a subsystem callback for a phase; returns an id for RemovePhaseCallback.
    int AddPhaseCallback(LoopPhase phase, Callback callback);
    void RemovePhaseCallback(int id);

    /// Application events from the shell (SDL window events, or headless start and end).
    int AddFocusListener(std::function<void(bool)> listener);
    int AddPauseListener(std::function<void(bool)> listener);
    int AddQuitListener(Callback listener);
    void RemoveAppListener(int id);
    void NotifyFocus(bool focused);
    void NotifyPause(bool paused);
    void NotifyQuit();
    bool quitting() const { return quitting_; }

    /// Runs f, logging any exception with `what` and the owner's object name; the exception ends f only.
    template <class F>
    static void Guard(const Component* owner, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogCallbackException(owner, what, e.what());
        } catch (...) {
            LogCallbackException(owner, what, "unknown exception");
        }
    }
    static void LogCallbackException(const Component* owner, const char* what, const char* message);

private:
    struct PhaseEntry {
        int id;
        LoopPhase phase;
        std::unique_ptr<Callback> callback;  // stable while it runs, even if the list grows
        bool removed;
    };
    void RunPhase(LoopPhase phase);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates(std::vector<Component*>& list, int which);
    void RunRoutines();

    static inline EngineLoop* current_ = nullptr;
    Scene scene_;
    std::vector<PhaseEntry> phases_;
    std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_, pauseListeners_;
    std::vector<std::pair<int, Callback>> quitListeners_;
    int nextId_ = 1;
    bool quitting_ = false;
};

}  // namespace engine
