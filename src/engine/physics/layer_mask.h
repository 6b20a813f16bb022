#pragma once
// A set of layers, one bit per layer index, that a ray cast may hit.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

/// Bit set of layers a ray cast considers; bit i is layer i.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    /// The mask of one layer index; an index outside 0..31 gives the empty mask.
    static constexpr LayerMask OfLayer(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask();
    }
    /// The mask of the named layers. Throws std::invalid_argument naming the first unknown name: a typo would
    /// otherwise leave the cast silently hitting nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value >> layer & 1u) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
