#pragma once
// Marks a hazard template as one that shakes the ground (the storm carries it beside its EarthShaker). It
// holds nothing and does nothing: the shaking is the EarthShaker's.

#include "engine/core/component.h"

namespace game {

/// The empty "shakes the ground" mark of a hazard (see above).
class EarthQuake : public engine::Component {
public:
    const char* TypeName() const override { return "EarthQuake"; }
};

}  // namespace game
