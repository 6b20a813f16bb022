#pragma once
// The player's taps on the world. A tap shows a small effect on the ground and pops every bubble under
// the finger; with the "NewMechanic" feature the finger pops bubbles while it is held and swiped, and a
// trail follows it over the ground.

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/inject/prefab.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/ray.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class ABManager;
class GameStateService;

/// Turns pointer input into bubble pops (one in the scene). Works only while the game state is Game.
class ClickPopper : public engine::Component {
public:
    /// Capacity of the bubble ray cast: bubbles along one ray beyond this many are not popped.
    static constexpr int kMaxHits = 64;
    /// [Units: wu] Reach of every cast.
    static constexpr float kRayLength = 500;
    /// [Units: s, game time] Life of one tap effect.
    static constexpr float kTapEffectSeconds = 2;
    /// Where the tap effect appears relative to the ground point hit.
    static constexpr engine::Vec3 kTapEffectOffset{0, 2, 1};
    /// [Units: wu] Height of the trail above the ground point.
    static constexpr float kTrailHeight = 0.5f;

    void Inject(engine::Container& container) override;
    /// Keeps the state service; reads "features" and switches swipe mode (and the trail's object) on
    /// exactly when it contains "NewMechanic".
    void Construct(GameStateService& gameStateService, ABManager& abManager);

    /// The tap effect (editor content); nothing is shown when empty.
    engine::Prefab particleSystem;
    /// The swipe trail (editor content, optional).
    void SetTrail(engine::TrailRenderer* trail);
    engine::TrailRenderer* trail() const;

    bool swipeEnabled() const { return swipeEnabled_; }
    bool trailOn() const { return trailOn_; }

    const char* TypeName() const override { return "ClickPopper"; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetSwipeEnabled(bool enabled);
    /// Pops every poppable along the ray (one per hit collider, nearest first).
    void PopAlong(const engine::Ray& ray);
    void SpawnTapEffect(engine::Vec3 at);

    GameStateService* gameStateService_ = nullptr;
    engine::Ref<engine::TrailRenderer> trail_;
    engine::LayerMask bubbleMask_;
    engine::LayerMask groundMask_;
    std::array<engine::RaycastHit, kMaxHits> hitArray_{};
    bool swipeEnabled_ = false;
    bool trailOn_ = false;
    bool warnedNoCamera_ = false;
};

}  // namespace game
