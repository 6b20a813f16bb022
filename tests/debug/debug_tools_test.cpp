// The debug tools: keys become the frame's one operation, the options page's entries do what they say
// (money, speed, the A/B switch, the resets), and the frame rate is the mean of 20 frames.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "debug/debug_key_source.h"
#include "debug/debug_options.h"
#include "debug/money_cheater.h"
#include "debug/show_fps.h"
#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/files.h"
#include "engine/ui/options_panel.h"
#include "framework/ab_manager.h"
#include "framework/save_system.h"
#include "framework/saved_value.h"
#include "framework/time_manager.h"

namespace game {
namespace {
using engine::Key;
using Op = DebugService::DebugOp;

// Drives the debug keys and the options page on top of the services of EconomyTest. For keys, a
// KeyScript is consulted before each frame, DebugKeySource turns what is pressed into an operation
// on the debug stream, and a subscription collects it in a list the tests compare. For the page,
// tests call the entries of DebugOptions::Current() directly and read the effect in the money, the
// time scale, the log or the files. DebugOptions is shared through static calls, so it is reset
// before and after each test. Time scale is read only after a frame has run.
class DebugToolsTest : public testing::EconomyTest {
protected:
    DebugToolsTest() {
        DebugOptions::ResetForTests();
        // This must come before the subscription and the key source, as both use the debug
        // service, which is null until the services are made.
        MakeServices();
        subscription = debug->debugStream().Subscribe([this](const Op& op) { ops.push_back(op); });
        engine::GameObject* object = engine::GameObject::Create("Debug");
        keys = object->AddComponent<DebugKeySource>();
        keys->Construct(*debug);
    }
    ~DebugToolsTest() override {
        // The callback writes to this object's list. Members of this class are destroyed before
        // the base class releases the debug service, so the subscription has to end first.
        subscription->Dispose();
        DebugOptions::ResetForTests();
    }

    /// Runs `frames` frames, each preceded by the script's key events for the run time reached.
    void Run(KeyScript& script, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The script gets the time at which the frame starts, so the first frame of a test
            // sees run time 0 and the next 0.1.
            script.BeforeFrame(elapsed);
            loop.Step(kDt);
            elapsed += kDt;
        }
    }

    // Run time at the start of the next frame. It carries on from one Run to the next within a
    // test, so script times count from the start of the test.
    double elapsed = 0;
    std::vector<Op> ops;
    engine::DisposablePtr subscription;
    DebugKeySource* keys = nullptr;
};

TEST_F(DebugToolsTest, EachFrameGivesTheFirstBoundKeyInTableOrder) {
    struct Case {
        std::vector<Key> sameFrame;
        Op expected;
    };
    // The pairs list the losing key first, to show that the order of pressing does not matter: J
    // with R gives Reload, V with C gives SmallCash. An unbound key such as Q does not block the
    // bound one beside it.
    const std::vector<Case> cases = {
        {{Key::R}, Op::Reload},         {{Key::N}, Op::NextLevel},     {{Key::P}, Op::PreviousLevel},
        {{Key::C}, Op::SmallCash},      {{Key::B}, Op::BigCash},       {{Key::V}, Op::CompleteLevel},
        {{Key::J}, Op::Reset},          {{Key::J, Key::R}, Op::Reload}, {{Key::V, Key::C}, Op::SmallCash},
        {{Key::Q, Key::B}, Op::BigCash},
    };
    for (const Case& c : cases) {
        ops.clear();
        std::vector<KeyScript::Press> presses;
        // Stamping the presses with the current run time makes them all due in the first frame of
        // the Run below.
        for (Key k : c.sameFrame) presses.push_back({k, elapsed});
        KeyScript script(presses);
        Run(script, 3);  // down, up, nothing: one operation only
        // A fatal check, because the next line reads the first element.
        ASSERT_EQ(ops.size(), 1u) << engine::KeyName(c.sameFrame.front());
        EXPECT_EQ(ops[0], c.expected) << DebugService::OpName(ops[0]);
    }
    KeyScript unbound({{Key::Q, elapsed}, {Key::F2, elapsed}});
    ops.clear();
    Run(unbound, 2);
    EXPECT_TRUE(ops.empty());
}

TEST_F(DebugToolsTest, ScriptedPressesComeAtTheirRunTimesInTimeOrder) {
    // The latest press is listed first, so the script has to put the events in time order itself.
    KeyScript script({{Key::J, 1.0}, {Key::R, 0.25}, {Key::R, 0.25}});
    Run(script, 2);  // run times 0 and 0.1
    EXPECT_TRUE(ops.empty());
    Run(script, 2);  // 0.2 and 0.3: the two R's at 0.25 fall in one frame and go down once
    EXPECT_EQ(ops, std::vector<Op>{Op::Reload});
    // These frames start at run times 0.4 to 1.1, which takes in the J at 1.0.
    Run(script, 8);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Reload, Op::Reset}));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DebugToolsTest, PanelKeysOpenAndCloseThePanelAndWhatShowsWithIt) {
    engine::GameObject* fps = engine::GameObject::Create("Fps");
    keys->shownWithPanel = fps;
    engine::OptionsPanel& panel = engine::OptionsPanel::Instance();
    // F1 is due in the first frame and opens the panel. The back quote at 0.3 falls within the
    // four frames after it, which start at 0.1 to 0.4, and closes it.
    KeyScript script({{Key::F1, 0}, {Key::BackQuote, 0.3}});
    Run(script, 1);
    EXPECT_TRUE(panel.open());
    EXPECT_TRUE(fps->activeSelf());
    Run(script, 4);
    EXPECT_FALSE(panel.open());
    EXPECT_FALSE(fps->activeSelf());
    EXPECT_TRUE(ops.empty()) << "panel keys are no debug operation";
}

