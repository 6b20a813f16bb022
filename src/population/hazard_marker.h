#pragma once
// The mark every running hazard carries, so the area start-up (which sits above the hazards) can clear
// what the previous run left behind without knowing the kinds of hazard.

#include "engine/core/component.h"

namespace game {

/// Base of the hazards' marker component; an area start destroys the objects of all active ones.
class HazardMarker : public engine::Component {};

}  // namespace game
