// The tuning file: the committed one loads as tuned, and every kind of broken file is refused with a
// message that names the file and the key to fix.

#include "economy/game_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "economy/assets_dir.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Loads tuning files through LoadGameConfig and checks either the values read or the text of the
// exception thrown. One test reads the committed file under this assets folder and compares it
// with the level index. The others write their own file into a scratch folder: most start from a
// copy of a valid JSON document, damage it, and look for the path, the key and the reason in the
// message. The last test covers FindAssetsDir, which picks the assets folder from the environment
// variable, the executable's place or the source tree.
const std::string kAssets = std::string(TN_SOURCE_DIR) + "/assets";

// An output stream does not create folders, so the parent is made first. The stream is a temporary
// that closes at the end of its statement, which puts the text on disk before a loader opens the
// file. An existing file is overwritten.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

/// A throw-away assets folder with three level files and a valid tuning file to break.
class GameConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader refuses a level whose file does not exist, so each level named below needs
        // one. An empty JSON object is enough for it.
        for (const char* id : {"uk", "ie", "fr"})
            Write(root / "levels" / (std::string(id) + ".json"), "{}\n");
        // This document has to pass every rule, so that a broken copy fails only for the change
        // made to it. Its durations stay positive however high the level: 7 - 0.7 / (1 - 0.8) =
        // 3.5 s for aging and 6 - 0.6 / (1 - 0.8) = 3 s for mating.
        valid = json::parse(R"({
          "matureAge": 3,
          "agingSpeed": { "baseValue": 7, "flatIncrease": -0.7, "increaseCurve": 0.8 },
          "matingSpeed": { "baseValue": 6, "flatIncrease": -0.6, "increaseCurve": 0.8 },
          "pathingFailDuration": 8,
          "levels": [
            { "name": "United Kingdom", "id": "uk", "goal": 100, "file": "levels/uk.json" },
            { "name": "Ireland", "id": "ie", "goal": 250, "file": "levels/ie.json" },
            { "name": "France", "id": "fr", "goal": 1000, "file": "levels/fr.json" }
          ]
        })");
        // The file goes into a config folder beside levels, as in the real assets. Most tests load
        // it without naming an assets folder, and the level files must still be found.
        path = (root / "config" / "game_config.json").string();
    }

    /// The message LoadGameConfig throws for this file text, or "" when it loads.
    std::string ErrorFor(const std::string& text) {
        Write(path, text);
        try {
            // Only a std::runtime_error becomes a message. An exception of another kind leaves
            // this method and fails the test.
            LoadGameConfig(path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    // Declared before root, which is initialised from it: members are set up in the order of their
    // declaration.
    testing::ScratchFolder scratch_{"game_config"};
    const fs::path root = scratch_.path();
    json valid;
    std::string path;
};

TEST(GameConfigTest, CommittedTuningLoadsWithTheLevelsOfTheLevelIndex) {
    const GameConfig config = LoadGameConfig(GameConfigPath(kAssets), kAssets);
    EXPECT_EQ(config.matureAge, 3);
    EXPECT_FLOAT_EQ(config.matingSpeed.baseValue, 6.0f);
    EXPECT_FLOAT_EQ(config.matingSpeed.flatIncrease, -0.6f);
    EXPECT_FLOAT_EQ(config.matingSpeed.increaseCurve, 0.8f);
    EXPECT_FLOAT_EQ(config.agingSpeed.baseValue, 7.0f);
    EXPECT_DOUBLE_EQ(config.pathingFailDuration, 8.0);
    ASSERT_FALSE(config.levels.empty());
    EXPECT_EQ(config.levels[0].id, "uk");
    EXPECT_EQ(config.levels[0].name, "United Kingdom");
    EXPECT_EQ(config.levels[0].goal, 100);
    EXPECT_EQ(config.levels[0].file, "levels/uk.json");

    // Same areas, order and names as the outline index the map tool writes.
    std::ifstream indexFile(kAssets + "/levels/index.json");
    const json index = json::parse(indexFile);
    // A fatal check, since the loop below uses one index for both lists.
    ASSERT_EQ(config.levels.size(), index.size());
    for (size_t i = 0; i < index.size(); ++i) {
        EXPECT_EQ(config.levels[i].id, index[i]["id"].get<std::string>()) << i;
        EXPECT_EQ(config.levels[i].name, index[i]["name"].get<std::string>()) << i;
        // The index gives file names relative to the levels folder, the tuning file relative to
        // the assets folder, hence the added prefix.
        EXPECT_EQ(config.levels[i].file, "levels/" + index[i]["file"].get<std::string>()) << i;
    }
    // The result points into the config's own list, so it is valid only while that config lives
    // and its list is unchanged. An unknown id gives null.
    EXPECT_EQ(config.FindLevel("fr"), &config.levels[2]);
    EXPECT_EQ(config.FindLevel("xx"), nullptr);
}

TEST_F(GameConfigFileTest, ValidFileLoadsAndExtraKeysAreIgnored) {
    json withExtras = valid;
    // Unknown keys are tried at the top level and, below, inside a level entry; neither may cause
    // an error or disturb the values around it.
    withExtras["hazards"] = {{"delay", 90}};  // a later section
    withExtras["levels"][1]["camera"] = "wide";
    Write(path, withExtras.dump(2));
    const GameConfig config = LoadGameConfig(path);
    EXPECT_EQ(config.matureAge, 3);
    EXPECT_FLOAT_EQ(config.agingSpeed.flatIncrease, -0.7f);
    ASSERT_EQ(config.levels.size(), 3u);
    EXPECT_EQ(config.levels[1].name, "Ireland");
    EXPECT_EQ(config.levels[2].goal, 1000);
}

TEST_F(GameConfigFileTest, BrokenFilesNameTheFileAndTheKey) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        const char* expected;  // after "<path>: "
    };
    // The last two cases concern the limit of a duration. Each level's change is the previous one
    // times the curve, so the changes add up to flatIncrease / (1 - increaseCurve). With -2 and
    // 0.8 that is -10, and 6 falls to -4. With a curve of 1 the changes never shrink: 7 s losing
    // 0.7 s each time is below 0 after eleven steps. The goal of 3,000,000,000 is a whole number
    // but exceeds the int32_t limit of 2,147,483,647.
    const Case cases[] = {
        {"missing key", [](json& j) { j.erase("matureAge"); }, "matureAge is missing"},
        {"missing nested key", [](json& j) { j["matingSpeed"].erase("increaseCurve"); },
         "matingSpeed.increaseCurve is missing"},
        {"wrong type", [](json& j) { j["matingSpeed"]["baseValue"] = "six"; },
         "matingSpeed.baseValue must be a number of seconds of at least 0.1 (found \"six\")"},
        {"section of the wrong type", [](json& j) { j["agingSpeed"] = 7; }, "agingSpeed must be an object"},
        {"negative goal", [](json& j) { j["levels"][2]["goal"] = -5; },
         "levels[2].goal must be a positive whole number (found -5)"},
        {"fractional goal", [](json& j) { j["levels"][1]["goal"] = 2.5; },
         "levels[1].goal must be a positive whole number"},
        {"goal beyond 32 bits", [](json& j) { j["levels"][1]["goal"] = 3000000000LL; },
         "levels[1].goal must be a positive whole number"},
        {"duplicate id", [](json& j) { j["levels"][2]["id"] = "ie"; },
         "levels[2].id \"ie\" is already the id of levels[1]"},
        {"first area not uk", [](json& j) { std::swap(j["levels"][0], j["levels"][1]); },
         "levels[0].id must be \"uk\""},
        {"missing level file", [](json& j) { j["levels"][0]["file"] = "levels/xx.json"; },
         "levels[0].file names a level file that does not exist"},
        {"absolute level file", [](json& j) { j["levels"][0]["file"] = "/etc/passwd"; },
         "levels[0].file must be relative to the assets folder"},
        {"empty name", [](json& j) { j["levels"][1]["name"] = ""; },
         "levels[1].name must be a text that is not empty"},
        {"level not an object", [](json& j) { j["levels"][1] = "ie"; }, "levels[1] must be an object"},
        {"no levels", [](json& j) { j["levels"] = json::array(); },
         "levels must be a list of at least 1 entry"},
        {"mature age out of range", [](json& j) { j["matureAge"] = 0; },
         "matureAge must be a whole number from 1 to 100 (found 0)"},
        {"zero path timeout", [](json& j) { j["pathingFailDuration"] = 0; },
         "pathingFailDuration must be a positive number of seconds"},
        {"duration that goes negative", [](json& j) { j["matingSpeed"]["flatIncrease"] = -2; },
         "matingSpeed falls to -4 s at high upgrade levels"},
        {"curve that never converges", [](json& j) { j["agingSpeed"]["increaseCurve"] = 1; },
         "agingSpeed falls below 0 at high upgrade levels"},
    };
    for (const Case& c : cases) {
        // Each case damages a new copy, so faults do not build up from one case to the next.
        json broken = valid;
        c.breakIt(broken);
        const std::string message = ErrorFor(broken.dump(2));
        // The text is searched for, not compared whole, because some expected texts stop before
        // the "found" part. A file that loads by mistake gives an empty message and fails here
        // too.
        EXPECT_NE(message.find(path + ": " + c.expected), std::string::npos)
            << c.what << "\n  got: " << message << "\n  want: " << c.expected;
    }
}

