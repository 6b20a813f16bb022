// A/B variables: waiting reads, defaults, the debug marker files, and the object switch.

#include "framework/ab_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "framework/ab_enable_object.h"
#include "services/local_remote_config_service.h"
#include "support/manual_remote_config.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {

using testing::ManualRemoteConfig;

/// Writes each value it receives into a shared list, tagged.
ABManager::ValueCallback Into(std::vector<std::string>& out, std::string tag) {
    // The vector is held by reference and the tag by copy, so the vector must outlive each read
    // that may still be answered.
    return [&out, tag](const RemoteValue& v) { out.push_back(tag + "=" + v.ToString()); };
}

// Three reads are queued before the fetch ends and one is made after it. Pushing the answers into
// one vector lets a single comparison check both their values and their order.
TEST(ABManagerTest, ReadsWaitForTheFetchInRequestOrderThenAnswerAtOnce) {
    engine::LogCapture capture;
    ManualRemoteConfig remote;
    remote.remote = RemoteValues{{"features", "NewMechanic"}, {"adDelay", RemoteValue(30.0)}};
    ABManager ab(remote);
    std::vector<std::string> got;
    ab.GetValue("features", Into(got, "a"), "");  // before Construct: starts the fetch itself
    EXPECT_TRUE(ab.loading());
    ab.Construct("Debug");
    // The early read has already started the fetch, so Construct must join it and not start a
    // second one.
    EXPECT_EQ(remote.fetches, 1) << "one fetch per run";
    EXPECT_EQ(remote.defaults, ABManager::DefaultValues());
    EXPECT_EQ(remote.defaults.begin()->first, "adDelay");
    EXPECT_EQ(*remote.defaults.Find("adDelay"), RemoteValue(60));
    // The fallback 60 differs from the fetched 30, so "b=30" proves that the fetched value wins.
    // The key "missing" has no fetched value and gets the caller's own default, true.
    ab.GetValue("adDelay", Into(got, "b"), 60.0f);
    ab.GetValue("missing", Into(got, "c"), true);
    EXPECT_TRUE(got.empty());

    remote.Complete();
    EXPECT_TRUE(ab.loaded());
    EXPECT_FALSE(ab.loading());
    EXPECT_EQ(got, (std::vector<std::string>{"a=NewMechanic", "b=30", "c=true"}));
    ab.GetValue("features", Into(got, "d"), "");
    EXPECT_EQ(got.back(), "d=NewMechanic") << "answered inside the call once loaded";
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "adDelay : 30 - double"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "features : NewMechanic - text"));

    // A second Construct after loading must not fetch again, so the count stays at one.
    ab.Construct("again");
    EXPECT_EQ(remote.fetches, 1);
}

TEST(ABManagerTest, MarkerFilesForceTheFeatureText) {
    struct Case {
        bool debugMarker, disabledMarker;
        const char* expected;
    };
    // Each row pairs the marker files present with the text a reader must get. With no marker the
    // fetched "Remote" passes through, with the debug marker the text given to Construct replaces
    // it, and with both markers the disabled one wins.
    const Case cases[] = {
        {false, false, "Remote"},
        {true, false, "NewMechanic"},
        {false, true, ""},
        {true, true, ""},
    };
    for (const Case& c : cases) {
        // A new directory for each row keeps one row's markers from leaking into the next. It must
        // exist before the markers are written, because the marker paths point into it.
        testing::ScratchDataDir data;
        if (c.debugMarker) engine::files::WriteAtomic(ABManager::DebugMarkerPath(), "");
        if (c.disabledMarker) engine::files::WriteAtomic(ABManager::DebugDisabledMarkerPath(), "");
        EXPECT_EQ(ABManager::DebugMarkerPath(), data.File("ABTESTDEBUG"));
        ManualRemoteConfig remote;
        remote.remote = RemoteValues{{"features", "Remote"}};
        ABManager ab(remote);
        ab.Construct("NewMechanic");
        std::vector<std::string> got;
        ab.GetValue("features", Into(got, "f"), "");
        remote.Complete();
        EXPECT_EQ(got, std::vector<std::string>{std::string("f=") + c.expected})
            << "debug " << c.debugMarker << " disabled " << c.disabledMarker;
    }
}

TEST(ABManagerTest, AThrowingReaderDoesNotKeepTheOthersWaiting) {
    engine::LogCapture capture;
    ManualRemoteConfig remote;
    ABManager ab(remote);
    ab.Construct("");
    std::vector<std::string> got;
    // The throwing reader is queued first on purpose: the second one gets its answer only if the
    // exception is caught around the single reader and not around the whole queue.
    ab.GetValue(
        "features", [](const RemoteValue&) { throw std::runtime_error("reader broke"); }, "");
    ab.GetValue("features", Into(got, "f"), "");
    remote.Complete();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "reader broke"), 1);
    EXPECT_EQ(got, std::vector<std::string>{"f="});
}

// The service outlives the manager here, so Complete runs with the manager already destroyed. It
// must neither reach into that manager nor call the reader that was still waiting.
TEST(ABManagerTest, AFetchEndingAfterTheManagerIsGoneIsIgnored) {
    ManualRemoteConfig remote;
    {
        ABManager ab(remote);
        ab.Construct("");
        ab.GetValue(
            "features", [](const RemoteValue&) { FAIL() << "the reader went with the manager"; }, "");
    }
    remote.Complete();
}