TEST_F(DebugToolsTest, ThePageListsItsEntriesInOrder) {
    DebugOptions::SetVersionText("1.2.3+abc");
    engine::OptionsPanel& panel = engine::OptionsPanel::Instance();
    DebugOptions::Register(panel);
    ASSERT_EQ(panel.pages().size(), 1u);
    std::vector<std::string> names;
    // The order is compared as well as the names, so moving an entry on the page means changing
    // this list.
    for (const engine::OptionEntry& e : panel.pages()[0].entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"VersionNumber", "BuildNumber", "RemoveAllSavedData", "AutoPopDelay",
                                               "SpeedUp", "ToggleAB", "GetMoney", "ResetGame"}));
    EXPECT_EQ(panel.Find(DebugOptions::kPageTitle, "VersionNumber")->text(), "1.2.3+abc");
    const engine::OptionEntry* delay = panel.Find(DebugOptions::kPageTitle, "AutoPopDelay");
    EXPECT_EQ(delay->getFloat(), 10.0f);
    // A value in range is stored unchanged, while the 1000 set below is cut to the maximum.
    delay->setFloat(25);
    EXPECT_EQ(DebugVariables::autoPopDelay, 25.0f);
    delay->setFloat(1000);
    EXPECT_EQ(DebugVariables::autoPopDelay, DebugOptions::kMaxAutoPopDelay);
}

TEST_F(DebugToolsTest, SpeedUpTogglesTripleSpeed) {
    DebugOptions& options = DebugOptions::Current();
    options.SpeedUp();
    loop.Step(kDt);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3.0f);
    // The same entry switches the speed back, so a second call returns to normal speed instead of
    // tripling again.
    options.SpeedUp();
    loop.Step(kDt);
    loop.Step(kDt);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(options.speedUpOn());
}

TEST_F(DebugToolsTest, GetMoneyPaysThroughTheCheaterWithTheMultiplierAndSaturates) {
    DebugOptions& options = DebugOptions::Current();
    const int32_t before = gameplay->Money().Value();
    options.GetMoney();  // no cheater in the scene: nothing happens
    EXPECT_EQ(gameplay->Money().Value(), before);

    auto* cheater = engine::GameObject::Create("Cheater")->AddComponent<MoneyCheater>();
    cheater->Construct(*gameplay);
    EXPECT_EQ(MoneyCheater::instance(), cheater);
    gameplay->SetMoneyMultiplier(2);
    options.GetMoney();
    // With the multiplier at 2, one payment of 99,999,999 arrives as 199,999,998.
    EXPECT_EQ(gameplay->Money().Value(), before + 199999998);
    // Twelve payments in all would add 2,399,999,976, more than the 2,147,483,647 an int32_t can
    // hold. The balance must stop at that limit and not wrap round to a negative number.
    for (int i = 0; i < 11; ++i) options.GetMoney();
    EXPECT_EQ(gameplay->Money().Value(), INT32_MAX);
}

TEST_F(DebugToolsTest, ToggleABFlipsTheMarkerFilesPausesAndQuits) {
    int quits = 0;
    // Counting the requests lets the test see each one while the process keeps running.
    DebugOptions::SetQuitRequest([&quits] { ++quits; });
    DebugOptions& options = DebugOptions::Current();
    // The data folder is fresh, so neither marker exists yet and the first toggle creates the
    // debug one. From then on each toggle removes one marker and creates the other.
    options.ToggleAB();
    EXPECT_TRUE(engine::files::Exists(ABManager::DebugMarkerPath()));
    EXPECT_FALSE(engine::files::Exists(ABManager::DebugDisabledMarkerPath()));
    EXPECT_EQ(quits, 1);
    loop.Step(kDt);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    options.ToggleAB();
    EXPECT_FALSE(engine::files::Exists(ABManager::DebugMarkerPath()));
    EXPECT_TRUE(engine::files::Exists(ABManager::DebugDisabledMarkerPath()));
    EXPECT_EQ(quits, 2);
}

