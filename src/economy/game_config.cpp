/*
 * Turns the JSON tuning text into a checked GameConfig or throws. Loading first rules out a
 * missing file, a folder and a failed read, then hands the text to the parser. Bad syntax, too
 * deep nesting and a top level that is not an object each stop the parse at once. After that one
 * ConfigReader is passed through the sections and gathers their problems, and a single throw at
 * the end reports them together, so a half-filled config is never returned.
 */
#include "economy/game_config.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "engine/platform/files.h"
#include "economy/config_reader.h"

namespace game {
namespace {

constexpr int kMaxConfigDepth = 16;


using nlohmann::json;

constexpr int64_t kInt32Max = 2147483647;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads one duration curve and checks that it stays at or above kMinimumDuration at every level.
BalanceParameter ReadBalance(ConfigReader& reader, const json& root, std::string_view key) {
    BalanceParameter bp;
    const json* node = reader.Object(root, "", key);
    if (!node) return bp;
    const std::string path(key);
    auto base = reader.Number(*node, path, "baseValue", kMinimumDuration, FLT_MAX, false,
                              "a number of seconds of at least " + Number(kMinimumDuration));
    auto flat = reader.Number(*node, path, "flatIncrease", -FLT_MAX, FLT_MAX, false, "a number");
    auto curve = reader.Number(*node, path, "increaseCurve", 0, FLT_MAX, false, "a number of at least 0");
    // All three keys are read before this test, so one pass can report each bad one; the checks
    // below need all three.
    if (!base || !flat || !curve) return bp;
    bp = {static_cast<float>(*base), static_cast<float>(*flat), static_cast<float>(*curve)};
    if (*flat >= 0) return bp;  // durations only grow with the level
    // The level steps add up as 1 + c + c*c + ..., which has no bound once c reaches 1. Returning
    // here also keeps the division below away from zero.
    if (*curve >= 1) {
        reader.Problem(path,
                       "falls below 0 at high upgrade levels: with a negative flatIncrease, increaseCurve "
                       "must be below 1");
        return bp;
    }
    // The falling sum converges on this value from above, so it is the shortest the duration ever gets.
    const double limit = *base + *flat / (1.0 - *curve);
    // With baseValue 5 and increaseCurve 0.5, a flatIncrease of -2 gives 5 - 2 / 0.5 = 1 and
    // passes, while -2.5 gives 0 and is reported.
    if (limit < kMinimumDuration)
        reader.Problem(path, "falls to " + Number(limit) +
                                 " s at high upgrade levels (baseValue + flatIncrease / "
                                 "(1 - increaseCurve)); it must stay at least " +
                                 Number(kMinimumDuration) + " s");
    return bp;
}

void ReadLevels(ConfigReader& reader, const json& root, const std::string& assetsDir, GameConfig& config) {
    const json* list = reader.Array(root, "", "levels", 1);
    if (!list) return;
    std::unordered_map<std::string, size_t> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string path = ConfigReader::Path("levels", i);
        const json& entry = (*list)[i];
        if (!entry.is_object()) {
            reader.Problem(path, "must be an object with name, id, goal and file");
            continue;
        }
        Level level;
        auto name = reader.Text(entry, path, "name");
        auto id = reader.Text(entry, path, "id");
        auto goal = reader.Int(entry, path, "goal", 1, kInt32Max, "a positive whole number");
        auto file = reader.Text(entry, path, "file");
        if (id) {
            // emplace leaves an existing entry alone, so each repeat is reported against the first
            // use: for the ids a, b, a, a both messages name levels[0].
            auto [it, fresh] = seen.emplace(*id, i);
            if (!fresh)
                reader.Problem(ConfigReader::Path(path, "id"), "\"" + *id + "\" is already the id of " +
                                                                   ConfigReader::Path("levels", it->second));
            if (i == 0 && *id != "uk")
                reader.Problem(ConfigReader::Path(path, "id"),
                               "must be \"uk\": a fresh start plays that area first (found \"" + *id + "\")");
        }
        if (file) {
            const std::filesystem::path relative(*file);
            if (relative.is_absolute()) {
                reader.Problem(ConfigReader::Path(path, "file"),
                               "must be relative to the assets folder (found \"" + *file + "\")");
            } else {
                const std::string full = (std::filesystem::path(assetsDir) / relative).string();
                if (!engine::files::Exists(full) || engine::files::IsDirectory(full))
                    reader.Problem(ConfigReader::Path(path, "file"),
                                   "names a level file that does not exist: " + full);
            }
        }
        // An entry with faults is still added, with the fields that could not be read left as they
        // were; the noted problems make ParseGameConfig throw before anyone receives it.
        if (name) level.name = *name;
        if (id) level.id = *id;
        if (goal) level.goal = *goal;
        if (file) level.file = *file;
        config.levels.push_back(std::move(level));
    }
}

}  // namespace

