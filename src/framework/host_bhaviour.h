#pragma once
// A component with no behaviour of its own: it only lets a plain scene object host routines.

#include "engine/core/component.h"

namespace game {

/// Routine host for objects that have no component of their own to start routines on. Deliberately not
/// final: the loop visits final component types every frame, and this one has no per-frame work.
class HostBhaviour : public engine::Component {};

}  // namespace game
