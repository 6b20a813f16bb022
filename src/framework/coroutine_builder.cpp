/*
 * Builds chains of timed stages and runs them as engine routines, one stage after another. A chain
 * owns its stages, and each link is a completion callback on the earlier stage that starts the
 * next. Run goes back to the first stage; RunActual starts a StageRoutine, whose steps compute
 * progress and call the callbacks. All stages share one handle, which carries the progress, the
 * completed flag and the means to stop the stage started last.
 */
#include "framework/coroutine_builder.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "framework/host_bhaviour.h"
#include "framework/utils/engine_extensions.h"

namespace game {

/// The stages of one chain; every Ptr to a stage shares ownership of this.
struct CoroutineBuilder::Chain : std::enable_shared_from_this<Chain> {
    std::vector<std::unique_ptr<CoroutineBuilder>> stages;
};

/// One run of one stage. Step 0 (inside Run) only arms the first step; each later step follows the
/// order: progress, handle progress, modifier, cancel test, on-before (once), ongoing, completion.
class CoroutineBuilder::StageRoutine final : public engine::Routine {
public:
    // Marks a stage that has a successor: its end is not the end of the chain, so it must not set
    // Completed.
    static constexpr size_t kNotFinal = std::numeric_limits<size_t>::max();

    StageRoutine(Ptr stage, float start, size_t completedAt)
        : stage_(std::move(stage)), start_(start), completedAt_(completedAt) {}

    bool Step() override {
        CoroutineBuilder& s = *stage_;
        if (!armed_) {
            armed_ = true;
            firstPending_ = true;
            return true;
        }

        float p = 0;
        bool naturalEnd = false;
        switch (s._timeType) {
            case TimeType::Duration:
                // A stage of no length is at its end at once (dividing would give NaN while paused).
                p = s._duration > 0 ? std::clamp((s._timeSource() - start_) / s._duration, 0.0f, 1.0f) : 1.0f;
                naturalEnd = p >= 1.0f;
                break;
            case TimeType::Infinite:
                // Progress here is elapsed time, not a 0..1 fraction, and the stage ends only
                // through an end or cancel condition.
                p = s._timeSource() - start_;
                break;
            case TimeType::Frames:
                // The fraction is taken before counting, so 3 frames report 0, 1/3 and 2/3 and
                // never 1. A count of 0 reports NaN and still ends after one working step.
                p = s._frameCount == 0 ? std::numeric_limits<float>::quiet_NaN()
                                       : static_cast<float>(k_) / static_cast<float>(s._frameCount);
                ++k_;
                naturalEnd = k_ >= s._frameCount;
                break;
        }
        // The handle gets the raw progress, while conditions and callbacks get the modified value.
        s._handle->Progress = p;
        const float m = s._lerpModifier(p);

        // A cancel skips the completion list. Since that list also starts the next stage, the rest
        // of the chain does not run and Completed is not set.
        if (AnyHolds(s._cancelConditions, m)) {
            for (size_t i = 0, n = s._onCancel.size(); i < n; ++i) (*s._onCancel[i])(m);
            return false;
        }
        if (firstPending_) {
            for (size_t i = 0, n = s._onBefore.size(); i < n; ++i) (*s._onBefore[i])();
            firstPending_ = false;
        }
        // The size is taken beforehand, so a callback that adds another during the loop does not
        // extend this step.
        for (size_t i = 0, n = s._ongoing.size(); i < n; ++i) (*s._ongoing[i])(m);

        if (!naturalEnd && !AnyHolds(s._endConditions, m)) return true;
        // Callbacks added to the list after this run started come after Completed is set.
        const size_t n = s._onComplete.size();
        // If 2 callbacks existed at the start and 1 was added during the run, the first two see
        // Completed still false and the third sees it true.
        for (size_t i = 0; i < n; ++i) {
            if (i == completedAt_) s._handle->Completed = true;
            (*s._onComplete[i])(m);
        }
        // Covers the usual case where nothing was added, so the loop ended before reaching
        // completedAt_.
        if (completedAt_ != kNotFinal && completedAt_ >= n) s._handle->Completed = true;
        return false;
    }

private:
    static bool AnyHolds(const List<Condition>& conditions, float m) {
        for (size_t i = 0, n = conditions.size(); i < n; ++i)
            if ((*conditions[i])(m)) return true;
        return false;
    }