TEST_F(GameConfigFileTest, HostileTextIsRefusedBrieflyWithTheFileName) {
    json wide = valid;
    wide["matureAge"] = json::array();
    // Written out, this list is over half a million characters long, which the message must not
    // repeat in full.
    for (int i = 0; i < 100000; ++i) wide["matureAge"].push_back(i);
    std::string deep = valid.dump();
    // The text ends with the closing brace of the top object. Inserting just before it adds one
    // more key and leaves the brackets balanced, so the depth is the only thing wrong.
    deep.insert(deep.size() - 1, ",\"junk\":" + std::string(60000, '[') + std::string(60000, ']'));
    std::string overflow = valid.dump();
    // A double reaches about 1.8e308, so 1e400 follows the JSON grammar but cannot be stored.
    overflow.insert(overflow.size() - 1, ",\"junk\":1e400");
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // after "<path>: "
    };
    const Case cases[] = {
        {"nested 60,000 levels", deep, "nested deeper than 16 levels"},
        {"a number beyond double", overflow, "not valid JSON"},
        {"a huge value where a number belongs", wide.dump(), "matureAge must be a whole number from 1 to 100 (found [0,1,2,"},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorFor(c.text);
        EXPECT_NE(message.find(path + ": " + c.expected), std::string::npos)
            << c.what << "\n  got: " << message.substr(0, 300);
        // The JSON library starts its own messages with this tag; the reader of the error should
        // get the loader's wording only.
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << c.what << ": " << message.substr(0, 300);
        // The limit includes the path, so the found value has to be cut short.
        EXPECT_LT(message.size(), 400u) << c.what;
    }
}

