#pragma once
// The --autoplay bot: plays through the real input path. It never calls game code to act; it only looks at
// the scene to decide where to tap, and injects pointer events the same way the window shell does.

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

class GameStateService;

/// Taps birth bubbles (or swipes over money bubbles), and takes the win screen's button.
class AutoplayBot {
public:
    /// `tapsPerSecond` limits the bot to a pace a quick player keeps up.
    explicit AutoplayBot(GameStateService& state, float tapsPerSecond = 4.0f);

    /// Called before each frame: decides and injects this frame's input events.
    void BeforeFrame();

    int taps() const { return taps_; }
    int clicks() const { return clicks_; }

private:
    bool FindBubbleOnScreen(engine::Vec2& screen, const std::vector<engine::Vec2>* avoid = nullptr);
    bool ClickWinButton();
    void Tap(engine::Vec2 screen);

    GameStateService& state_;
    float interval_;
    float nextActionTime_ = 0;
    bool swipeDown_ = false;
    std::vector<engine::Vec2> swipePath_;
    int swipeStep_ = 0;
    int taps_ = 0;
    int clicks_ = 0;
};

}  // namespace game
