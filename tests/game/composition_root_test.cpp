// The composition root: what the installers bind, when each object is made, that each exists once, how
// the game's save file is set up, and that the scene's components receive their services through
// injection.

#include "game/composition_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/offline_earnings.h"
#include "economy/timed_interstitial.h"
#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "engine/platform/files.h"
#include "framework/ab_manager.h"
#include "framework/haptic_manager.h"
#include "framework/haptic_screen_manager.h"
#include "framework/haptic_service.h"
#include "framework/recording_native_bridge.h"
#include "framework/save_system.h"
#include "game/win_ui.h"
#include "services/local_remote_config_service.h"

namespace game::testing {
namespace {

// Installs a CompositionRoot into a container on top of the economy fixture and judges it by what
// the resolved objects do: files on disk, native bridge calls, balances and state changes. A test
// calls Install first, then resolves services or injects the scene, and then drives the loop or
// the services. Because installation and first request are told apart, the order of checks and
// Resolve calls matters. The remote config service is global, so the fixture swaps in its own and
// puts the old one back at the end.
class CompositionRootTest : public EconomyTest {
protected:
    CompositionRootTest() : remoteConfig(loop), root(GameSettings{config, "NewMechanic"}) {
        previousRemote_ = OutsideServices::SetRemoteConfig(&remoteConfig);
    }
    // Runs before the members are destroyed, so the global no longer points at remoteConfig once
    // that object is gone.
    ~CompositionRootTest() override { OutsideServices::SetRemoteConfig(previousRemote_); }

    int BridgeCalls(const std::string& name) const {
        return static_cast<int>(std::count(bridge.calls.begin(), bridge.calls.end(), name));
    }

    RecordingNativeBridge bridge;
    LocalRemoteConfigService remoteConfig;
    CompositionRoot root;
    // Declared after bridge, remoteConfig and root, so it is destroyed before them.
    engine::Container container;

private:
    IRemoteConfigService* previousRemote_;
};

TEST_F(CompositionRootTest, TheSaveSystemAndHapticManagerAreMadeWhileInstallingTheRestOnFirstRequest) {
    root.Install(container);
    EXPECT_TRUE(engine::files::Exists(dataDir.path() + "/SaveData")) << "the save file is created and checked";
    ASSERT_NE(root.gameInstaller.saveSystem(), nullptr);
    // Comparing addresses proves that the container hands out the installer's own object and not a
    // second save system on the same file.
    EXPECT_EQ(&container.Resolve<ISaveSystem>(), root.gameInstaller.saveSystem());
    // Checked before HapticManager is first resolved below, so the call cannot come from that
    // request.
    EXPECT_EQ(BridgeCalls("hapticSupported"), 1) << "HapticManager's default back end exists already";
    EXPECT_TRUE(container.Resolve<HapticManager>().HapticEnabled());

    // Has to come before the Resolve on the next line, the first request for GameplayService in
    // this test.
    EXPECT_FALSE(engine::files::Exists(dataDir.path() + "/save6/money")) << "GameplayService not made yet";
    GameplayService& gameplay = container.Resolve<GameplayService>();
    EXPECT_EQ(gameplay.Money().Value(), 1000);
    EXPECT_EQ(&container.Resolve<GameConfig>(), config.get());
    EXPECT_EQ(container.Resolve<GameStateService>().current(), GameState::Reload);
}

TEST_F(CompositionRootTest, TheGameSavesToADigestedSaveDataAtMostOncePerSecondOfRealTime) {
    root.Install(container);
    ISaveSystem& save = container.Resolve<ISaveSystem>();
    auto* file = dynamic_cast<SaveSystemJson*>(&save);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path(), dataDir.path() + "/SaveData");
    // Gets one entry for a save that is written and none for a refused one, so its size tells the
    // two apart.
    std::vector<bool> told;
    auto callback = [&](bool saved) { told.push_back(saved); };

