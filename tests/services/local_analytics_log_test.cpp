// The local analytics log: one whole JSON line per event, appended to analytics.jsonl.

#include "services/local_analytics_log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

// Writes events through the analytics log and reads the file back as JSON, checking that each
// event is one complete line with the right fields and frame. A missing file reads as no lines,
// while a torn or split line makes the parser throw and so fails the test. The engine loop
// supplies the frame numbers, and a scratch folder keeps the files of each test apart.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::string text = engine::files::ReadAll(path).value_or("");
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the file ends with a whole line";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(LocalAnalyticsLogTest, AppendsOneJsonLinePerEventToTheDataFolder) {
    engine::EngineLoop loop;
    testing::ScratchDataDir data;
    engine::files::WriteAtomic(data.File("analytics.jsonl"), "{\"event\":\"earlier run\"}\n");
    LocalAnalyticsLog analytics;
    analytics.Initialize();
    // The frame is stamped when the event is logged: 3 here, then 3 + 2 = 5 for the completion.
    loop.Run(3);
    analytics.OnLevelStart("0 uk", "");
    loop.Run(2);
    analytics.OnLevelComplete("0 uk", "", -1);

    std::vector<nlohmann::json> lines = ReadLines(data.File("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u) << "appended, never replaced";
    EXPECT_EQ(lines[1]["event"], "levelStart");
    EXPECT_EQ(lines[1]["level"], "0 uk");
    EXPECT_EQ(lines[1]["subLevel"], "");
    EXPECT_EQ(lines[1]["frame"], 3);
    // A start has no score key at all, whereas a completion writes even -1 as it is.
    EXPECT_FALSE(lines[1].contains("score"));
    EXPECT_EQ(lines[2]["event"], "levelComplete");
    EXPECT_EQ(lines[2]["score"], -1);
    EXPECT_EQ(lines[2]["frame"], 5);
}

TEST(LocalAnalyticsLogTest, OddTextStaysOnOneLine) {
    engine::EngineLoop loop;
    testing::ScratchDataDir data;
    LocalAnalyticsLog analytics(data.File("sub/folder/events.jsonl"));  // folders are made as needed
    // A raw newline would split the event in two, so it must be escaped. The byte 0xff is not
    // valid UTF-8, which the JSON library's default dump rejects with an exception; the event must
    // be written all the same.
    analytics.OnLevelStart("1 \"new\nzealand\"", std::string("bad \xff utf8"));
    std::vector<nlohmann::json> lines = ReadLines(data.File("sub/folder/events.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], "1 \"new\nzealand\"");
    // Only the text before the bad byte is checked, leaving open what takes its place.
    EXPECT_EQ(lines[0]["subLevel"].get<std::string>().substr(0, 4), "bad ");
}

TEST(LocalAnalyticsLogTest, AFileThatCannotBeWrittenWarnsAndTheGameGoesOn) {
    engine::EngineLoop loop;
    testing::ScratchDataDir data;
    engine::files::CreateDirectories(data.File("analytics.jsonl"));  // a folder where the file should be
    LocalAnalyticsLog analytics;
    // The capture must exist before the event, as the single warning naming the path is the only
    // trace of the failed write.
    engine::LogCapture capture;
    EXPECT_NO_THROW(analytics.OnLevelStart("0 uk", ""));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, data.File("analytics.jsonl")), 1);
}

}  // namespace
}  // namespace game
