#pragma once
// Confetti raining over a full-screen panel while it is shown: small coloured cards falling and swaying,
// made once on first show and moved on real time (the win screen is shown with the game still running).
// The scatter comes from a fixed hash, never from the game's random source, so a celebration does not
// change how the simulation plays.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace game {

/// Falling confetti under this object's rectangle.
class Confetti : public engine::Component {
public:
    static constexpr int kPieces = 48;
    /// [Units: canvas units per s] Fall speeds.
    static constexpr float kMinSpeed = 260, kMaxSpeed = 520;

    const char* TypeName() const override { return "Confetti"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        engine::Ref<engine::GameObject> object;
        float x = 0, y = 0, speed = 0, sway = 0, phase = 0;
    };
    void Build();
    std::vector<Piece> pieces_;
    float clock_ = 0;
};

}  // namespace game