/// The manager over the local service and a real file, stepped by the loop.
class ABManagerWithLocalConfigTest : public ::testing::Test {
protected:
    engine::EngineLoop loop;
    testing::ScratchDataDir data;

    /// The features text and adDelay the game would see with this remote_config.json (none if null).
    std::pair<RemoteValue, RemoteValue> Read(const char* fileText) {
        // The directory is shared by all Read calls of one test, so a null text has to remove the
        // file that an earlier call may have left.
        if (fileText)
            engine::files::WriteAtomic(data.File("remote_config.json"), fileText);
        else
            engine::files::RemoveAll(data.File("remote_config.json"));
        // A manager fetches once and then keeps its values, so each Read builds a new service and
        // manager after the file is in place.
        LocalRemoteConfigService remote(loop);
        ABManager ab(remote);
        ab.Construct("");
        // The "unset" start value shows up in the result if a callback never ran. Both callbacks
        // write to these locals by reference, so they have to run before Read returns, which the
        // loop run below sees to.
        RemoteValue features("unset"), adDelay("unset");
        ab.GetValue(
            "features", [&](const RemoteValue& v) { features = v; }, "");
        ab.GetValue(
            "adDelay", [&](const RemoteValue& v) { adDelay = v; }, 60.0f);
        loop.Run(LocalRemoteConfigService::kFetchFrames);
        EXPECT_TRUE(ab.loaded());
        return {features, adDelay};
    }
};

TEST_F(ABManagerWithLocalConfigTest, FeatureWordsAreCaseSensitiveSubstrings) {
    // The search does not split the text at commas: "NewMechanic" is found as a plain substring of
    // the whole value.
    EXPECT_TRUE(Read(R"({"features":"a,NewMechanic,b"})").first.Contains("NewMechanic"));
    EXPECT_FALSE(Read(R"({"features":"newmechanic"})").first.Contains("NewMechanic"));
}

TEST_F(ABManagerWithLocalConfigTest, AdDelayFallsBackToSixtyAndBadFilesGiveTheDefaults) {
    auto [features, adDelay] = Read(R"({"features":"x"})");
    // NumberOr(-1) would give -1 for a value that is not a number, so 60 also proves that the
    // fallback arrived as a number.
    EXPECT_EQ(adDelay.NumberOr(-1), 60.0);
    EXPECT_EQ(Read(R"({"adDelay": 12.5})").second.NumberOr(-1), 12.5);
    engine::LogCapture capture;
    // One value of the wrong type spoils the whole file: features is a number here, so the valid
    // adDelay of 1 is dropped too and reads as 60. The warning is logged once, not once per key.
    auto bad = Read(R"({"features": 3, "adDelay": 1})");
    EXPECT_EQ(*bad.first.text(), "");
    EXPECT_EQ(bad.second.NumberOr(-1), 60.0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "remote_config.json"), 1);
    EXPECT_EQ(Read(nullptr).second.NumberOr(-1), 60.0) << "no file: the defaults";
}

TEST_F(ABManagerWithLocalConfigTest, EnableObjectFollowsItsVariable) {
    struct Case {
        const char* key;
        const char* shouldContain;
        bool invert;
        bool active;
    };
    // The rows run against the text "xNewMechanic". "New" is found, so the object is active, or
    // inactive when inverted; "new" differs in case and is not found; "Other" is not found either,
    // but invert turns that into active.
    const Case cases[] = {
        {"features", "", false, true},  // an empty search text is in every text
        {"features", "", true, false},
        {"features", "New", false, true},
        {"features", "New", true, false},
        {"features", "new", false, false},
        {"features", "Other", true, true},
        {"skin", "", false, false},  // missing: the default false is not text and matches nothing
        {"skin", "", true, true},
    };
    engine::files::WriteAtomic(data.File("remote_config.json"), R"({"features":"xNewMechanic"})");
    LocalRemoteConfigService remote(loop);
    ABManager ab(remote);
    ab.Construct("");
    std::vector<ABEnableObject*> switches;
    for (const Case& c : cases) {
        auto* s = engine::GameObject::Create(c.key)->AddComponent<ABEnableObject>();
        s->key = c.key;
        s->valueShouldContain = c.shouldContain;
        s->invert = c.invert;
        s->Construct(ab);
        switches.push_back(s);
    }
    // This switch is destroyed while its read still waits. Nothing is asserted about it: the check
    // is that delivering the values does not touch the destroyed component.
    auto* gone = engine::GameObject::Create("gone")->AddComponent<ABEnableObject>();
    gone->key = "features";
    gone->Construct(ab);
    engine::Destroy(&gone->gameObject());  // destroyed before the values arrive
    loop.Run(LocalRemoteConfigService::kFetchFrames);
    ASSERT_TRUE(ab.loaded());
    // The switches were pushed in table order, so index i names the same row in both lists.
    for (size_t i = 0; i < switches.size(); ++i)
        EXPECT_EQ(switches[i]->gameObject().activeSelf(), cases[i].active)
            << cases[i].key << " contains '" << cases[i].shouldContain << "' invert " << cases[i].invert;
}

}  // namespace
}  // namespace game
