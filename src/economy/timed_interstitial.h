#pragma once
// Interstitial advertisements on a timer: one after every AdDelay seconds of play (game time, in Game,
// after the tutorial) without any advertisement. Every rewarded request and every earned reward restarts
// the count through ResetTimer, so players who watch rewarded ads see fewer interstitials. A negative
// AdDelay (remote "adDelay") switches them off; the win screen then shows one per won level instead.
// The timer and the delay are process-wide, shared by every instance and kept across scenes.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/context.h"

namespace game {

class ABManager;
class GameStateService;
class GameplayService;
class TimeHandle;

/// The interstitial timer of the game scene (one in the scene).
class TimedInterstitial : public engine::Component {
public:
    static constexpr float kDefaultAdDelay = 60.0f;

    /// Seconds of play between interstitials; negative: off.
    static float AdDelay() { return run().adDelay; }
    static void SetAdDelay(float seconds) { run().adDelay = seconds; }
    /// Restarts the count of play time; every requester of a rewarded ad calls it on the request and
    /// again when the reward is earned.
    static void ResetTimer() { run().timer = 0; }
    /// Play time counted since the last interstitial or reset.
    static float timer() { return run().timer; }

    void Inject(engine::Container& container) override;
    /// Keeps the services; AdDelay becomes the remote "adDelay" (default 60) once it arrives.
    void Construct(GameStateService& gameStateService, GameplayService& gameplayService, ABManager& abManager);

    /// True from an interstitial's request until its callback.
    bool adInProgress() const { return timeHandle_ != nullptr; }

protected:
    void Update() override;

private:
    void ShowAd();
    void Finish(const std::shared_ptr<TimeHandle>& handle);

    /// The delay and the count, shared by the run rather than by one timer component.
    struct RunState {
        float adDelay = kDefaultAdDelay;
        float timer = 0;
        void ResetForTests() { *this = RunState{}; }
    };
    static RunState& run() { return engine::Context::Get<RunState>(); }

    std::shared_ptr<TimeHandle> timeHandle_;
    GameStateService* gameStateService_ = nullptr;
    GameplayService* gameplayService_ = nullptr;
};

}  // namespace game