    loop.Step(0.1f);
    save.SetValue("k", 1, SaveMode::Normal, callback);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(engine::files::Exists(file->DigestPath()));
    EXPECT_TRUE(file->IsSaveDataValid());
    // A normal save is refused until a full second of real time has passed since the last write.
    struct Case {
        int frames;  // of 0.05 s of real time
        bool written;
    };
    int value = 2;
    // At 0.05 s a frame, 19 frames make 0.95 s and are refused; 2 more make 1.05 s and are
    // written. The count then starts again: 10 frames are 0.5 s, and 11 more bring 1.05 s. The
    // last case also shows that a refused save does not restart the wait, as 0.55 s alone would
    // not be enough.
    for (Case c : {Case{19, false}, Case{2, true}, Case{10, false}, Case{11, true}}) {
        loop.Run(c.frames, 0.05f);
        const size_t before = told.size();
        save.SetValue("k", value++, SaveMode::Normal, callback);
        EXPECT_EQ(told.size(), before + (c.written ? 1 : 0)) << "after " << c.frames << " more frames";
    }
    EXPECT_EQ(file->GetValue<int>("_v", -1), 2);
    EXPECT_TRUE(file->IsSaveDataValid());
}

TEST_F(CompositionRootTest, EveryServiceExistsOnceAndTheEconomyWatchesTheBoundState) {
    root.Install(container);
    EXPECT_EQ(&container.Resolve<DebugService>(), &container.Resolve<DebugService>());
    EXPECT_EQ(&container.Resolve<GameStateService>(), &container.Resolve<GameStateService>());
    EXPECT_EQ(&container.Resolve<HapticService>(), &container.Resolve<HapticService>());
    EXPECT_EQ(&container.Resolve<ScreenManager>(), &container.Resolve<ScreenManager>());
    EXPECT_EQ(&container.Resolve<ABManager>(), &container.Resolve<ABManager>());
    GameplayService& gameplay = container.Resolve<GameplayService>();
    EXPECT_EQ(&gameplay, &container.Resolve<GameplayService>());

    // GameplayService has to react to this very instance: with a state service of its own, the one
    // resolved here would stay in Game.
    GameStateService& states = container.Resolve<GameStateService>();
    states.SetState(GameState::Game);
    gameplay.MalePopulation().SetValue(10);
    EXPECT_EQ(states.current(), GameState::Win);
}

TEST_F(CompositionRootTest, TheDebugResetWipesBeforeTheBoundStateReloads) {
    root.Install(container);
    GameplayService& gameplay = container.Resolve<GameplayService>();
    gameplay.EarnMoney(5000);
    // The balance is 1000 at the start and 5000 is earned, so a Reload published before the wipe
    // would not read 1000. Starting at 0 also makes a Reset without a Reload fail.
    int32_t moneyAtReload = 0;
    auto sub = container.Resolve<GameStateService>().state().Subscribe([&](const GameState& s) {
        if (s == GameState::Reload) moneyAtReload = gameplay.Money().Value();
    });
    container.Resolve<DebugService>().Publish(DebugService::DebugOp::Reset);
    EXPECT_EQ(moneyAtReload, 1000);
    // The lambda holds references to locals of this test, so the subscription ends before they do.
    sub->Dispose();
}

TEST_F(CompositionRootTest, TheShippedMarkerTextSwitchesTheFeatureOnAndTheDisabledMarkerOff) {
    // The remote value is something else, so that only the marker can make it "NewMechanic".
    engine::files::WriteAtomic(dataDir.path() + "/" + LocalRemoteConfigService::kDefaultFileName,
                               R"({"features": "Remote"})");
    struct Case {
        bool marker, disabledMarker;
        const char* features;
    };
    const Case cases[] = {
        {false, false, "Remote"},
        {true, false, "NewMechanic"},
        {false, true, ""},
        {true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "marker " << c.marker << ", disabled marker " << c.disabledMarker);
        // The files outlive a pass of the loop, so the markers of the previous case must go first.
        engine::files::RemoveAll(ABManager::DebugMarkerPath());
        engine::files::RemoveAll(ABManager::DebugDisabledMarkerPath());
        if (c.marker) engine::files::WriteAtomic(ABManager::DebugMarkerPath(), "");
        if (c.disabledMarker) engine::files::WriteAtomic(ABManager::DebugDisabledMarkerPath(), "");

        // A fresh root and container for the case, so that no ABManager made under other markers
        // answers.
        CompositionRoot shipped(ShippedGameSettings(config));
        engine::Container shippedContainer;
        shipped.Install(shippedContainer);
        // Matches none of the expected values, so a callback that is not run shows up as a
        // failure.
        std::string features = "<none>";
        shippedContainer.Resolve<ABManager>().GetValue(
            "features", [&](const RemoteValue& v) { features = v.ToString(); }, RemoteValue(""));
        loop.Run(LocalRemoteConfigService::kFetchFrames + 1, kDt);
        EXPECT_EQ(features, c.features);
    }
}

TEST_F(CompositionRootTest, SceneComponentsReceiveTheirServicesThroughInjection) {
    root.Install(container);
    auto* win = engine::GameObject::Create("WinUI")->AddComponent<WinUI>();
    auto* offline = engine::GameObject::Create("OfflineEarnings")->AddComponent<OfflineEarnings>();
    auto* timer = engine::GameObject::Create("TimedInterstitial")->AddComponent<TimedInterstitial>();
    // The components must exist by now, as this call hands services to what is in the scene.
    container.InjectScene(loop.scene());

    EXPECT_EQ(OfflineEarnings::instance(), offline);
    ASSERT_NE(offline->lastOnline(), nullptr);
    EXPECT_NE(win->countryText(), nullptr);

    GameStateService& states = container.Resolve<GameStateService>();
    GameplayService& gameplay = container.Resolve<GameplayService>();
    gameplay.SetTutorialShown(true);
    states.SetState(GameState::Game);
    loop.Run(610, kDt);
    EXPECT_EQ(ads.interstitials.size(), 1u) << "the timer counts the bound state's play";
    EXPECT_TRUE(timer->adInProgress());
    ads.AnswerInterstitial("success");

    gameplay.MalePopulation().SetValue(10);
    EXPECT_EQ(win->countryText()->text(), "United Kingdom\npopulated!");
    win->OnClick();
    EXPECT_EQ(states.current(), GameState::Reload);
}

TEST_F(CompositionRootTest, TheTuningMustBeGiven) {
    // Built outside EXPECT_THROW: the constructor accepts missing tuning and Install is what
    // throws.
    CompositionRoot bare(GameSettings{});
    EXPECT_THROW(bare.Install(container), std::invalid_argument);
}

}  // namespace
}  // namespace game::testing
