#pragma once
// Named layers for colliders and ray casts. A GameObject's layer() is an index 0..31 into this table;
// ray casts filter by a LayerMask built from the names, so a cast aimed at "Bubble" never sees the ground.

#include <string>
#include <string_view>

namespace engine {

/// The process-wide table of layer names. "Default" (0), "Bubble" (1) and "clickvisual" (2) always exist.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;

    /// The layer with this name, or -1 when no layer has it (names are case-sensitive).
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" for an unused or out-of-range index.
    static std::string LayerToName(int layer);
    /// Names a new layer (or returns the one that already has this name). Throws std::invalid_argument for an
    /// empty name and std::length_error when all 32 layers are taken.
    static int Add(std::string_view name);
};

}  // namespace engine
