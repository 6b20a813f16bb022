#pragma once
// The owner of the engine's time scale. Whoever wants the game faster, slower or paused asks for a handle;
// once per frame the live handles are combined into one time scale and a matching fixed physics step.
// Handles ease in and out over real time, so a pause can be lifted while the game itself stands still.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "framework/event_loop_connected_class.h"

namespace engine {
class GameObject;
}

namespace game {

/// Where a time handle is in its life: easing in, easing out, fully applied (None), or finished.
enum class EasingState : int32_t { In = 0, Out = 1, None = 2, Completed = 3 };

/// A request to multiply (or override) the time scale; undo it with EaseOut.
class TimeHandle {
public:
    virtual ~TimeHandle() = default;
    /// Starts undoing the request over `ease` real seconds (0: at the next frame).
    virtual void EaseOut(float ease) = 0;
    /// The handle's contribution given the value it blends from (1 for multiplying handles).
    virtual float EasedValue(float baseValue) = 0;
    virtual bool isOverride() const = 0;
};

/// A time handle whose multiplier can be changed while it is in force. Easing it out twice is an error.
class ActiveTimeHandle : public virtual TimeHandle {
public:
    /// New multiplier, used from the next recalculation whatever the easing state.
    virtual void SetModifier(float value) = 0;
};

/// Combines every live time handle into Time's time scale and fixed step, once per frame while any
/// handle exists. There is one manager per engine loop: it is made on first use and made afresh when the
/// loop it served has gone (each test builds its own loop); the old one's handles then have no effect.
class TimeManager : public EventLoopConnectedClass {
public:
    /// A multiplying handle of `multiplier`, eased in over `ease` real seconds.
    static std::shared_ptr<game::TimeHandle> ModifyTime(float multiplier, float ease = 0);
    /// An overriding handle: blends the combined value towards `multiplier`; the last override wins.
    static std::shared_ptr<game::TimeHandle> OverrideTime(float multiplier, float ease = 0);
    static std::shared_ptr<game::ActiveTimeHandle> GetActiveHandle(float initialValue, float ease = 0);
    static std::shared_ptr<game::ActiveTimeHandle> GetActiveOverrideHandle(float initialValue,
                                                                           float ease = 0);
    /// ModifyTime(0, ease).
    static std::shared_ptr<game::TimeHandle> PauseGame(float ease = 0);

    /// Handles currently in force (multiplying and overriding), for the debug panel and tests.
    static size_t handleCount();
    /// True while the manager recalculates the time scale every frame.
    static bool isHooked();

    ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

private:
    class TimeHandleBase;
    class TimeHandle;
    class ActiveTimeHandle;

    TimeManager();
    static TimeManager& instance();
    void Add(std::shared_ptr<TimeHandleBase> handle);
    void TryHook();
    void Remove(TimeHandleBase& handle);
    void Erase(TimeHandleBase& handle);
    void UnhookIfIdle();
    void Recalculate();

    std::vector<std::shared_ptr<TimeHandleBase>> _handles;
    std::vector<std::shared_ptr<TimeHandleBase>> _overrideHandles;
    float fixedTimeStep;
    DisconnectHandlePtr updateHook;
    // The hook host of the loop this manager was made in; it dies with that loop.
    engine::Ref<engine::GameObject> loopMarker_;
    bool recalculating_ = false;
    std::vector<TimeHandleBase*> pendingRemovals_;

    // The context's slot for the current manager. Never freed at exit: the manager lives as long as the
    // process, and its teardown would reach into engine state that may already be gone by then. Replaced
    // (and the old one freed) on a new loop, so a test reset has nothing to do.
    struct Slot {
        TimeManager* current = nullptr;
    };
};

}  // namespace game
