#pragma once
// Colour edits.

#include "engine/core/math.h"

namespace game::ColorExtensions {

/// The same colour with its alpha replaced.
inline engine::Color A(engine::Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

}  // namespace game::ColorExtensions