TEST_F(GameConfigFileTest, EveryProblemIsReportedAtOnce) {
    json broken = valid;
    // The three faults lie in different places: a missing key, a bad number and a missing file.
    // The loader must go on after the first one to find the rest.
    broken.erase("matureAge");
    broken["levels"][1]["goal"] = 0;
    broken["levels"][2]["file"] = "levels/none.json";
    const std::string message = ErrorFor(broken.dump());
    EXPECT_NE(message.find(path + ": matureAge is missing"), std::string::npos) << message;
    // Each problem has a line of its own that repeats the path. The line break in the searched
    // text checks this for the second and third.
    EXPECT_NE(message.find("\n" + path + ": levels[1].goal must be"), std::string::npos) << message;
    EXPECT_NE(message.find("\n" + path + ": levels[2].file names"), std::string::npos) << message;
}

TEST_F(GameConfigFileTest, UnreadableFilesNameThePath) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text. The stray word is on the second line of the file, and the
    // message must give that line.
    EXPECT_EQ(
        ErrorFor("{ \"matureAge\": 3,\n  nope }").rfind(path + ": not valid JSON: parse error at line 2", 0),
        0u);
    EXPECT_EQ(ErrorFor("").rfind(path + ": not valid JSON", 0), 0u);
    // Valid JSON of the wrong kind gets its own message, and it is the whole message.
    EXPECT_EQ(ErrorFor("[1, 2]"), path + ": the top level must be an object");

    const std::string missing = (root / "config" / "nothing.json").string();
    try {
        LoadGameConfig(missing);
        // Without this line a load that succeeds would pass the test unnoticed.
        FAIL() << "a missing file loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": file not found");
    }
    // A path that exists but cannot be read as a file must end in the same kind of exception as a
    // missing one.
    EXPECT_THROW(LoadGameConfig(root.string()), std::runtime_error);  // a folder
}

