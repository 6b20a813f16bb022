/*
 * Finds float properties by exact name in a short list; setting overwrites a match or appends, so
 * no name is stored twice.
 */
#include "engine/render/material.h"

namespace engine {

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [name, v] : floats_)
        if (name == property) {
            v = value;
            return;
        }
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [name, v] : floats_)
        if (name == property) return v;
    // Reads the same as a property set to 0; HasProperty tells the two apart.
    return 0;
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& entry : floats_)
        if (entry.first == property) return true;
    return false;
}

}  // namespace engine
