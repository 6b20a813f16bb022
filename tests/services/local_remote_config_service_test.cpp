// The local remote-config service: parsing and checking the file, the simulated fetch, one callback.

#include "services/local_remote_config_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

// The defaults also fix types. A file key found here must match its type, so "adDelay" must be a
// number and "features" must be text. A key not listed, such as "skin", may hold any scalar.
const RemoteValues kDefaults{{"adDelay", RemoteValue(60)}, {"features", ""}};

TEST(RemoteConfigParseTest, AcceptsFlatObjectsOfScalars) {
    std::string error;
    auto values = LocalRemoteConfigService::Parse(
        R"({"features":"NewMechanic","adDelay":45,"skin":"b","on":true,"half":0.5,"features":"Last"})",
        kDefaults, error);
    ASSERT_TRUE(values) << error;
    // The text has six members but "features" comes twice, so five keys remain.
    EXPECT_EQ(values->size(), 5u);
    EXPECT_EQ(*values->Find("features")->text(), "Last") << "a repeated key: the last one counts";
    EXPECT_EQ(values->Find("adDelay")->type(), RemoteValue::Type::Double) << "remote numbers are doubles";
    EXPECT_EQ(values->Find("adDelay")->number(), 45.0);
    EXPECT_EQ(values->Find("on")->boolean(), true);
    EXPECT_EQ(values->Find("half")->number(), 0.5);
    // An object without keys is a valid file that overrides nothing. The next line adds that white
    // space around the tokens and a negative number are accepted too.
    EXPECT_TRUE(LocalRemoteConfigService::Parse("{}", kDefaults, error));
    EXPECT_TRUE(LocalRemoteConfigService::Parse(" \n{ \"adDelay\" : -1 }\n", kDefaults, error));
}

TEST(RemoteConfigParseTest, RefusesBadFilesWithAReason) {
    struct Case {
        std::string text;
        // Matched as a part of the error text, so the message may say more than this.
        std::string reason;
    };
    // The cases follow the order of the checks: first the syntax, then the outermost value, then
    // each key. The 100000 nested brackets are balanced and so valid JSON. They must be refused
    // for their outermost kind, without the depth exhausting the stack.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"adDelay\": 30", "not valid JSON"},
        {"{\"a\":1} extra", "not valid JSON"},
        {std::string(16, '\0'), "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"features\"", "not a JSON object"},
        {"null", "not a JSON object"},
        {std::string(100000, '[') + std::string(100000, ']'), "not a JSON object"},
        {"{\"x\": null}", "key 'x' is null"},
        {"{\"x\": [1]}", "key 'x' is an array"},
        {"{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "key 'x' is an array"},
        {"{\"x\": {\"y\": 1}}", "key 'x' is an object"},
        {"{\"features\": 5}", "key 'features' is a number but must be text"},
        {"{\"features\": false}", "key 'features' is true/false but must be text"},
        {"{\"adDelay\": \"60\"}", "key 'adDelay' is text but must be a number"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a reason left by the case before cannot satisfy
        // the check.
        std::string error;
        // The cut to 40 characters keeps the 200000-character inputs out of the failure output.
        EXPECT_FALSE(LocalRemoteConfigService::Parse(c.text, kDefaults, error)) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 40) << " gave: " << error;
    }
}

/// A loop, a data folder and a service whose completions are counted.
class RemoteConfigServiceTest : public ::testing::Test {
protected:
    // Each service is given this loop and is a local of its test, so the loop outlives it.
    engine::EngineLoop loop;
    // Becomes the persistent data folder while the test runs, which is where a service made
    // without a file path looks.
    testing::ScratchDataDir data;
    int completions = 0;

    void Write(const std::string& path, const std::string& text) { engine::files::WriteAtomic(path, text); }
    // Sets the defaults before asking, since they are both the values in force during the fetch
    // and the types the file is checked against. The count adds up over all services of one test.
    void Fetch(LocalRemoteConfigService& service) {
        service.SetDefaultValues(kDefaults);
        service.FetchValues([this] { ++completions; });
    }
};

