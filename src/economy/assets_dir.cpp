/*
 * Picks the assets folder from an ordered list of candidates. The overload without arguments
 * gathers the environment value, the executable's folder and the compiled-in source folder, then
 * passes them to the overload that does the search.
 */
#include "economy/assets_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/platform/files.h"

namespace game {

std::string FindAssetsDir(const char* envValue, const std::string& executableDir,
                          const std::string& sourceDir) {
    // An explicit setting never falls through to the other places, so a mistyped path stops the
    // start instead of loading different content.
    if (envValue && *envValue) {
        if (!engine::files::IsDirectory(envValue))
            throw std::runtime_error(std::string("TN_ASSETS_DIR=") + envValue + " is not a folder");
        return envValue;
    }
    std::string tried;
    for (const std::string& base :
         {executableDir.empty() ? std::string() : executableDir + "/..", sourceDir}) {
        if (base.empty()) continue;
        // Normalising removes the "..": "/opt/game/bin/.." becomes "/opt/game/assets".
        const std::string candidate = (std::filesystem::path(base) / "assets").lexically_normal().string();
        if (engine::files::IsDirectory(candidate)) return candidate;
        tried += tried.empty() ? candidate : ", " + candidate;
    }
    throw std::runtime_error("no assets folder found (tried " +
                             (tried.empty() ? std::string("nothing") : tried) +
                             "); set TN_ASSETS_DIR to the folder that holds config/ and levels/");
}

std::string FindAssetsDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the empty folder makes the search skip this candidate.
    const std::string exeDir = error ? std::string() : exe.parent_path().string();
#ifdef TN_SOURCE_DIR
    const std::string sourceDir = TN_SOURCE_DIR;
#else
    const std::string sourceDir;
#endif
    return FindAssetsDir(std::getenv("TN_ASSETS_DIR"), exeDir, sourceDir);
}

}  // namespace game