// The pointer leads into the levels vector, so it holds only while this config lives and the
// vector is not changed.
const Level* GameConfig::FindLevel(std::string_view id) const {
    for (const Level& level : levels)
        if (level.id == id) return &level;
    return nullptr;
}

std::string GameConfigPath(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "config" / "game_config.json").string();
}

GameConfig ParseGameConfig(std::string_view text, const std::string& sourceName,
                           const std::string& assetsDir) {
    ConfigReader reader(sourceName);
    json root;
    bool tooDeep = false;
    try {
        // The tuning is a few levels deep; anything deeper is damage, and is dropped while parsing so
        // that nothing later walks a deep tree.
        root = json::parse(text, [&tooDeep](int depth, json::parse_event_t, json&) {
            // Returning false discards the value but parsing goes on, so the flag carries the
            // finding out of the callback. Depth 16 passes, 17 sets it.
            if (depth <= kMaxConfigDepth) return true;
            tooDeep = true;
            return false;
        });
    } catch (const json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
        std::string what = e.what();
        // rfind from position 0 matches only at the very start, so a message without the tag stays
        // whole.
        if (size_t close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        throw std::runtime_error(sourceName + ": not valid JSON: " + what);
    }
    // Tested before root is used, since a discarded part means it no longer holds the whole
    // document.
    if (tooDeep)
        throw std::runtime_error(sourceName + ": nested deeper than " + std::to_string(kMaxConfigDepth) + " levels");
    if (!root.is_object()) throw std::runtime_error(sourceName + ": the top level must be an object");

    GameConfig config;
    // A failed read leaves the default in place and goes on, so later sections can add their
    // problems too.
    if (auto v = reader.Int(root, "", "matureAge", 1, 100, "a whole number from 1 to 100"))
        config.matureAge = *v;
    config.agingSpeed = ReadBalance(reader, root, "agingSpeed");
    config.matingSpeed = ReadBalance(reader, root, "matingSpeed");
    if (auto v = reader.Number(root, "", "pathingFailDuration", 0, 1e6, true, "a positive number of seconds"))
        config.pathingFailDuration = *v;
    ReadLevels(reader, root, assetsDir, config);
    // Must follow the last section read, or problems noted later would go unreported.
    reader.ThrowIfProblems();
    return config;
}

GameConfig LoadGameConfig(const std::string& path, const std::string& assetsDir) {
    if (!engine::files::Exists(path)) throw std::runtime_error(path + ": file not found");
    if (engine::files::IsDirectory(path)) throw std::runtime_error(path + ": is a folder, not a file");
    std::optional<std::string> text = engine::files::ReadAll(path);
    if (!text) throw std::runtime_error(path + ": cannot be read");
    return ParseGameConfig(*text, path, assetsDir);
}

// For "assets/config/game_config.json" the first parent is "assets/config" and the second
// "assets". A bare file name gives an empty folder, so level files are then looked up from the
// working directory.
GameConfig LoadGameConfig(const std::string& path) {
    return LoadGameConfig(path, std::filesystem::path(path).parent_path().parent_path().string());
}

}  // namespace game
