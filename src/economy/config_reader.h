#pragma once
// Typed reads out of a JSON tuning file that collect every problem as one line naming the file and the key
// path ("assets/config/game_config.json: levels[2].goal must be a positive whole number (found -5)"), so a
// bad file is fixed in one pass. Each section of the tuning reads its keys through one of these.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Reads keys of a parsed JSON document and records what is wrong with them; extra keys are ignored.
class ConfigReader {
public:
    explicit ConfigReader(std::string sourceName) : source_(std::move(sourceName)) {}

    /// "levels" + 2 -> "levels[2]"; "levels[2]" + "goal" -> "levels[2].goal"; "" + "goal" -> "goal".
    static std::string Path(std::string_view parent, std::string_view key);
    static std::string Path(std::string_view parent, size_t index);

    /// The member, or null after noting "<path> is missing" (or that `object` is not an object).
    const nlohmann::json* Member(const nlohmann::json& object, std::string_view path, std::string_view key);
    /// An object member; null (noted) when missing or of another type.
    const nlohmann::json* Object(const nlohmann::json& object, std::string_view path, std::string_view key);
    /// An array member with at least minSize entries; null (noted) otherwise.
    const nlohmann::json* Array(const nlohmann::json& object, std::string_view path, std::string_view key,
                                size_t minSize);
    /// A whole number in [min, max] (a JSON number with no fraction); `expected` words the rule
    /// ("a positive whole number").
    std::optional<int32_t> Int(const nlohmann::json& object, std::string_view path, std::string_view key,
                               int64_t min, int64_t max, std::string_view expected);
    /// A finite number in [min, max], or (min, max] with minExclusive.
    std::optional<double> Number(const nlohmann::json& object, std::string_view path, std::string_view key,
                                 double min, double max, bool minExclusive, std::string_view expected);
    /// A text that is not empty.
    std::optional<std::string> Text(const nlohmann::json& object, std::string_view path,
                                    std::string_view key);

    /// Notes a problem: "<source>: <path> <what>" (or "<source>: <what>" for an empty path).
    void Problem(std::string_view path, std::string_view what);
    bool ok() const { return problems_.empty(); }
    const std::vector<std::string>& problems() const { return problems_; }
    const std::string& source() const { return source_; }
    /// Throws std::runtime_error whose text is every problem, one per line, when there is any.
    void ThrowIfProblems() const;

private:
    std::string source_;
    std::vector<std::string> problems_;
};

}  // namespace game
