#pragma once
// The game's tuning, read from assets/config/game_config.json and checked once at start-up: a bad value
// stops the start with a message naming the file and the key, never a surprise mid-game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "economy/balance_parameter.h"
#include "economy/level.h"

namespace game {

/// The tuning the simulation and the economy read. Keys of the file that are not listed here are ignored,
/// so later sections can be added to the file before their readers exist.
struct GameConfig {
    int32_t matureAge = 0;         ///< Age (in growth steps) from which a person is an adult. [Limit: 1..100]
    BalanceParameter agingSpeed;   ///< Seconds of one growth step, by aging upgrade level.
    BalanceParameter matingSpeed;  ///< Seconds of a mating (and of a pregnancy), by mating upgrade level.
    double pathingFailDuration = 0;  ///< Seconds a person may make no progress on its path. [Limit: > 0]
    std::vector<Level> levels;       ///< The map areas in unlock order; the first is "uk".

    /// The level with this id, or null.
    const Level* FindLevel(std::string_view id) const;
};

/// Shortest a duration may get at any upgrade level, in seconds: at 0 a routine would end in the frame it
/// starts and children would grow up every frame.
inline constexpr float kMinimumDuration = 0.1f;

/// <assetsDir>/config/game_config.json.
std::string GameConfigPath(const std::string& assetsDir);

/// Reads and checks the tuning file at `path`; level files are looked up under `assetsDir`. Throws
/// std::runtime_error whose text names the file (as given) and, for each problem, the key path, one problem
/// per line; a missing or unreadable file is an error naming the path.
GameConfig LoadGameConfig(const std::string& path, const std::string& assetsDir);
/// As above, with the assets folder taken as the folder above the file's own (<assets>/config/<file>).
GameConfig LoadGameConfig(const std::string& path);

/// Checks and converts already read text; `sourceName` is the name used in messages.
GameConfig ParseGameConfig(std::string_view text, const std::string& sourceName,
                           const std::string& assetsDir);

}  // namespace game
