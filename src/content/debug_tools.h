#pragma once
// The debug tools as the game scene holds them: the key source and the money cheater on one object, and
// the frame-rate label on a canvas of its own in front of everything, shown while the options panel is open.

namespace game {

class DebugKeySource;
class ShowFps;

/// The built debug objects; components are injected later with the rest of the scene.
struct DebugTools {
    /// In front of the ad card, so that the rate is readable over anything.
    static constexpr int kCanvasOrder = 200;

    DebugKeySource* keySource = nullptr;
    ShowFps* showFps = nullptr;

    /// Builds them into the current loop's scene.
    static DebugTools Build();
};

}  // namespace game