TEST_F(RemoteConfigServiceTest, ServesTheFileAfterAFewFramesAndCallsBackOnce) {
    const std::string file = data.File("ab.json");
    Write(file, R"({"features":"xNewMechanicx","skin":"dark"})");
    LocalRemoteConfigService service(loop, file);
    Fetch(service);
    // Runs one step fewer than kFetchFrames, so the single step after the loop is the one that
    // must complete the fetch.
    for (int frame = 1; frame < LocalRemoteConfigService::kFetchFrames; ++frame) {
        loop.Step(1 / 60.0f);
        EXPECT_EQ(completions, 0) << "frame " << frame;
        EXPECT_EQ(service.GetValuesDictionary(), kDefaults) << "the defaults are in force while fetching";
    }
    loop.Step(1 / 60.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service.fetching());
    RemoteValues values = service.GetValuesDictionary();
    // Two keys come from the file and "adDelay" from the defaults.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(*values.Find("features")->text(), "xNewMechanicx");
    EXPECT_EQ(*values.Find("adDelay"), RemoteValue(60)) << "a key the file leaves out keeps its default";
    EXPECT_EQ(*values.Find("skin")->text(), "dark");
    loop.Run(10);
    EXPECT_EQ(completions, 1);
}

// A file counts as a whole or not at all: in wrongtype.json "adDelay" is a valid 5, yet the bad
// "features" beside it keeps the default 60 in force.
TEST_F(RemoteConfigServiceTest, AnyFaultLeavesTheDefaultsWithOneWarningNamingTheFile) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file; "/": a folder
    };
    const Case cases[] = {
        {"missing.json", nullptr},
        {"folder.json", "/"},
        {"empty.json", ""},
        {"garbage.json", "{\"features\": \"NewMech"},
        {"array.json", "[\"NewMechanic\"]"},
        {"wrongtype.json", "{\"features\": 1, \"adDelay\": 5}"},
    };
    for (const Case& c : cases) {
        const std::string file = data.File(c.name);
        // The folder takes the file's own path, so the path exists but cannot be read as a file.
        // An empty string is not null and goes on to write an empty file, while null writes
        // nothing.
        if (c.contents && std::string(c.contents) == "/")
            engine::files::CreateDirectories(file);
        else if (c.contents)
            Write(file, c.contents);
        // Opened before the service exists, so a warning from its constructor would count as well.
        engine::LogCapture capture;
        completions = 0;
        LocalRemoteConfigService service(loop, file);
        Fetch(service);
        loop.Run(LocalRemoteConfigService::kFetchFrames + 5);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_EQ(service.GetValuesDictionary(), kDefaults) << c.name;
        // The two counts together say that there is one warning in all and that it contains the
        // path.
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning, file), 1) << c.name;
    }
}

// A missing file is silent only at the default path. The same absence under a path the caller
// named gives a warning, as the missing.json case above shows.
TEST_F(RemoteConfigServiceTest, WithoutAFileOptionReadsTheDataFolderAndMayFindNothing) {
    {
        engine::LogCapture capture;
        LocalRemoteConfigService service(loop);
        EXPECT_EQ(service.path(), data.File("remote_config.json"));
        Fetch(service);
        loop.Run(LocalRemoteConfigService::kFetchFrames);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(service.GetValuesDictionary(), kDefaults);
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << "no remote config is the normal case";
    }
    Write(data.File("remote_config.json"), R"({"adDelay": 12.5})");
    LocalRemoteConfigService service(loop);
    Fetch(service);
    loop.Run(LocalRemoteConfigService::kFetchFrames);
    // One completion from each of the two services, as the count is not reset between them.
    EXPECT_EQ(completions, 2);
    // The default 60 is a whole number, yet a fraction from the file is accepted for it.
    EXPECT_EQ(service.GetValuesDictionary().Find("adDelay")->number(), 12.5);
}

TEST_F(RemoteConfigServiceTest, EveryFetchRequestGetsExactlyOneCallEvenIfOneThrows) {
    engine::LogCapture capture;
    // No path is given, so the default one applies, and with 2 as the last argument the fetch ends
    // on the second step.
    LocalRemoteConfigService service(loop, std::nullopt, 2);
    service.SetDefaultValues(kDefaults);
    int second = 0;
    // Registered first, so that its exception would cost the second request its call if it
    // escaped.
    service.FetchValues([] { throw std::runtime_error("reader broke"); });
    loop.Step(1 / 60.0f);
    service.FetchValues([&] { ++second; });  // joins the fetch under way
    loop.Step(1 / 60.0f);
    // This request was made one step into the fetch and is answered with it, not two steps after
    // its own start.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "reader broke"), 1);
    service.FetchValues([&] { ++second; });  // a new fetch after the first ended
    // The first of the two frames of the new fetch. The five that follow cover the second and
    // leave room for a wrong extra call to show.
    loop.Run(1);
    EXPECT_EQ(second, 1) << "never inside the request, nor before the fetch time";
    loop.Run(5);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace game
