#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "economy/game_state_service.h"
#include "economy/hud_link.h"
#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "economy/offline_earnings.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/physics/collider.h"
#include "game/win_ui.h"
#include "ui/ad_card_view.h"
#include "ui/ad_check.h"
#include "ui/buy_button.h"
#include "population/click_popper.h"
#include "population/poppable_bubble.h"

namespace game {
namespace {
constexpr float kScreenMargin = 8;  // px: bubbles this close to the edge are left for later
constexpr int kSwipeSteps = 6;      // frames a swipe takes from bubble to bubble
// [Units: game s] A player notices a bubble a moment after it has grown; no sooner is it tapped.
constexpr double kReactionSeconds = 0.5;

bool OnScreen(engine::Vec3 p) {
    return p.z > 0 && p.x >= kScreenMargin && p.y >= kScreenMargin &&
           p.x <= static_cast<float>(engine::Screen::width()) - kScreenMargin &&
           p.y <= static_cast<float>(engine::Screen::height()) - kScreenMargin;
}
}  // namespace

AutoplayBot::AutoplayBot(GameStateService& state, float tapsPerSecond)
    : state_(state), interval_(tapsPerSecond > 0 ? 1.0f / tapsPerSecond : 0.25f) {}

void AutoplayBot::Tap(engine::Vec2 screen) {
    engine::Input::Inject(engine::InputEvent::PointerMove(screen));
    engine::Input::Inject(engine::InputEvent::PointerDown(screen));
    engine::Input::Inject(engine::InputEvent::PointerUp(screen));
}

bool AutoplayBot::FindBubbleOnScreen(engine::Vec2& screen, const std::vector<engine::Vec2>* avoid) {
    engine::Camera* camera = engine::Camera::main();
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    if (!camera || !loop) return false;
    const double now = engine::Time::timeAsDouble();
    for (const engine::Ref<PoppableBubble>& ref : bubbles_.Get(loop->scene())) {
        PoppableBubble* b = ref.Get();
        if (!SceneList<PoppableBubble>::Usable(*b)) continue;
        if (!b->grown() || now - b->grownAt() < kReactionSeconds) continue;
        engine::Vec3 p = camera->WorldToScreenPoint(b->transform().position());
        if (!OnScreen(p)) continue;
        engine::Vec2 s{p.x, p.y};
        // A tap there would land on a button of the interface, not on the bubble.
        if (engine::UIEventSystem::FindClickHandlerAt(s)) continue;
        bool taken = false;
        if (avoid)
            for (engine::Vec2 a : *avoid) taken |= engine::Vec2::Distance(a, s) < 1.0f;
        if (taken) continue;
        screen = s;
        return true;
    }
    return false;
}

bool AutoplayBot::TapButton(engine::UIButton* button) {
    if (!button || !button->isActiveAndEnabled() || !button->interactable()) return false;
    const engine::Vec2 at = button->screenCenter();
    // Growing pop-ups, hidden canvases and covering panels all show up here.
    if (engine::UIEventSystem::FindClickHandlerAt(at) != button) return false;
    Tap(at);
    ++clicks_;
    return true;
}

namespace {
engine::UIButton* ButtonOn(engine::GameObject* object) {
    return object ? object->GetComponent<engine::UIButton>() : nullptr;
}

engine::UIButton* ChildButton(engine::GameObject& root, const std::string& name) {
    std::vector<engine::UIButton*> buttons;
    root.GetComponentsInChildren(buttons);
    for (engine::UIButton* b : buttons)
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

bool FullSize(const engine::Transform& t) { return t.localScale().x > 0.99f; }
constexpr float kPoppedIn = 0.9999f;  // a scale tween that has ended leaves exactly its end value

// The number a label shows after its last space ("Lv. 3" -> 3, "360" -> 360), or none.
std::optional<long long> ShownNumber(const engine::Ref<engine::UIText>& label) {
    if (!label) return std::nullopt;
    const std::string& text = label->plainText();
    const size_t at = text.find_last_of(' ');
    const std::string digits = at == std::string::npos ? text : text.substr(at + 1);
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return value;
}

// Past this level the price table saturates and wraps: the prices shown no longer mean anything, and a
// player would not keep buying at a price of nothing.
constexpr long long kLevelCap = 20;
}  // namespace

bool AutoplayBot::HandleModal() {
    engine::Scene& scene = engine::EngineLoop::Current()->scene();
    if (AdCardView* view = adCards_.First(scene)) {
        const AdCard::Kind kind = view->shownKind();
        // A rewarded card is watched to its end; an interstitial is closed at once.
        if (kind == AdCard::Kind::Interstitial) TapButton(view->closeButton.Get());
        if (kind != AdCard::Kind::None) return true;
    }
    if (OfflineEarnings* offline = offlineEarnings_.First(scene)) {
        if (offline->visible()) {
            if (!offline->clicked()) {
                engine::GameObject* target = rewardNextOffline_ ? offline->yesButton() : offline->noButton();
                if (target && FullSize(target->transform()) && TapButton(ButtonOn(target)))
                    rewardNextOffline_ = !rewardNextOffline_;
            }
            return true;
        }
    }
    if (AdCheck* check = AdCheck::Instance()) {
        if (check->visible()) {
            engine::GameObject* panel = check->panel ? check->panel.Get() : &check->gameObject();
            engine::GameObject* card = check->popUp ? check->popUp.Get() : panel;
            // A pop-up that is shrinking away overshoots its full size first: it is not asking any more.
            if (check->awaitingAnswer() && FullSize(card->transform())) {
                if (TapButton(ChildButton(*panel, acceptNextOffer_ ? "Accept" : "Decline")))
                    acceptNextOffer_ = !acceptNextOffer_;
            }
            return true;
        }
    }
    if (NewsFlash* flash = NewsFlash::instance()) {
        if (flash->displaying()) {
            engine::GameObject* box = flash->textContainer ? flash->textContainer.Get() : &flash->gameObject();
            SummonHeroButton* hero = flash->heroButton.Get();
            if (FullSize(box->transform()) && !(hero && hero->adInProgress())) {
                // Every other announcement is answered with its hero (always the free one); a summon
                // that got no hero leaves the panel up, and it is closed.
                const bool summon = hero && !hero->clicked() && (hero->free() || summonFromFlash_);
                if (summon) {
                    if (TapButton(ButtonOn(&hero->gameObject()))) summonFromFlash_ = false;
                } else if (TapButton(ChildButton(*box, "Close"))) {
                    if (!hero || !hero->clicked()) summonFromFlash_ = true;
                }
            }
            return true;
        }
    }
    return false;
}

bool AutoplayBot::TakeHeroOffer() {
    auto* offers = dynamic_cast<SummonHeroButton*>(IHeroOffers::global());
    if (!offers || !offers->visible() || offers->clicked() || !offers->gameObject().activeInHierarchy()) return false;
    if (offers->transform().localScale().x < kPoppedIn) return false;
    return TapButton(ButtonOn(&offers->gameObject()));
}

bool AutoplayBot::TakeBonus() {
    for (const engine::Ref<BonusButton>& ref : bonusButtons_.Get(engine::EngineLoop::Current()->scene())) {
        BonusButton* b = ref.Get();
        if (!SceneList<BonusButton>::Usable(*b) || !b->visible() || !b->slider) continue;
        // Slid in and at rest: a player taps what has stopped moving.
        const engine::Vec3 at = b->slider->transform().localPosition();
        if (engine::Vec2::Distance({at.x, at.y}, {BonusButton::kShown.x, BonusButton::kShown.y}) > 0.5f) continue;
        if (TapButton(ButtonOn(b->slider.Get()))) return true;
    }
    return false;
}

bool AutoplayBot::TapSpeedup() {
    for (const engine::Ref<SpeedupArea>& ref : speedupAreas_.Get(engine::EngineLoop::Current()->scene())) {
        SpeedupArea* area = ref.Get();
        if (!SceneList<SpeedupArea>::Usable(*area) || !area->isActiveAndEnabled()) continue;
        const engine::UIText* prompt = area->prompt.Get();
        if (!prompt || prompt->color().a < 1) continue;
        // The middle of the playfield, unless a panel lies there.
        const engine::Vec2 spot = HudLink::Playfield().center();
        if (engine::UIEventSystem::IsPointerOverUI(spot)) continue;
        Tap(spot);
        ++taps_;
        return true;
    }
    return false;
}

bool AutoplayBot::TapFlyingHero() {
    engine::Camera* camera = engine::Camera::main();
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    if (!camera || !loop) return false;
    for (const engine::Ref<HeroBubble>& ref : heroBubbles_.Get(loop->scene())) {
        HeroBubble* b = ref.Get();
        if (!SceneList<HeroBubble>::Usable(*b) || !b->coll || !b->coll->enabled()) continue;
        const Hero* hero = b->hero.Get();
        if (!hero) continue;
        // Every other pass the bot sees is let go by, so the hazards still get their chance.
        const PassSeen pass{hero, hero->flights()};
        auto seen = std::find_if(passesSeen_.begin(), passesSeen_.end(),
                                 [hero](const PassSeen& p) { return p.hero == hero; });
        if (seen == passesSeen_.end()) seen = passesSeen_.insert(passesSeen_.end(), {hero, -1, false});
        if (seen->flight != pass.flight) {
            seen->flight = pass.flight;
            seen->tap = (passesCounted_++ % 2) == 0;
        }
        if (!seen->tap) continue;
        const engine::Vec3 p = camera->WorldToScreenPoint(b->transform().position());
        if (!OnScreen(p)) continue;
        const engine::Vec2 s{p.x, p.y};
        // A player taps what they see: not where the interface covers it.
        if (engine::UIEventSystem::IsPointerOverUI(s)) continue;
        Tap(s);
        ++heroTaps_;
        return true;
    }
    return false;
}

bool AutoplayBot::BuyUpgrade(float now) {
    for (const engine::Ref<BuyButton>& ref : buyButtons_.Get(engine::EngineLoop::Current()->scene())) {
        BuyButton* b = ref.Get();
        if (!SceneList<BuyButton>::Usable(*b)) continue;
        if (!b->isActiveAndEnabled() || b->adInProgress()) continue;
        auto* canvas = b->gameObject().GetComponent<engine::Canvas>();
        if (canvas && !canvas->enabled()) continue;
        bool grayed = false;
        for (const engine::Ref<engine::UIImage>& g : b->gray)
            if (g && g->enabled()) grayed = true;
        const bool offer = b->adOn();
        // A button still popping in (the tutorial's) is not yet there for a player to press; its pop-in
        // eases out, so "nearly full" would still be a frame or two early.
        if (grayed || b->transform().localScale().x < kPoppedIn) continue;
        if (offer && now - lastOfferTaken_ < kOfferPause) continue;
        const std::optional<long long> cost = ShownNumber(b->costText), level = ShownNumber(b->levelText);
        if (!cost || *cost <= 0 || !level || *level > kLevelCap) continue;
        if (!TapButton(b->gameObject().GetComponent<engine::UIButton>())) continue;
        if (offer)
            lastOfferTaken_ = now;
        else
            ++purchases_;
        return true;
    }
    return false;
}

bool AutoplayBot::ClickWinButton() {
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    WinUI* win = loop ? winUis_.First(loop->scene()) : nullptr;
    if (!win) return false;
    engine::UIButton* button = win->gameObject().GetComponentInChildren<engine::UIButton>();
    if (!button || !button->isActiveAndEnabled()) return false;
    // The panel grows in over a moment; wait until it is at full size so the click lands on the button.
    if (win->transform().localScale().x < 0.99f) return false;
    Tap(button->screenCenter());
    ++clicks_;
    return true;
}

void AutoplayBot::BeforeFrame() {
    const float now = engine::Time::unscaledTime();
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    if (!loop) return;

    if (swipeDown_) {
        // Drag along the planned path, one step a frame, then lift the finger.
        if (swipeStep_ < static_cast<int>(swipePath_.size())) {
            engine::Input::Inject(engine::InputEvent::PointerMove(swipePath_[static_cast<size_t>(swipeStep_++)]));
        } else {
            engine::Input::Inject(engine::InputEvent::PointerUp(swipePath_.back()));
            swipeDown_ = false;
        }
        return;
    }
    if (now < nextActionTime_) return;

    if (HandleModal()) {
        nextActionTime_ = now + interval_;
        return;
    }
    GameState current = state_.current();
    if (current == GameState::Win) {
        if (ClickWinButton()) nextActionTime_ = now + 1.0f;
        return;
    }
    if (current != GameState::Game) return;

    if (TakeHeroOffer() || TapFlyingHero()) {
        nextActionTime_ = now + interval_;
        return;
    }
    if (BuyUpgrade(now) || TakeBonus()) {
        nextActionTime_ = now + interval_;
        return;
    }
    ClickPopper* popper = clickPoppers_.First(loop->scene());
    engine::Vec2 first;
    if (!FindBubbleOnScreen(first)) {
        if (TapSpeedup()) nextActionTime_ = now + interval_;
        return;
    }
    nextActionTime_ = now + interval_;
    if (!popper || !popper->swipeEnabled()) {
        Tap(first);
        ++taps_;
        return;
    }
    // Swipe: press on one money bubble and drag through the next one in sight.
    std::vector<engine::Vec2> visited{first};
    engine::Vec2 second = first;
    bool more = FindBubbleOnScreen(second, &visited);
    swipePath_.clear();
    for (int i = 1; i <= kSwipeSteps; ++i) {
        float t = static_cast<float>(i) / kSwipeSteps;
        swipePath_.push_back(more ? first + (second - first) * t : first);
    }
    engine::Input::Inject(engine::InputEvent::PointerMove(first));
    engine::Input::Inject(engine::InputEvent::PointerDown(first));
    swipeDown_ = true;
    swipeStep_ = 0;
    ++taps_;
}

}  // namespace game
