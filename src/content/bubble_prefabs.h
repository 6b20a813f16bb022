#pragma once
// The tap bubble templates births lease from their pools: what the editor's bubble prefabs hold.

#include "engine/inject/prefab.h"

namespace engine {
class TrailRenderer;
}

namespace game::BubblePrefabs {

/// [Units: wu] Pick radius of the bubbles (their collider on the "Bubble" layer).
inline constexpr float kBirthBubbleRadius = 1.5f;
inline constexpr float kMoneyBubbleRadius = 1.0f;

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
