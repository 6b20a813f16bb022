#pragma once
// The HUD's upgrade button. It shows the next level and its price and greys itself out while the player
// cannot pay; after adDelay seconds of game time spent unable to pay (short stretches add up) it turns into
// an advertisement offer, and a watched rewarded advertisement grants the level for free. While that
// advertisement runs the game is paused and taps are ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class TimeHandle;

/// An upgrade button with its price, its unaffordable look and its rewarded-advertisement offer.
class BuyButton : public engine::Component {
public:
    using IntGetter = std::function<int32_t()>;
    /// Grants one level; the argument is true when the level is free (earned by an advertisement).
    using ClaimAction = std::function<void(bool)>;

    /// Editor fields.
    std::vector<engine::Ref<engine::UIImage>> gray;  ///< overlays shown while unaffordable and no offer
    engine::Ref<engine::UIText> costText;
    engine::Ref<engine::UIText> levelText;
    engine::Ref<engine::GameObject> buy;         ///< burst shown briefly on a purchase (kept inactive)
    engine::Ref<engine::UIImage> buyFlash;       ///< white flash on a purchase
    engine::Ref<engine::UIImage> adIcon;         ///< shown with the offer
    engine::Ref<engine::UIImage> adBg;           ///< shown with the offer
    engine::Ref<engine::GameObject> priceTag;    ///< hidden while the offer shows
    float adDelay = 3.0f;                        ///< [Units: s] game time unable to pay before the offer

    static constexpr float kBounce = 0.2f;
    static constexpr float kBounceSeconds = 0.3f;
    static constexpr float kFlashSeconds = 0.25f;
    static constexpr float kBurstSeconds = 0.4f;

    /// Stores the four and enables the component: its per-frame work starts only then. The button's
    /// current scale becomes the one every punch starts from.
    void SetData(IntGetter levelGetter, IntGetter moneyGetter, IntGetter costGetter, ClaimAction onClaim);

    /// Bound to the button: buys (affordable), starts the advertisement (offer showing) or only punches.
    void OnClick();

    bool adOn() const { return adOn_; }
    bool adInProgress() const { return adInProgress_; }
    float poorTimer() const { return poorTimer_; }
    bool hasData() const { return static_cast<bool>(costGetter_); }
    /// "Lv. {0}" with the next level (level + 1).
    static std::string LevelLabel(int32_t level);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowAd();
    void RewardedOnOnAdReceivedRewardEvent(const std::string& status);
    void FinishAd();
    void SetOffer(bool on);
    void Bounce(float amount);
    void PlayBuy();

    IntGetter levelGetter_, moneyGetter_, costGetter_;
    ClaimAction onClaim_;
    bool adOn_ = false;
    bool adInProgress_ = false;
    float poorTimer_ = 0;
    engine::tween::TweenHandle bounce_;
    std::shared_ptr<TimeHandle> timeHandle_;
    engine::Vec3 restScale_{1, 1, 1};
    // The labels are rewritten only when the numbers change (a label re-parses its text on each change).
    bool labelsShown_ = false;
    int32_t shownLevel_ = 0, shownCost_ = 0;
};

}  // namespace game
