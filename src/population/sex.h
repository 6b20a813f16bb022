#pragma once
// The sex of a simulated person.

#include <cstdint>

namespace game {

/// A person's sex; Unassigned until the first life decides it.
enum class Sex : uint8_t { Unassigned = 0, Male = 1, Female = 2 };

}  // namespace game
