#pragma once
// Where the game's read-only content (config/, levels/) lives.

#include <string>

namespace game {

/// The assets folder, first match of:
///   1. the environment variable TN_ASSETS_DIR (if set and not empty; an error if it is not a folder),
///   2. <folder of the executable>/../assets (an installed game: bin/tiny-nations next to assets/),
///   3. the source tree's assets/ (a development build run from its build folder).
/// Throws std::runtime_error listing the places tried when none exists.
std::string FindAssetsDir();

/// The same search with its inputs given (tests): envValue may be null, the folders may be empty (skipped).
std::string FindAssetsDir(const char* envValue, const std::string& executableDir,
                          const std::string& sourceDir);

}  // namespace game
