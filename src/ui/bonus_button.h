#pragma once
// An offer that slides into the HUD from the left edge every so often: doubled income or doubled game speed
// for `duration` seconds of game time, or a baby boom that makes a number of women pregnant at once. The
// first use of each kind is free (saved as "firstfreeMoney", "firstfreeSpeed", "firstfreeBoom"); later ones
// cost a rewarded advertisement. The wait between offers runs in real time, only in play after the tutorial.
//
// However a running money or speed bonus ends (its time is up, the state leaves Game, the button is disabled,
// deactivated or destroyed), the money multiplier and the time request are given back: the game never stays
// at double money or double speed (docs/bonus.md).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "framework/coroutine_builder.h"
#include "framework/saved_value.h"

namespace engine {
class Container;
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class GameplayService;
class GameStateService;
class TimeHandle;

/// One bonus offer of the HUD (see above); the scene holds one per bonus type.
class BonusButton : public engine::Component {
public:
    /// Which bonus a button grants.
    enum class BonusType : int32_t { Money = 0, Speed = 1, Boom = 2 };

    /// The slider's local positions: off the left edge, and in view.
    static constexpr engine::Vec3 kHidden{-400, -50, 0};
    static constexpr engine::Vec3 kShown{100, -50, 0};
    static constexpr float kSlideSeconds = 0.5f;           ///< [Units: real s]
    static constexpr float kBounceWait = 14.0f;            ///< [Units: game s] before each attention punch
    static constexpr float kBounceSeconds = 0.5f;
    static constexpr float kBoomRefreshSeconds = 60.0f;    ///< [Units: game s] the boom size is redrawn
    /// Below this area progress a button with requireInactive waits while a finger is down.
    static constexpr float kHoldProgress = 0.8f;

    // ---- Editor fields ----
    engine::Ref<engine::GameObject> slider;  ///< the sliding panel
    float cooldown = 0;                      ///< [Units: real s] left before the next offer
    float cooldownDuration = 60;             ///< [Units: real s] between offers
    BonusType bonusType = BonusType::Money;
    engine::Ref<engine::UIImage> adImage;    ///< hidden while the use is free and while a bonus runs
    engine::Ref<engine::UIImage> goldFill;   ///< remaining bonus time
    engine::Ref<engine::GameObject> gold;    ///< shown while a bonus runs
    float duration = 120;                    ///< [Units: game s] of a money or speed bonus
    bool requireInactive = false;            ///< the offer waits for a pause in touching
    engine::Ref<engine::UIText> valueText;   ///< optional: the boom size, "+N"

    /// "Money", "Speed" or "Boom".
    static const char* BonusName(BonusType type);
    /// "firstfree" followed by the bonus name.
    static std::string FirstFreeKey(BonusType type);
    /// The free first use of `type` has not been taken yet (saved). One value per key for the process, so
    /// that buttons of two scenes on one data folder share it.
    static SavedValue<bool>& FirstFree(BonusType type);
    /// Bonuses granted in this run, over every button (for the run report).
    static int64_t BonusesTaken();

    void Inject(engine::Container& container) override;
    /// Does nothing when the button's object is inactive (the button stays inert).
    void Construct(GameplayService& gameplayService, GameStateService& gameStateService);
    /// Bound to the button.
    void OnClick();
    /// The rewarded advertisement's answer.
    void OnReward(const std::string& status);

    bool visible() const { return visible_; }
    bool free() const { return free_; }
    bool rewardOn() const { return rewardOn_; }
    /// Progress of the running money or speed bonus, 0 to 1.
    float progress() const { return progress_; }
    int32_t babyBoomAmount() const { return babyBoomAmount_; }
    /// A money or speed bonus holds its multiplier or its time request now.
    bool holdsBonus() const { return static_cast<bool>(speedHandle_) || moneyHeld_; }

    const char* TypeName() const override { return "BonusButton"; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SlideIn();
    void SlideOut(bool afterBonus);
    void SetBabyBoomValue();
    /// The grant (free, or earned by the advertisement).
    void RewardedOnOnAdReceivedRewardEvent();
    void ApplyTouchRule();
    /// Gives back whatever a running money or speed bonus holds; safe to call at any time.
    void ReleaseBonus();
    /// The end of a money or speed bonus, whatever ended it.
    void EndTimedBonus();
    void SetAdImageShown(bool shown);

    GameplayService* gameplay_ = nullptr;
    GameStateService* gameState_ = nullptr;
    bool visible_ = false;
    bool free_ = false;
    bool rewardOn_ = false;
    float progress_ = 0;
    int32_t babyBoomAmount_ = 0;
    bool moneyHeld_ = false;
    std::shared_ptr<TimeHandle> speedHandle_;
    CoroutineHandlePtr bonusRoutine_;
    CoroutineHandlePtr bbRefresh_;
    CoroutineHandlePtr bounceWait_;
    engine::tween::TweenHandle slideTween_;
    engine::tween::TweenHandle bounceTween_;
    engine::Vec3 restScale_{1, 1, 1};
    int adRequest_ = 0;
    int nextRequest_ = 1;
};

}  // namespace game
