#pragma once
// The tap bubble templates births lease from their pools: what the editor's bubble prefabs hold.

#include "engine/inject/prefab.h"

namespace engine {
class TrailRenderer;
}

namespace game::BubblePrefabs {

/// [Units: wu] Radius of the bubbles' glass balls.
inline constexpr float kBirthBubbleRadius = 2.6f;
inline constexpr float kMoneyBubbleRadius = 1.6f;
/// [Units: wu] Height of a ball's centre above the bubble's origin (the mother's feet, or the ground
/// beside her), so the ball floats over the ground (and over the mother's head) instead of sinking into it.
inline constexpr float kBirthBubbleHeight = 8.6f;
inline constexpr float kMoneyBubbleHeight = 1.8f;
/// [Units: wu] How much larger than its ball a bubble's pick sphere (on the "Bubble" layer) is.
inline constexpr float kPickMargin = 1.2f;
/// [Units: wu] A ball that floats higher than its pick sphere reaches gets a second pick sphere of this
/// radius standing on the bubble's origin (the mother), so a tap aimed at where the bubble stands still
/// pops it.
inline constexpr float kStandRadius = 2.8f;

/// The bubble shown over a mother when her babies are due: root "BirthBubble" on the "Bubble" layer with a
/// PoppableBubble and a SphereCollider. One template per process (pools key their free lists by it).
const engine::Prefab& BirthBubble();
/// The bubble beside a mother in the "NewMechanic" variant, paying coins: root "MoneyBubble", built the
/// same way.
const engine::Prefab& MoneyBubble();

/// The little burst shown where a tap lands on the ground (ClickPopper destroys it after its life).
const engine::Prefab& TapEffect();

/// The swipe trail that follows the finger over the ground in the swipe variant.
engine::TrailRenderer* BuildSwipeTrail();

}  // namespace game::BubblePrefabs
