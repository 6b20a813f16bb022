#pragma once
// The states of the game flow. Only Game, Win and Reload are ever entered; the others exist because
// listeners test for them (PreWin) and saved data may name them by number.

#include <cstdint>
#include <string>

namespace game {

/// Where the game flow stands; held by GameStateService.
enum class GameState : int32_t {
    Splash = 0,
    Menu = 1,
    Intro = 2,
    Game = 3,
    Win = 4,
    Reload = 5,
    Customization = 6,
    Fail = 7,
    PreWin = 8,
};

/// "Game", "Reload", ... ; the number in decimal for a value outside the enumeration.
std::string GameStateName(GameState state);

}  // namespace game
