/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and masks. An empty
 * string marks a free slot, which the lookups and Add both rely on. The table has no lock, so Add
 * must not run alongside other calls.
 */
#include "engine/physics/layers.h"

#include <array>
#include <stdexcept>

#include "engine/physics/layer_mask.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    // Built on the first call, so the table is ready even for static initialisers elsewhere.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "Bubble";
        n[2] = "clickvisual";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first free slot.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int Layers::Add(std::string_view name) {
    if (name.empty()) throw std::invalid_argument("a layer needs a name");
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    // Takes the lowest free slot, so the first new name gets 3.
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)].empty()) {
            names[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    throw std::length_error("no free layer for '" + std::string(name) + "': all 32 are named");
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) throw std::invalid_argument("unknown layer name '" + std::string(name) + "'");
        // "Default" and "Bubble" give 1 | 2 = 3; repeated names change nothing.
        mask.value |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
