#pragma once
// What a person passes on to its children: indices into the person template's palettes.

#include <cstdint>

namespace game {

/// A person's inherited look: hair colour, skin colour and hair style, as palette indices.
struct Gene {
    int32_t hairColor = 0;  ///< Index into the template's hair colours.
    int32_t skinColor = 0;  ///< Index into the template's skin colours.
    int32_t hairType = 0;   ///< Index into the shown body form's hair styles.
    bool operator==(const Gene&) const = default;
};

}  // namespace game
