#pragma once
// What the player sees of the people and the bubbles, measured from the camera's projection of the frame
// just stepped: how tall the adults stand on screen, how large the bubbles are to tap, and whether a bubble
// is drawn under one of the HUD's buttons.

#include <optional>

#include "engine/render/screen.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace game {

class PoppableBubble;

/// Sizes on screen of the people and bubbles in view, in window pixels.
struct ViewSizes {
    /// Median on-screen height of the adult figures in the window; absent when none is in view.
    std::optional<double> medianPersonPx;
    /// Smallest on-screen pick radius of the grown bubbles in the window; absent when none is in view.
    std::optional<double> minBubblePx;
};

/// Measures the figures and bubbles of the scene through the main camera.
ViewSizes MeasureView(const engine::Scene& scene);

/// The screen rectangle of a grown bubble's ball (null when it is behind the camera).
std::optional<engine::Rect> BubbleScreenRect(const engine::Camera& camera, const PoppableBubble& bubble);

/// Counts the frames in which a grown bubble's ball overlaps one of the HUD's visible buttons.
class BubbleHudWatch {
public:
    /// Looks at the frame just stepped.
    void Check(const engine::Scene& scene);
    long long overlapFrames() const { return overlapFrames_; }
    /// Frames that showed at least one grown bubble on screen.
    long long bubbleFrames() const { return bubbleFrames_; }

private:
    long long overlapFrames_ = 0;
    long long bubbleFrames_ = 0;
};

}  // namespace game
