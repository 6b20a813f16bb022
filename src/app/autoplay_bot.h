#pragma once
// The --autoplay bot: plays through the real input path. It never calls game code to act; it only looks at
// the scene to decide where to tap, and injects pointer events the same way the window shell does.

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class UIButton;
}

namespace game {

class GameStateService;

/// Taps birth bubbles (or swipes over money bubbles) once they have stood grown for a player's reaction
/// time, follows the tutorial and buys the upgrades it can afford, takes an upgrade's advertisement offer
/// now and then, answers the ad-offer pop-up (accepting and declining in turn), collects offline earnings
/// (with and without the advertisement in turn), closes interstitial cards and takes the win screen's
/// button.
class AutoplayBot {
public:
    /// `tapsPerSecond` limits the bot to a pace a quick player keeps up.
    explicit AutoplayBot(GameStateService& state, float tapsPerSecond = 4.0f);

    /// Called before each frame: decides and injects this frame's input events.
    void BeforeFrame();

    int taps() const { return taps_; }
    int clicks() const { return clicks_; }
    int purchases() const { return purchases_; }

    /// Real seconds between two upgrade advertisements the bot agrees to watch.
    static constexpr float kOfferPause = 60.0f;

private:
    bool FindBubbleOnScreen(engine::Vec2& screen, const std::vector<engine::Vec2>* avoid = nullptr);
    bool ClickWinButton();
    /// Answers whatever modal thing is up (an ad card, a pop-up); true when one is up, tapped or not.
    bool HandleModal();
    bool BuyUpgrade(float now);
    /// Taps the button if a press on its centre would reach it now.
    bool TapButton(engine::UIButton* button);
    void Tap(engine::Vec2 screen);

    GameStateService& state_;
    float interval_;
    float nextActionTime_ = 0;
    bool swipeDown_ = false;
    std::vector<engine::Vec2> swipePath_;
    int swipeStep_ = 0;
    int taps_ = 0;
    int clicks_ = 0;
    int purchases_ = 0;
    float lastOfferTaken_ = -kOfferPause;
    bool acceptNextOffer_ = true;
    bool rewardNextOffline_ = true;
};

}  // namespace game