TEST_F(GameConfigFileTest, AssetsFolderSearchOrder) {
    const std::string exeDir = (root / "bin").string();
    const std::string other = (root / "src").string();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "src" / "assets");
    // No variable, no assets folder beside bin and no source folder given: nothing is left to try,
    // so the search throws.
    EXPECT_THROW(FindAssetsDir(nullptr, exeDir, ""), std::runtime_error);
    // Source tree as the last resort; the executable's ../assets wins once it exists; the variable beats
    // both.
    EXPECT_EQ(FindAssetsDir(nullptr, exeDir, other), (root / "src" / "assets").string());
    // The folders are created one at a time, so each step adds a candidate that ranks higher than
    // the one found before.
    fs::create_directories(root / "assets");
    EXPECT_EQ(FindAssetsDir(nullptr, exeDir, other), (root / "assets").string());
    EXPECT_EQ(FindAssetsDir(kAssets.c_str(), exeDir, other), kAssets);
    EXPECT_EQ(FindAssetsDir("", exeDir, other), (root / "assets").string());  // empty means unset

    try {
        // A variable that names a missing folder is an error. The search does not fall back to
        // root/assets, although that exists by now and would be found without the variable.
        FindAssetsDir((root / "none").c_str(), exeDir, other);
        FAIL() << "a missing TN_ASSETS_DIR was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(
            std::string(e.what()).find("TN_ASSETS_DIR=" + (root / "none").string() + " is not a folder"),
            std::string::npos);
    }
    try {
        // Neither x nor y exists. The message must still name the place that was tried, with the
        // step up from y already worked out to x/assets.
        FindAssetsDir(nullptr, (root / "x" / "y").string(), "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((root / "x" / "assets").string()), std::string::npos)
            << e.what();
    }

    // The real search reads the variable.
    const char* saved = std::getenv("TN_ASSETS_DIR");
    // The text is copied because changing the variable may invalidate the pointer from getenv.
    // After that the pointer serves only to tell whether the variable was set.
    const std::string keep = saved ? saved : "";
    ::setenv("TN_ASSETS_DIR", other.c_str(), 1);
    // The folder comes back exactly as given: the variable names the assets folder itself, while
    // the source folder passed above has "assets" added to it.
    EXPECT_EQ(FindAssetsDir(), other);
    // The environment belongs to the whole process, so the old state is put back for the tests
    // that follow. A variable that was unset is removed, not left empty.
    if (saved)
        ::setenv("TN_ASSETS_DIR", keep.c_str(), 1);
    else
        ::unsetenv("TN_ASSETS_DIR");
}

}  // namespace
}  // namespace game
