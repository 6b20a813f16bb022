#pragma once
// Fluent builder for timed routines: stages of a number of game seconds, a number of frames, or without
// end, each with callbacks for its first step, every step, completion and cancellation, and conditions
// that end or cancel it early. Stages chain, one stage can repeat, a whole chain can loop.
//
//   CoroutineBuilder::Duration(this, 2.0f)
//       ->AddOngoing([this](float t) { Fade(t); })
//       ->AddOnComplete([this](float) { Hide(); })
//       ->ContinueWithFrames(1)
//       ->Run();
//
// Every stage is an engine routine on its host: its first step comes on the frame after it starts (no
// callback ever runs inside Run), and it dies silently with its host object. The stages of a chain share
// one lifetime: any CoroutineBuilder::Ptr to any stage, and every running stage, keeps the whole chain
// alive, and nothing else does. The handle Run returns does not keep the chain alive (stopping needs only
// the routine id), so a callback may capture its own handle without leaking; a callback that captures a
// Ptr to its own chain does make a cycle.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class EngineLoop;
class GameObject;
}  // namespace engine

namespace game {

/// What Run hands to callers: a way to stop the running chain later.
class ICoroutineHandle {
public:
    virtual ~ICoroutineHandle() = default;
    virtual void Stop() = 0;
};
using CoroutineHandlePtr = std::shared_ptr<ICoroutineHandle>;

/// One stage of a chain of timed routines; made only by the static factories, configured and chained
/// through Ptr.
class CoroutineBuilder {
    struct Chain;

public:
    /// The kind of a stage.
    enum class TimeType : int32_t { Duration = 0, Infinite = 1, Frames = 2 };

    using Ptr = std::shared_ptr<CoroutineBuilder>;
    using ProgressAction = std::function<void(float)>;
    using Action = std::function<void()>;
    using Condition = std::function<bool(float)>;
    using LerpModifier = std::function<float(float)>;
    using TimeSource = std::function<float()>;

    /// Shared by every stage of one chain. Progress is the raw progress of the latest step of whichever
    /// stage runs; Completed turns true once, when the final stage completes; StopHandle stops the stage
    /// started most recently.
    class Handle final : public ICoroutineHandle {
    public:
        bool Completed = false;
        float Progress = 0;
        std::function<void()> StopHandle;
        void Stop() override {
            if (StopHandle) StopHandle();
        }
    };

    /// Routines started without a host of their own run on one hidden object that survives scene loads.
    class Global {
    public:
        /// A Frames stage on the global host (made first if needed).
        static Ptr Frames(int frames);
        /// Makes the "CoroutineHost" object when there is none, it was destroyed, or the loop changed.
        static void CheckHost();
        /// The current global host, or null before the first use.
        static engine::GameObject* Host();

    private:
        static inline engine::Ref<engine::GameObject> _globalHost;
        static inline const engine::EngineLoop* hostLoop_ = nullptr;
    };

    /// A stage of `duration` seconds of game time on `host`.
    static Ptr Duration(engine::Component* host, float duration);
    /// A stage of `frames` steps on `host`.
    static Ptr Frames(engine::Component* host, int frames);
    /// A stage of `frames` steps on the object's HostBhaviour (added if it has none).
    static Ptr Frames(engine::GameObject* host, int frames);

    CoroutineBuilder(const CoroutineBuilder&) = delete;
    CoroutineBuilder& operator=(const CoroutineBuilder&) = delete;

