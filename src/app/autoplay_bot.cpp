#include "app/autoplay_bot.h"

#include <cmath>

#include "economy/game_state_service.h"
#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_button.h"
#include "game/win_ui.h"
#include "population/click_popper.h"
#include "population/poppable_bubble.h"

namespace game {
namespace {
constexpr float kScreenMargin = 8;  // px: bubbles this close to the edge are left for later
constexpr int kSwipeSteps = 6;      // frames a swipe takes from bubble to bubble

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
    std::vector<PoppableBubble*> bubbles;
    loop->scene().FindObjectsOfType(bubbles);
    for (PoppableBubble* b : bubbles) {
        if (b->popped()) continue;
        engine::Vec3 p = camera->WorldToScreenPoint(b->transform().position());
        if (!OnScreen(p)) continue;
        engine::Vec2 s{p.x, p.y};
        bool taken = false;
        if (avoid)
            for (engine::Vec2 a : *avoid) taken |= engine::Vec2::Distance(a, s) < 1.0f;
        if (taken) continue;
        screen = s;
        return true;
    }
    return false;
}

bool AutoplayBot::ClickWinButton() {
    engine::EngineLoop* loop = engine::EngineLoop::Current();
    WinUI* win = loop ? loop->scene().FindObjectOfType<WinUI>() : nullptr;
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

    GameState current = state_.current();
    if (current == GameState::Win) {
        if (ClickWinButton()) nextActionTime_ = now + 1.0f;
        return;
    }
    if (current != GameState::Game) return;

    ClickPopper* popper = loop->scene().FindObjectOfType<ClickPopper>();
    engine::Vec2 first;
    if (!FindBubbleOnScreen(first)) return;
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
