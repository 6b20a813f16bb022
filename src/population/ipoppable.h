#pragma once
// What a tap or a swipe can pop.

namespace game {

/// Something on the "Bubble" layer that the tap input pops (birth and money bubbles, heroes' bubbles).
/// Found through the hit collider's object and its parents.
class IPoppable {
public:
    virtual ~IPoppable() = default;
    virtual void Pop() = 0;
};

}  // namespace game