    // Configuration: each call appends to this stage (empty callables are dropped) and returns it. Every
    // one takes either callables or one sequence of them.
    template <class... F>
    requires(std::is_convertible_v<F, ProgressAction>&&...) Ptr AddOngoing(F&&... actions) {
        (Append(_ongoing, ProgressAction(std::forward<F>(actions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, ProgressAction> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, ProgressAction>) Ptr
        AddOngoing(R&& actions) {
        for (auto&& a : actions) Append(_ongoing, ProgressAction(a));
        return Self();
    }
    template <class... F>
    requires(std::is_convertible_v<F, ProgressAction>&&...) Ptr AddOnComplete(F&&... actions) {
        (Append(_onComplete, ProgressAction(std::forward<F>(actions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, ProgressAction> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, ProgressAction>) Ptr
        AddOnComplete(R&& actions) {
        for (auto&& a : actions) Append(_onComplete, ProgressAction(a));
        return Self();
    }
    template <class... F>
    requires(std::is_convertible_v<F, ProgressAction>&&...) Ptr AddOnCancel(F&&... actions) {
        (Append(_onCancel, ProgressAction(std::forward<F>(actions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, ProgressAction> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, ProgressAction>) Ptr
        AddOnCancel(R&& actions) {
        for (auto&& a : actions) Append(_onCancel, ProgressAction(a));
        return Self();
    }
    template <class... F>
    requires(std::is_convertible_v<F, Action>&&...) Ptr AddOnBefore(F&&... actions) {
        (Append(_onBefore, Action(std::forward<F>(actions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, Action> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, Action>) Ptr AddOnBefore(R&& actions) {
        for (auto&& a : actions) Append(_onBefore, Action(a));
        return Self();
    }
    template <class... F>
    requires(std::is_convertible_v<F, Condition>&&...) Ptr AddCompleteConditions(F&&... conditions) {
        (Append(_endConditions, Condition(std::forward<F>(conditions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, Condition> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, Condition>) Ptr
        AddCompleteConditions(R&& conditions) {
        for (auto&& c : conditions) Append(_endConditions, Condition(c));
        return Self();
    }
    template <class... F>
    requires(std::is_convertible_v<F, Condition>&&...) Ptr AddCancelConditions(F&&... conditions) {
        (Append(_cancelConditions, Condition(std::forward<F>(conditions))), ...);
        return Self();
    }
    template <std::ranges::input_range R>
    requires(!std::is_convertible_v<R, Condition> &&
             std::is_convertible_v<std::ranges::range_reference_t<R>, Condition>) Ptr
        AddCancelConditions(R&& conditions) {
        for (auto&& c : conditions) Append(_cancelConditions, Condition(c));
        return Self();
    }
    /// The clock in seconds (game time unless replaced).
    Ptr SetTimeSource(TimeSource source);
    /// Maps raw progress to what callbacks and conditions receive (identity unless set).
    Ptr SetLerpModifier(LerpModifier modifier);

    // Chaining: each returns the NEW stage, which runs when this one completes.
    Ptr ContinueWithDuration(float duration);
    Ptr ContinueWithInfinite();
    Ptr ContinueWithFrames(int frames);
    /// A zero-frame stage whose completion starts the chain's first stage again: the chain repeats for
    /// ever. Returns the zero-frame stage.
    Ptr LoopWhole();
    /// A zero-frame stage whose completion starts this stage again `times` times: it runs times + 1
    /// times in all. Returns the zero-frame stage.
    Ptr RepeatThis(int times);

    /// Starts the chain from its first stage (whichever stage this is) and returns its handle.
    CoroutineHandlePtr Run();

    /// The chain's handle, for reading Completed and Progress.
    const std::shared_ptr<Handle>& handle() const { return _handle; }
    TimeType timeType() const { return _timeType; }

private:
    class StageRoutine;
    template <class Fn>
    using List = std::vector<std::unique_ptr<Fn>>;  // boxed: a callback stays put while the list grows

    CoroutineBuilder(Chain* chain, engine::Component* host, TimeType type);
    static Ptr NewChain(engine::Component* host, TimeType type);
    Ptr Self();
    CoroutineBuilder& NewStageAfter(TimeType type);
    void CopyInternalsToNext(CoroutineBuilder& next);
    void RunActual();
    static float GameTime();

    template <class Fn>
    static void Append(List<Fn>& list, Fn fn) {
        if (fn) list.push_back(std::make_unique<Fn>(std::move(fn)));
    }

    Chain* chain_;
    List<ProgressAction> _ongoing;
    List<ProgressAction> _onComplete;
    List<Action> _onBefore;
    List<ProgressAction> _onCancel;
    List<Condition> _endConditions;
    List<Condition> _cancelConditions;
    LerpModifier _lerpModifier;
    CoroutineBuilder* _runBeforeThis = nullptr;
    float _duration = 0;
    engine::Ref<engine::Component> _host;
    TimeSource _timeSource;
    int32_t _frameCount = 0;
    TimeType _timeType;
    std::shared_ptr<Handle> _handle;
    bool _final = true;
};

}  // namespace game