TEST_F(DebugToolsTest, RemoveAllSavedDataWithoutASaveSystemOnlyWarns) {
    // Earning the difference brings the balance to exactly 4321 whatever the starting money is.
    gameplay->EarnMoney(4321 - gameplay->Money().Value());
    // The capture has to exist before the call, or the warning would be missed.
    engine::LogCapture log;
    DebugOptions::Current().RemoveAllSavedData();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save system not found"), 1);
    EXPECT_EQ(gameplay->Money().Value(), 4321);
}

TEST_F(DebugToolsTest, RemoveAllSavedDataEmptiesTheSaveFileAndEverySavedValueSoTheNextStartIsFresh) {
    SaveSystemOptions saveOptions;
    saveOptions.fileName = "SaveData";
    SaveSystemJson save(saveOptions);
    // Two separate stores hold a "money" entry here: this key in the save system's file, and the
    // gameplay balance, which has a file of its own in the save6 folder. The removal must clear
    // both.
    save.SetValue("money", 5);
    save.SaveData(SaveMode::Force);
    gameplay->EarnMoney(4321 - gameplay->Money().Value());
    const std::string values = engine::files::PersistentDataPath() + "/save6";
    // Proves that the balance was written, so that its absence later means it was deleted and not
    // that it was never there.
    ASSERT_TRUE(std::filesystem::exists(values + "/money"));

    // Hands over the save system; without one the removal only logs a warning and leaves the money
    // alone.
    DebugOptions::AddFrameworkLiteDependencies(&save);
    DebugOptions::Current().RemoveAllSavedData();
    EXPECT_FALSE(save.HasKey("money"));
    EXPECT_FALSE(std::filesystem::exists(values + "/money"));
    // A missing save file reads as empty text and passes too: what matters is that no "money" is
    // left in it.
    const std::string saveFile = engine::files::ReadAll(engine::files::PersistentDataPath() + "/SaveData").value_or("");
    EXPECT_EQ(saveFile.find("money"), std::string::npos) << saveFile;
    // Paused: nothing the running game does writes progress back before the restart.
    loop.Step(kDt);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The balance in memory is back at its starting value too, not just the one on disk.
    EXPECT_EQ(gameplay->Money().Value(), GameplayService::kStartMoney);
}

TEST_F(DebugToolsTest, ResetGameWipesTheSavedValuesAndStaysPaused) {
    gameplay->EarnMoney(4321 - gameplay->Money().Value());
    DebugOptions::Current().ResetGame();
    // Thirty frames give the running game three seconds in which to end the pause or write the
    // money file again; neither may happen.
    for (int i = 0; i < 30; ++i) loop.Step(kDt);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(engine::files::PersistentDataPath() + "/save6/money"));
}

TEST_F(DebugToolsTest, ShowFpsShowsTheMeanRateOfTwentyFrames) {
    auto* fps = engine::GameObject::Create("Fps")->AddComponent<ShowFps>();
    for (int i = 0; i < 20; ++i) loop.Step(1.0f / 30);
    // Twenty frames fill the window but show nothing yet. The text is set on the frame after,
    // whose own time counts towards the next window.
    EXPECT_EQ(fps->text(), "");
    loop.Step(1.0f / 30);
    EXPECT_EQ(fps->text(), "30");
    // The next twenty: the 21st frame's 1/30 s, nine more and ten slow ones of 1/10 s, a mean of 1/15 s.
    for (int i = 0; i < 9; ++i) loop.Step(1.0f / 30);
    for (int i = 0; i < 10; ++i) loop.Step(0.1f);
    // This window is now full, yet the old text stays until one more frame comes.
    EXPECT_EQ(fps->text(), "30") << "refreshed every 20 frames only";
    loop.Step(0.1f);
    // The mean is taken over frame times, not rates: ten frames of 1/30 s and ten of 1/10 s last
    // 4/3 s, or 1/15 s each, which gives 15. Averaging the rates 30 and 10 would give 20.
    EXPECT_EQ(fps->text(), "15");

    EXPECT_EQ(ShowFps::RateText(1.0 / 60), "60");
    // 1 / 0.0173 is about 57.8, so the fraction is cut off and not rounded.
    EXPECT_EQ(ShowFps::RateText(0.0173), "57");
    // A frame time of zero has no rate, so a word is shown in place of a division by zero.
    EXPECT_EQ(ShowFps::RateText(0), "paused");
}

}  // namespace
}  // namespace game
