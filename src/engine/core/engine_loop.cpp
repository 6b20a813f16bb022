/*
 * Drives a frame: Step advances the clock, then runs phase callbacks, Starts, updates and routine
 * steps in a fixed order over lists the scene and the loop keep. Callbacks may change those lists
 * during a walk, so the update, routine and phase passes go by index up to a size taken at the
 * start, and removals leave marks or holes that are cleared after the walk. App listeners are
 * called from copies of their lists instead. Exceptions are caught around the single callback, so
 * one failing component does not end the frame.
 */
#include "engine/core/engine_loop.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {
namespace {
constexpr int kMaxFixedStepsPerFrame = 8;

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

EngineLoop::EngineLoop() {
    if (current_) throw std::logic_error("only one EngineLoop may exist at a time");
    current_ = this;
    Time::s_ = Time::State{};
}

EngineLoop::~EngineLoop() {
    quitting_ = true;
    // current_ is cleared last, so code that runs during Clear can still find this loop through
    // Current(), with quitting() already true.
    scene_.Clear();
    current_ = nullptr;
}

void EngineLoop::LogCallbackException(const Component* owner, const char* what, const char* message) {
    std::string text = "Exception in ";
    if (owner) {
        text += Demangle(typeid(*owner).name());
        text += ".";
    }
    text += what;
    if (owner) {
        text += " on '";
        text += owner->gameObject().name();
        text += "'";
    }
    text += ": ";
    text += message;
    Log::Error(text);
}

void EngineLoop::Step(float realDelta) {
    Time::State& t = Time::s_;
    // NaN, infinite and negative deltas count as 0 and long ones are cut to maximumDeltaTime, so a
    // single bad value cannot spoil the running sums below.
    float dt = std::clamp(std::isfinite(realDelta) ? realDelta : 0.0f, 0.0f, t.maximumDeltaTime);
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.deltaTime = dt * t.timeScale;
    t.timeAsDouble += t.deltaTime;
    t.time = static_cast<float>(t.timeAsDouble);
    ++t.frameCount;

    RunPhase(LoopPhase::Input);
    // Components made between frames start before their first FixedUpdate as well as their first Update.
    RunStarts();
    RunFixedSteps();
    RunStarts();
    RunUpdates(scene_.updateList_, 0);
    RunPhase(LoopPhase::Simulation);
    RunRoutines();
    RunPhase(LoopPhase::Tweens);
    RunPhase(LoopPhase::Navigation);
    RunUpdates(scene_.lateList_, 1);
    RunPhase(LoopPhase::Render);
    RunPhase(LoopPhase::EndOfFrame);
    scene_.ProcessDestroys();
    scene_.CompactLists();
}

void EngineLoop::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void EngineLoop::RunFixedSteps() {
    Time::State& t = Time::s_;
    // A step length of 0 would never drain the accumulator and would make the fmod below NaN, so
    // no fixed steps run and no time is saved up for them.
    if (t.fixedDeltaTime <= 0) {
        t.fixedAccumulator = 0;
        return;
    }
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // With fixedDeltaTime 0.02 and 0.25 accumulated, the eight steps allowed use 0.16; the
    // remaining 0.09 still holds whole steps, so the fmod below drops those and keeps about 0.01,
    // the part of a step already begun.
    while (t.fixedAccumulator >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        RunUpdates(scene_.fixedList_, 2);
        RunPhase(LoopPhase::FixedStep);
        t.inFixedStep = false;
    }
    // A long stall must not turn into a backlog that is paid off over the following frames.
    if (steps == kMaxFixedStepsPerFrame && t.fixedAccumulator >= t.fixedDeltaTime)
        t.fixedAccumulator = std::fmod(t.fixedAccumulator, t.fixedDeltaTime);
}

void EngineLoop::RunStarts() {
    // Components enabled during these Starts wait for the next frame's pass.
    scene_.startWork_.swap(scene_.startQueue_);
    for (Ref<Component>& ref : scene_.startWork_) {
        Component* c = ref.Get();
        if (!c || c->started_ || !c->startPending_) continue;
        if (!c->enabledCalled_ || c->destroyRequested_) {
            c->startPending_ = false;  // queued again by its next OnEnable
            continue;
        }
        // Set before the call so that Start runs at most once, even if it throws.
        c->started_ = true;
        scene_.SyncRunnable(c);
        c->startPending_ = false;
        if (c->callbacks_ & Component::kHasStart) Guard(c, "Start", [c] { c->Start(); });
    }
    scene_.startWork_.clear();
}

// `which` picks the method and its flags: 0 Update, 1 LateUpdate, 2 FixedUpdate. The caller must
// pass the list that belongs to it, as `runs` and `list` are read with the same index.
void EngineLoop::RunUpdates(std::vector<Component*>& list, int which) {
    const std::vector<uint8_t>& runs = scene_.runnable_[which];
    // Components added during the pass join from the next frame.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        if (!runs[i]) continue;
        Component* c = list[i];
        if (!c || !c->enabledCalled_ || !c->started_ || c->destroyRequested_) continue;
        try {
            if (which == 0)
                c->Update();
            else if (which == 1)
                c->LateUpdate();
            else
                c->FixedUpdate();
        } catch (const std::exception& e) {
            LogCallbackException(c, which == 0 ? "Update" : which == 1 ? "LateUpdate" : "FixedUpdate", e.what());
        } catch (...) {
            LogCallbackException(c, which == 0 ? "Update" : which == 1 ? "LateUpdate" : "FixedUpdate",
                                 "unknown exception");
        }
    }
}

