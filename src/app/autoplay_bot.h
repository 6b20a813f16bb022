#pragma once
// The --autoplay bot: plays through the real input path. It never calls game code to act; it only looks at
// the scene to decide where to tap, and injects pointer events the same way the window shell does.

#include <cstddef>
#include <vector>

#include "economy/offline_earnings.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "events/hero.h"
#include "game/win_ui.h"
#include "population/click_popper.h"
#include "population/poppable_bubble.h"
#include "events/speedup_area.h"
#include "ui/ad_card_view.h"
#include "ui/bonus_button.h"
#include "ui/buy_button.h"
#include "ui/news_flash.h"
#include "ui/summon_hero_button.h"

namespace engine {
class UIButton;
}

namespace game {

class GameStateService;

/// Taps birth bubbles (or swipes over money bubbles) once they have stood grown for a player's reaction time,
/// follows the tutorial and buys the upgrades it can afford, takes an upgrade's advertisement offer now and
/// then, answers the ad-offer pop-up (accepting and declining in turn), collects offline earnings (with and
/// without the advertisement in turn), closes interstitial cards and takes the win screen's button; answers
/// every other news flash with its hero (and always the free one), takes every global hero offer and every
/// bonus offer once it has slid in (watching the advertisement after the free first use), taps the speed-up
/// zone when its prompt invites it and no bubble is up, and taps the bubble of every other flying hero's pass
/// it sees (the ad-offer pop-up's turns of accepting and declining then call every other one of those).
class AutoplayBot {
public:
    /// `tapsPerSecond` limits the bot to a pace a quick player keeps up.
    explicit AutoplayBot(GameStateService& state, float tapsPerSecond = 4.0f);

    /// Called before each frame: decides and injects this frame's input events.
    void BeforeFrame();

    int taps() const { return taps_; }
    int clicks() const { return clicks_; }
    int purchases() const { return purchases_; }
    int heroTaps() const { return heroTaps_; }

    /// Real seconds between two upgrade advertisements the bot agrees to watch.
    static constexpr float kOfferPause = 60.0f;

private:
    /// The components of one type on the scene's active objects, in the scene's order: looked up again
    /// when one of them is gone, and every kRescanFrames (to see objects made or activated since). Scanning the
    /// whole scene for each type several times a frame was most of a headless run's time: the pools hold
    /// tens of thousands of inactive objects, and short-lived effects change the count nearly every frame.
    template <class T>
    class SceneList {
    public:
        static constexpr int kRescanFrames = 30;
        /// The ones found on active objects at the last look; filter with Usable.
        const std::vector<engine::Ref<T>>& Get(engine::Scene& scene) {
            const int frame = engine::Time::frameCount();
            bool stale = &scene != scene_ || frame - scannedAt_ >= kRescanFrames;
            for (size_t i = 0; !stale && i < items_.size(); ++i) stale = !items_[i];
            if (stale) {
                scene_ = &scene;
                scannedAt_ = frame;
                found_.clear();
                scene.FindObjectsOfType(found_);
                items_.assign(found_.begin(), found_.end());
            }
            return items_;
        }
        /// What a scan of active objects would have found: on an active object not being destroyed.
        static bool Usable(const T& t) {
            return t.gameObject().activeInHierarchy() && !t.gameObject().destroyRequested();
        }
        /// The first usable one, as FindObjectOfType finds it.
        T* First(engine::Scene& scene) {
            for (const engine::Ref<T>& r : Get(scene))
                if (Usable(*r)) return r.Get();
            return nullptr;
        }

    private:
        const engine::Scene* scene_ = nullptr;
        int scannedAt_ = 0;
        std::vector<T*> found_;
        std::vector<engine::Ref<T>> items_;
    };

    bool FindBubbleOnScreen(engine::Vec2& screen, const std::vector<engine::Vec2>* avoid = nullptr);
    bool ClickWinButton();
    /// Answers whatever modal thing is up (an ad card, a pop-up); true when one is up, tapped or not.
    bool HandleModal();
    bool BuyUpgrade(float now);
    /// Takes the global hero offer once it has popped in.
    bool TakeHeroOffer();
    /// Takes a bonus offer whose slider has come to rest in view.
    bool TakeBonus();
    /// Taps an empty spot of the playfield when a speed-up zone's prompt is fully shown.
    bool TapSpeedup();
    /// Taps the bubble of a flying hero in view.
    bool TapFlyingHero();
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
    int heroTaps_ = 0;
    float lastOfferTaken_ = -kOfferPause;
    bool acceptNextOffer_ = true;
    bool rewardNextOffline_ = true;
    bool summonFromFlash_ = false;
    SceneList<PoppableBubble> bubbles_;
    SceneList<BuyButton> buyButtons_;
    SceneList<AdCardView> adCards_;
    SceneList<OfflineEarnings> offlineEarnings_;
    SceneList<WinUI> winUis_;
    SceneList<ClickPopper> clickPoppers_;
    SceneList<BonusButton> bonusButtons_;
    SceneList<SpeedupArea> speedupAreas_;
    SceneList<HeroBubble> heroBubbles_;
    // Whether the bot taps a hero's current pass (decided when the pass is first seen).
    struct PassSeen {
        const Hero* hero = nullptr;
        int flight = -1;
        bool tap = false;
    };
    std::vector<PassSeen> passesSeen_;
    int passesCounted_ = 0;
};

}  // namespace game
