#pragma once
// Keeps its object alive when scenes change.

#include "engine/core/component.h"

namespace game {

/// Marks its object to survive scene loads as soon as the component wakes.
class DontDestroy : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
