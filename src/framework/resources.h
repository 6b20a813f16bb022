#pragma once
// The program's resources: named texts the executable carries (the build-number asset, for one), looked up
// by path. The executable registers what it carries at start-up; a program that registers nothing (a test)
// has no resources.

#include <optional>
#include <string>

namespace game {

/// The process-wide table of resource texts by path ("Vandrel/BuildNumber").
class Resources {
public:
    /// Adds or replaces the resource at `path`.
    static void Register(const std::string& path, std::string text);
    /// The text at `path`, or none.
    static std::optional<std::string> Load(const std::string& path);
    /// Removes every resource.
    static void Clear();
};

}  // namespace game
