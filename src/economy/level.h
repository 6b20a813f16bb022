#pragma once
// One map area (country) of the game.

#include <cstdint>
#include <string>

namespace game {

/// A map area in unlock order: what the win check and the area start-up need to know about it.
struct Level {
    std::string name;  ///< Display name ("United Kingdom"), shown on the win screen.
    std::string id;    ///< "uk"; the key of the area's saved progress and of its MapArea.
    int32_t goal = 0;  ///< People the area must produce to be won. [Limit: >= 1]
    std::string file;  ///< The outline file, relative to the assets folder ("levels/uk.json").
};

}  // namespace game
