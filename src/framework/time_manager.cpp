#include "framework/time_manager.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace game {

namespace {
// Real seconds since start-up; the time scale does not touch it, so easing goes on during a pause.
double RealNow() {
    return engine::Time::unscaledTimeAsDouble();
}

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

float Progress(double since, float duration) {
    if (duration <= 0) return 1;
    return static_cast<float>(std::clamp((RealNow() - since) / duration, 0.0, 1.0));
}
}  // namespace

// --- Handles -------------------------------------------------------------------------------------------

/// Easing shared by both handle kinds; `value` is what the handle stands for.
class TimeManager::TimeHandleBase : public virtual game::TimeHandle {
public:
    TimeHandleBase(float ease, std::function<void(TimeHandleBase&)> remove, bool isOverride)
        : isOverride_(isOverride),
          state(ease > 0 ? EasingState::In : EasingState::None),
          startedTime(RealNow()),
          easeIn(ease),
          _remove(std::move(remove)) {}

    bool isOverride() const override { return isOverride_; }

    float EasedValue(float baseValue) override {
        switch (state) {
            case EasingState::None:
                return value();
            case EasingState::In: {
                const float t = Progress(startedTime, easeIn);
                const float result = Lerp(baseValue, value(), t);
                if (t >= 1) state = EasingState::None;
                return result;
            }
            case EasingState::Out: {
                const float t = Progress(removedTime, easeOut);
                const float result = Lerp(value(), baseValue, t);
                if (t >= 1 && _remove) {
                    // Taken out first: the manager may drop this handle's last reference in the call.
                    auto remove = std::move(_remove);
                    _remove = nullptr;
                    remove(*this);
                }
                return result;
            }
            default:
                throw std::out_of_range("Time handle has no eased value in this state");
        }
    }

    /// The manager that made the handle is gone: finishing the ease-out has nobody to tell.
    void Detach() { _remove = nullptr; }

protected:
    virtual float value() const = 0;

    /// Shared by both EaseOut forms; false when the handle was eased out already.
    bool BeginEaseOut(float ease) {
        if (state == EasingState::Out || state == EasingState::Completed) return false;
        state = EasingState::Out;
        removedTime = RealNow();
        easeOut = ease;
        return true;
    }

private:
    bool isOverride_;
    EasingState state;
    double startedTime;
    float easeIn;
    double removedTime = 0;
    float easeOut = 0;
    std::function<void(TimeHandleBase&)> _remove;
};

/// A handle with a multiplier fixed at creation; a second EaseOut is ignored.
class TimeManager::TimeHandle final : public TimeHandleBase {
public:
    TimeHandle(float multiplier, float ease, std::function<void(TimeHandleBase&)> remove, bool isOverride)
        : TimeHandleBase(ease, std::move(remove), isOverride), multiplier_(multiplier) {}

    void EaseOut(float ease) override { BeginEaseOut(ease); }

protected:
    float value() const override { return multiplier_; }

private:
    float multiplier_;
};

/// A handle whose multiplier can change; a second EaseOut is a caller error.
class TimeManager::ActiveTimeHandle final : public TimeHandleBase, public game::ActiveTimeHandle {
public:
    ActiveTimeHandle(float initialValue, float ease, std::function<void(TimeHandleBase&)> remove,
                     bool isOverride)
        : TimeHandleBase(ease, std::move(remove), isOverride), _multiplier(initialValue) {}

    void EaseOut(float ease) override {
        if (!BeginEaseOut(ease)) throw std::logic_error("Handle has been used already!");
    }
    void SetModifier(float value) override { _multiplier = value; }

protected:
    float value() const override { return _multiplier; }

private:
    float _multiplier;
};

// --- Manager -------------------------------------------------------------------------------------------

TimeManager::TimeManager() : fixedTimeStep(engine::Time::fixedDeltaTime()), loopMarker_(hookObject()) {}

TimeManager::~TimeManager() {
    if (updateHook) updateHook->Disconnect();
    for (auto& h : _handles) h->Detach();
    for (auto& h : _overrideHandles) h->Detach();
}