    Ptr stage_;  // keeps the chain alive while this runs
    float start_;
    size_t completedAt_;
    int32_t k_ = 0;
    bool armed_ = false;
    bool firstPending_ = false;
};

CoroutineBuilder::CoroutineBuilder(Chain* chain, engine::Component* host, TimeType type)
    : chain_(chain), _host(host), _timeSource(&CoroutineBuilder::GameTime), _timeType(type) {}

float CoroutineBuilder::GameTime() {
    return engine::Time::time();
}

CoroutineBuilder::Ptr CoroutineBuilder::NewChain(engine::Component* host, TimeType type) {
    if (!host) throw std::invalid_argument("CoroutineBuilder needs a host component");
    auto chain = std::make_shared<Chain>();
    chain->stages.push_back(std::unique_ptr<CoroutineBuilder>(new CoroutineBuilder(chain.get(), host, type)));
    CoroutineBuilder* stage = chain->stages.back().get();
    stage->_handle = std::make_shared<Handle>();
    // The pointer refers to the stage but counts references to the chain, so holding any one stage
    // keeps all of them alive.
    return Ptr(chain, stage);
}

CoroutineBuilder::Ptr CoroutineBuilder::Self() {
    return Ptr(chain_->shared_from_this(), this);
}

CoroutineBuilder::Ptr CoroutineBuilder::Duration(engine::Component* host, float duration) {
    Ptr stage = NewChain(host, TimeType::Duration);
    stage->_duration = duration;
    return stage;
}

CoroutineBuilder::Ptr CoroutineBuilder::Frames(engine::Component* host, int frames) {
    Ptr stage = NewChain(host, TimeType::Frames);
    stage->_frameCount = frames;
    return stage;
}

CoroutineBuilder::Ptr CoroutineBuilder::Frames(engine::GameObject* host, int frames) {
    if (!host) throw std::invalid_argument("CoroutineBuilder needs a host object");
    // Routines run on a component, so a bare object is given one to act as host.
    return Frames(EngineExtensions::GetOrAddComponent<HostBhaviour>(host), frames);
}

// Set it before Run, since the start time is read from the same source, and before a ContinueWith
// call, which copies the source as it is then.
CoroutineBuilder::Ptr CoroutineBuilder::SetTimeSource(TimeSource source) {
    _timeSource = std::move(source);
    return Self();
}

CoroutineBuilder::Ptr CoroutineBuilder::SetLerpModifier(LerpModifier modifier) {
    _lerpModifier = std::move(modifier);
    return Self();
}

CoroutineBuilder& CoroutineBuilder::NewStageAfter(TimeType type) {
    chain_->stages.push_back(
        std::unique_ptr<CoroutineBuilder>(new CoroutineBuilder(chain_, _host.Get(), type)));
    CoroutineBuilder& next = *chain_->stages.back();
    next._host = _host;
    CopyInternalsToNext(next);
    return next;
}

// Only the time source and the handle are passed on; modifier, conditions and callbacks stay with
// their own stage.
void CoroutineBuilder::CopyInternalsToNext(CoroutineBuilder& next) {
    next._runBeforeThis = this;
    next._timeSource = _timeSource;
    next._handle = _handle;
    _final = false;
    CoroutineBuilder* target = &next;
    // The link takes its place in the callback order: completion callbacks added earlier run
    // before the next stage starts. It holds a plain pointer because a shared one, stored inside
    // the chain, would keep the chain alive for ever.
    Append(_onComplete, ProgressAction([target](float) { target->RunActual(); }));
}

CoroutineBuilder::Ptr CoroutineBuilder::ContinueWithDuration(float duration) {
    CoroutineBuilder& next = NewStageAfter(TimeType::Duration);
    next._duration = duration;
    return next.Self();
}

CoroutineBuilder::Ptr CoroutineBuilder::ContinueWithInfinite() {
    return NewStageAfter(TimeType::Infinite).Self();
}

CoroutineBuilder::Ptr CoroutineBuilder::ContinueWithFrames(int frames) {
    CoroutineBuilder& next = NewStageAfter(TimeType::Frames);
    next._frameCount = frames;
    return next.Self();
}

CoroutineBuilder::Ptr CoroutineBuilder::LoopWhole() {
    // The stage of 0 frames only carries the callback. A restarted stage merely arms itself in its
    // first step, so a loop of empty stages cannot recurse within one call.
    Ptr loop = ContinueWithFrames(0);
    CoroutineBuilder* from = this;
    loop->AddOnComplete([from](float) {
        CoroutineBuilder* first = from;
        while (first->_runBeforeThis) first = first->_runBeforeThis;
        first->RunActual();
    });
    return loop;
}

CoroutineBuilder::Ptr CoroutineBuilder::RepeatThis(int times) {
    Ptr repeat = ContinueWithFrames(0);
    CoroutineBuilder* again = this;
    // The count is of extra runs: with times = 2 the callback reads 2, 1 and 0, restarting on the
    // first two, so the stage runs three times in all. Each rerun completes into this repeat stage
    // again.
    repeat->AddOnComplete([again, counter = times](float) mutable {
        const int read = counter--;
        if (read > 0) again->RunActual();
    });
    return repeat;
}

CoroutineHandlePtr CoroutineBuilder::Run() {
    // Run may be called on any stage, usually the last one returned by the building calls, yet the
    // chain must start at its head.
    CoroutineBuilder* first = this;
    while (first->_runBeforeThis) first = first->_runBeforeThis;
    first->RunActual();
    return _handle;
}

void CoroutineBuilder::RunActual() {
    if (!_lerpModifier) _lerpModifier = [](float p) { return p; };
    engine::Component* host = _host.Get();
    if (!host) throw std::logic_error("CoroutineBuilder: the host component no longer exists");
    const float start = _timeType == TimeType::Frames ? 0.0f : _timeSource();
    // The list size at the start marks where Completed falls among the callbacks; ones added later
    // come after it.
    const size_t completedAt = _final ? _onComplete.size() : StageRoutine::kNotFinal;
    const engine::RoutineId id =
        host->StartRoutine(std::make_unique<StageRoutine>(Self(), start, completedAt));
    // Replaced at each stage start, so a handle returned by Run stops whichever stage was started
    // last. The weak reference makes stopping harmless once the host is gone.
    _handle->StopHandle = [ref = engine::Ref<engine::Component>(host), id] {
        if (engine::Component* h = ref.Get()) h->StopRoutine(id);
    };
}

CoroutineBuilder::Ptr CoroutineBuilder::Global::Frames(int frames) {
    CheckHost();
    return CoroutineBuilder::Frames(_globalHost.Get(), frames);
}

void CoroutineBuilder::Global::CheckHost() {
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    // A host is reused only within the loop that made it; a new engine loop, or a destroyed host,
    // calls for a new one.
    if (_globalHost && hostLoop_ == loop) return;
    if (!loop) throw std::logic_error("CoroutineBuilder::Global needs a running EngineLoop");
    engine::GameObject* host = loop->scene().CreateGameObject("CoroutineHost");
    EngineExtensions::Hide(host);
    // Keeps the host through scene changes, which would otherwise end the routines running on it.
    host->DontDestroyOnLoad();
    _globalHost = host;
    hostLoop_ = loop;
}

engine::GameObject* CoroutineBuilder::Global::Host() {
    return _globalHost.Get();
}

}  // namespace game
