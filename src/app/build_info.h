#pragma once
// What the build process wrote into this executable: its build number and version text.

namespace game {

/// The build's identity, generated at build time (cmake/build_info.cmake).
struct BuildInfo {
    /// Commits up to the built one; 0 when the build had no git history.
    static int Number();
    /// "0.1.0+<git describe>", or "0.1.0" without git.
    static const char* Version();
};

}  // namespace game