TimeManager& TimeManager::instance() {
    TimeManager*& current = engine::Context::Get<Slot>().current;
    engine::GameObject* marker = current ? current->loopMarker_.Get() : nullptr;
    if (!marker || marker->destroyRequested()) {
        delete current;
        current = nullptr;  // stays empty if making the new one throws (no running loop)
        current = new TimeManager();
    }
    return *current;
}

std::shared_ptr<game::TimeHandle> TimeManager::ModifyTime(float multiplier, float ease) {
    TimeManager& m = instance();
    auto handle = std::make_shared<TimeHandle>(
        multiplier, ease, [&m](TimeHandleBase& h) { m.Remove(h); }, false);
    m.Add(handle);
    return handle;
}

std::shared_ptr<game::TimeHandle> TimeManager::OverrideTime(float multiplier, float ease) {
    TimeManager& m = instance();
    auto handle = std::make_shared<TimeHandle>(
        multiplier, ease, [&m](TimeHandleBase& h) { m.Remove(h); }, true);
    m.Add(handle);
    return handle;
}

std::shared_ptr<game::ActiveTimeHandle> TimeManager::GetActiveHandle(float initialValue, float ease) {
    TimeManager& m = instance();
    auto handle = std::make_shared<ActiveTimeHandle>(
        initialValue, ease, [&m](TimeHandleBase& h) { m.Remove(h); }, false);
    m.Add(handle);
    return handle;
}

std::shared_ptr<game::ActiveTimeHandle> TimeManager::GetActiveOverrideHandle(float initialValue, float ease) {
    TimeManager& m = instance();
    auto handle = std::make_shared<ActiveTimeHandle>(
        initialValue, ease, [&m](TimeHandleBase& h) { m.Remove(h); }, true);
    m.Add(handle);
    return handle;
}

std::shared_ptr<game::TimeHandle> TimeManager::PauseGame(float ease) {
    return ModifyTime(0, ease);
}

size_t TimeManager::handleCount() {
    TimeManager& m = instance();
    return m._handles.size() + m._overrideHandles.size();
}

bool TimeManager::isHooked() {
    return instance().updateHook != nullptr;
}

void TimeManager::Add(std::shared_ptr<TimeHandleBase> handle) {
    (handle->isOverride() ? _overrideHandles : _handles).push_back(std::move(handle));
    TryHook();
}

void TimeManager::TryHook() {
    if (!updateHook) updateHook = ConnectToEngineEvent(EventType::Frame, [this] { Recalculate(); });
}

void TimeManager::Remove(TimeHandleBase& handle) {
    // A pass in progress keeps going over the handles it started with; the removal lands right after.
    if (recalculating_) {
        if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), &handle) == pendingRemovals_.end())
            pendingRemovals_.push_back(&handle);
        return;
    }
    Erase(handle);
    UnhookIfIdle();
}

void TimeManager::Erase(TimeHandleBase& handle) {
    auto& list = handle.isOverride() ? _overrideHandles : _handles;
    auto it = std::find_if(list.begin(), list.end(), [&handle](const auto& h) { return h.get() == &handle; });
    if (it == list.end()) return;
    handle.Detach();  // a removed handle never calls back, even after this manager is gone
    list.erase(it);
}

void TimeManager::UnhookIfIdle() {
    if (_handles.empty() && _overrideHandles.empty() && updateHook) {
        updateHook->Disconnect();
        updateHook.reset();
    }
}

void TimeManager::Recalculate() {
    float a = 1;
    {
        struct PassScope {
            bool& flag;
            explicit PassScope(bool& f) : flag(f) { flag = true; }
            ~PassScope() { flag = false; }
        } scope(recalculating_);
        // Multiplying handles multiply: 2 and 3 give 6, and any fully applied pause gives 0.
        for (const auto& h : _handles) a *= h->EasedValue(1);
        // Each override blends the value so far towards its own; once eased in it replaces it.
        for (const auto& h : _overrideHandles) a = h->EasedValue(a);
    }
    for (TimeHandleBase* h : pendingRemovals_) Erase(*h);
    pendingRemovals_.clear();
    UnhookIfIdle();
    // A slowed game takes proportionally shorter physics steps; a fast one keeps the base step.
    engine::Time::SetFixedDeltaTime(fixedTimeStep * std::min(a, 1.0f));
    engine::Time::SetTimeScale(a);
}

}  // namespace game