void EngineLoop::RunRoutines() {
    const int frame = Time::frameCount();
    auto& hosts = scene_.routineHosts_;
    for (size_t h = 0, hn = hosts.size(); h < hn; ++h) {
        GameObject* host = hosts[h];
        if (!host || !host->activeInHierarchy_) continue;
        // Index loop: a step may start routines on this host (they wait for the next frame).
        for (size_t r = 0, rn = host->routines_.size(); r < rn; ++r) {
            GameObject::RoutineSlot& slot = host->routines_[r];
            // Routines started this frame had their first step inside StartRoutine; stepping them
            // here would make two in one frame.
            if (slot.stopped || slot.startFrame == frame) continue;
            // Step may grow routines_ and leave `slot` dangling, so what is needed later is taken
            // out first and the slot is looked up again by index afterwards.
            Routine* routine = slot.routine.get();
            Component* owner = slot.owner;
            // Stays false when Step throws, so a failed routine ends like a finished one.
            bool keep = false;
            try {
                keep = routine->Step();
            } catch (const std::exception& e) {
                LogCallbackException(owner, "routine step", e.what());
            } catch (...) {
                LogCallbackException(owner, "routine step", "unknown exception");
            }
            if (!keep) host->routines_[r].stopped = true;
            if (!host->activeInHierarchy_) break;
        }
    }
    // Drop finished routines and hosts left with none.
    for (size_t h = 0; h < hosts.size(); ++h) {
        GameObject* host = hosts[h];
        if (!host) continue;
        auto& rs = host->routines_;
        rs.erase(std::remove_if(rs.begin(), rs.end(), [](const GameObject::RoutineSlot& s) { return s.stopped; }),
                 rs.end());
        if (rs.empty()) {
            host->inRoutineHosts_ = false;
            // Only a hole is left here, since erasing would shift the hosts behind it;
            // CompactLists is called once the walk is over.
            hosts[h] = nullptr;
            scene_.hostsHaveHoles_ = true;
        }
    }
    scene_.CompactLists();
}

int EngineLoop::AddPhaseCallback(LoopPhase phase, Callback callback) {
    int id = nextId_++;
    phases_.push_back({id, phase, std::make_unique<Callback>(std::move(callback)), false});
    return id;
}

void EngineLoop::RemovePhaseCallback(int id) {
    // Only marks the entry, so a callback may remove itself or another while RunPhase walks the
    // list; RunPhase erases marked entries after its EndOfFrame walk.
    for (auto& p : phases_)
        if (p.id == id) p.removed = true;
}

void EngineLoop::RunPhase(LoopPhase phase) {
    bool holes = false;
    for (size_t i = 0, n = phases_.size(); i < n; ++i) {
        if (phases_[i].removed) {
            holes = true;
            continue;
        }
        if (phases_[i].phase != phase) continue;
        Callback* cb = phases_[i].callback.get();
        Guard(nullptr, "engine phase", [cb] { (*cb)(); });
    }
    if (holes && phase == LoopPhase::EndOfFrame)
        phases_.erase(std::remove_if(phases_.begin(), phases_.end(), [](const PhaseEntry& p) { return p.removed; }),
                      phases_.end());
}

int EngineLoop::AddFocusListener(std::function<void(bool)> listener) {
    int id = nextId_++;
    focusListeners_.emplace_back(id, std::move(listener));
    return id;
}
int EngineLoop::AddPauseListener(std::function<void(bool)> listener) {
    int id = nextId_++;
    pauseListeners_.emplace_back(id, std::move(listener));
    return id;
}
int EngineLoop::AddQuitListener(Callback listener) {
    int id = nextId_++;
    quitListeners_.emplace_back(id, std::move(listener));
    return id;
}

// Ids for all listener kinds come from nextId_, so an id matches at most one entry across the
// three lists and the caller need not say which kind it was.
void EngineLoop::RemoveAppListener(int id) {
    auto drop = [id](auto& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }), v.end());
    };
    drop(focusListeners_);
    drop(pauseListeners_);
    drop(quitListeners_);
}

void EngineLoop::NotifyFocus(bool focused) {
    // Listeners may add or remove listeners while being told. The copy keeps the walk valid, and
    // one removed during it is still called this once.
    auto copy = focusListeners_;
    for (auto& entry : copy) Guard(nullptr, "focus listener", [&] { entry.second(focused); });
}
void EngineLoop::NotifyPause(bool paused) {
    auto copy = pauseListeners_;
    for (auto& entry : copy) Guard(nullptr, "pause listener", [&] { entry.second(paused); });
}
void EngineLoop::NotifyQuit() {
    // Set first so that the listeners already see quitting() as true.
    quitting_ = true;
    auto copy = quitListeners_;
    for (auto& entry : copy) Guard(nullptr, "quit listener", [&] { entry.second(); });
}

}  // namespace engine
