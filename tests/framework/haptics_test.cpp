// Haptics: the switchable service over the gated manager over the profile-and-cooldown back end, checked
// through a bridge that records what the native plugin would be asked. Time is stepped, never slept.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/inject/container.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_button.h"
#include "framework/haptic_android.h"
#include "framework/haptic_manager.h"
#include "framework/haptic_screen_manager.h"
#include "framework/haptic_service.h"
#include "framework/haptic_toggle_button.h"
#include "framework/ui_haptic_populator.h"
#include "framework/recording_native_bridge.h"

namespace game {
namespace {

using testing::RecordingNativeBridge;
using Calls = std::vector<std::string>;

// The bridge is never handed to the code under test. Creating it installs it, and back ends made
// afterwards find it themselves, so it must exist before any service or manager does.
class HapticsTest : public ::testing::Test {
protected:
    engine::EngineLoop loop;
    RecordingNativeBridge bridge;
};

TEST_F(HapticsTest, ServiceGivesMediumImpactThroughThePlatformBackEnd) {
    HapticService service;  // no back end given: HapticAndroid(45) over the installed bridge
    EXPECT_TRUE(service.HapticActive());
    EXPECT_TRUE(service.hapticManager().HapticOn());
    service.Impact(HapticImpactType::Medium);
    // The support question comes from building the back end and the vibration from the request.
    // The first number of a vibration is its length in milliseconds.
    EXPECT_EQ(bridge.calls, (Calls{"hapticSupported", "vibrate(40,120)"}));
}

TEST_F(HapticsTest, CooldownDropsVibrationsUntilLengthPlusFortyFiveMsOfRealTime) {
    HapticService service;
    loop.Step(0.1f);
    service.Impact(HapticImpactType::Medium);
    // The cooldown is 40 + 45 = 85 ms, so the request made at 50 ms is dropped.
    loop.Step(0.05f);  // 50 ms later: inside 40 + 45 ms
    service.Impact(HapticImpactType::Medium);
    // On scaled time the clock would stand at 50 ms from here on, and the third request would be
    // dropped too.
    engine::Time::SetTimeScale(0);  // a paused game still vibrates: the cooldown runs on real time
    loop.Step(0.04f);  // 90 ms after the first
    service.Impact(HapticImpactType::Medium);
    // The two entries are the first and third requests. The dropped one is not played later.
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(40,120)", "vibrate(40,120)"}));
}

TEST_F(HapticsTest, CooldownFollowsTheProfilePlayed) {
    HapticAndroid android(45);
    loop.Step(0.1f);
    android.HapticImpact(HapticImpactType::Heavy);  // 80 + 45 ms
    // 100 ms is still inside the 125 ms that the heavy profile started, although a light one alone
    // would block for only 65 ms.
    loop.Step(0.1f);
    android.HapticImpact(HapticImpactType::Light);  // dropped at 100 ms, not queued
    loop.Step(0.03f);
    // At 130 ms the 125 ms are over. This also shows that a dropped request does not restart the
    // cooldown: counted again from 100 ms, a light one would have lasted until 165 ms.
    EXPECT_FALSE(android.onCooldown());
    android.HapticImpact(HapticImpactType::Light);
    EXPECT_TRUE(android.onCooldown());
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(80,255)", "vibrate(20,40)"}));
}

TEST_F(HapticsTest, BackEndBuiltWithOnlyCooldownPlaysTheDefaultProfiles) {
    HapticAndroid android(45);
    struct Case {
        std::function<void()> request;
        const char* expected;
    };
    // Each row pairs one request with the exact call it should cause, so all seven kinds are
    // checked against a back end given no profiles.
    const Case cases[] = {
        {[&] { android.HapticNotification(HapticNotificationType::Success); }, "vibrate(100,120)"},
        {[&] { android.HapticNotification(HapticNotificationType::Warning); }, "vibrate(120,200)"},
        {[&] { android.HapticNotification(HapticNotificationType::Error); }, "vibrate(180,220)"},
        {[&] { android.HapticImpact(HapticImpactType::Light); }, "vibrate(20,40)"},
        {[&] { android.HapticImpact(HapticImpactType::Medium); }, "vibrate(40,120)"},
        {[&] { android.HapticImpact(HapticImpactType::Heavy); }, "vibrate(80,255)"},
        {[&] { android.HapticSelection(); }, "vibrate(10,5)"},
    };
    for (const Case& c : cases) {
        // Clearing here also removes the support question asked at construction, so the full call
        // list can be compared with a single entry.
        bridge.calls.clear();
        // The longest default blocks for 180 + 45 = 225 ms, which 300 ms covers. A shorter step
        // would let one row swallow the next.
        loop.Step(0.3f);  // past any cooldown
        c.request();
        EXPECT_EQ(bridge.calls, (Calls{c.expected}));
    }
}

TEST_F(HapticsTest, AGivenProfileReplacesOnlyItsOwnKind) {
    // Only the medium impact is named, so the other profiles keep their defaults, as the heavy one
    // shows below.
    HapticAndroid android(45, {.mediumImpact = {55, 99}});
    android.HapticImpact(HapticImpactType::Medium);
    // The replaced profile blocks for 55 + 45 = 100 ms, so the heavy request is well clear of it.
    loop.Step(0.3f);
    android.HapticImpact(HapticImpactType::Heavy);
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(55,99)", "vibrate(80,255)"}));
}

TEST_F(HapticsTest, SwitchedOffServiceSendsNothing) {
    HapticService service;
    service.SetHapticsActive(false);
    service.Impact(HapticImpactType::Medium);
    service.Click();
    service.Notification(HapticNotificationType::Success);
    EXPECT_TRUE(bridge.Vibrations().empty());
    service.SetHapticsActive(true);
    // No time has passed since the requests made while off. If those had started a cooldown, this
    // click would be dropped as well.
    service.Click();
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(20,40)"}));
}

TEST_F(HapticsTest, ManagerForwardsOnlyWhenSupportedAndEnabled) {
    struct Case {
        bool supported, enabled;
        size_t vibrations;
    };
    for (const Case& c : {Case{true, true, 3}, Case{false, true, 0}, Case{true, false, 0}, Case{false, false, 0}}) {
        // Takes over from the fixture's bridge for this row. It has to come before the manager,
        // whose back end asks about support while being built.
        RecordingNativeBridge device(c.supported);
        HapticManager manager(c.enabled);
        EXPECT_EQ(manager.HapticOn(), c.supported && c.enabled);
        manager.HapticImpact(HapticImpactType::Medium);
        // Moves past the cooldown, so that a missing vibration can only be the work of the gate.
        // With both flags true, all three requests arrive.
        loop.Step(0.3f);
        manager.HapticNotification(HapticNotificationType::Error);
        loop.Step(0.3f);
        manager.HapticSelection();
        EXPECT_EQ(device.Vibrations().size(), c.vibrations);
        // Support is asked once, when the back end is made, however often it is read.
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "hapticSupported"), 1);
    }
}

/// A back end that records requests, to see the manager's gate from the other side.
class CountingBackEnd final : public IHapticNative {
public:
    // The manager takes ownership of the back end, so the count lives in the test and is reached
    // by reference. It must outlive the manager.
    explicit CountingBackEnd(int& requests) : requests_(requests) {}
    bool HapticSupported() const override { return true; }
    void HapticSelection() override { ++requests_; }
    void HapticNotification(HapticNotificationType) override { ++requests_; }
    void HapticImpact(HapticImpactType) override { ++requests_; }

private:
    int& requests_;
};

TEST_F(HapticsTest, ManagerUsesAGivenBackEndInsteadOfTheBridge) {
    int requests = 0;
    HapticManager manager(true, std::make_unique<CountingBackEnd>(requests));
    manager.HapticImpact(HapticImpactType::Light);
    manager.HapticImpact(HapticImpactType::Light);  // no cooldown in this back end
    EXPECT_EQ(requests, 2);
    // Not even the support question reaches the bridge, so no platform back end was built
    // alongside the given one.
    EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(HapticsTest, ScreenManagerAsksTheBridgeAndRoundsTheScaleFactor) {
    ScreenManager screen;
    bridge.width = 720;
    bridge.height = 1280;
    // Cutting off the fraction would give 2, 2, 1 and 0, and rounding up would turn 2.4 into 3, so
    // these values single out rounding to the nearest.
    for (auto [factor, rounded] : {std::pair{2.625f, 3}, {2.4f, 2}, {1.5f, 2}, {0.75f, 1}}) {
        // Changed after the screen manager was made, so each read has to ask the bridge again
        // rather than use a kept value.
        bridge.scaleFactor = factor;
        EXPECT_EQ(screen.GetScreenScaleFactor(), rounded) << factor;
    }
    EXPECT_EQ(screen.GetScreenWidth(), 720);
    EXPECT_EQ(screen.GetScreenHeight(), 1280);
    EXPECT_EQ(bridge.calls.back(), "getScreenHeight");
}

TEST_F(HapticsTest, ToggleButtonSwitchesTheServiceAndShowsTheCrossWhileOff) {
    HapticService service;
    engine::GameObject* button = engine::GameObject::Create("HapticToggle");
    engine::GameObject* cross = engine::GameObject::Create("Cross", &button->transform());
    auto* toggle = button->AddComponent<HapticToggleButton>();
    // Set before Construct, which already shows or hides the cross to match the service.
    toggle->cross = cross;
    toggle->Construct(service);
    EXPECT_FALSE(cross->activeSelf());  // haptics start on

    toggle->ToggleHaptics();
    EXPECT_FALSE(service.HapticActive());
    EXPECT_TRUE(cross->activeSelf());
    service.Impact(HapticImpactType::Medium);
    EXPECT_TRUE(bridge.Vibrations().empty());

    toggle->ToggleHaptics();
    EXPECT_TRUE(service.HapticActive());
    EXPECT_FALSE(cross->activeSelf());
}

/// An interface under a populator, as a scene holds it: buttons on the root, nested, on an object inactive
/// when the scene is injected, and one outside the populator's object.
class PopulatorTest : public HapticsTest {
protected:
    // Builds the tree and binds the service but injects nothing, so each test can add buttons or
    // listeners first and choose how the populator gets its service.
    PopulatorTest() {
        root = engine::GameObject::Create("Canvas");
        populator = root->AddComponent<UIHapticPopulator>();
        onRoot = root->AddComponent<engine::UIButton>();
        engine::GameObject* panel = engine::GameObject::Create("Panel", &root->transform());
        nested = Button("Nested", engine::GameObject::Create("Row", &panel->transform()));
        popUp = engine::GameObject::Create("PopUp", &root->transform());
        inPopUp = Button("Accept", popUp);
        // Switched off only after its button is in place. A search that skips inactive objects
        // would miss this button.
        popUp->SetActive(false);
        outside = Button("Elsewhere", nullptr);
        container.BindInstance(service);
    }
    // A null parent puts the button at the top of the scene, outside the canvas.
    static engine::UIButton* Button(const char* name, engine::GameObject* parent) {
        return engine::GameObject::Create(name, parent ? &parent->transform() : nullptr)
            ->AddComponent<engine::UIButton>();
    }
    /// A click as the event system gives it, then time enough for any cooldown to pass.
    void Click(engine::UIButton* button) {
        button->OnPointerClick(engine::PointerEventData{});
        loop.Step(0.3f);
    }

    // The base fixture is constructed before this member, so the bridge is already installed when
    // the service builds its back end.
    HapticService service;
    engine::Container container;
    engine::GameObject* root = nullptr;
    engine::GameObject* popUp = nullptr;
    UIHapticPopulator* populator = nullptr;
    engine::UIButton *onRoot = nullptr, *nested = nullptr, *inPopUp = nullptr, *outside = nullptr;
};

TEST_F(PopulatorTest, EveryButtonUnderItGivesAMediumImpactOnClick) {
    int clicks = 0;
    // Added before injection, so the populator must add its listener beside this one and not
    // replace it.
    nested->onClick.AddListener([&] { ++clicks; });
    container.Inject(*root);
    popUp->SetActive(true);  // hooked while inactive, heard once shown
    // Click lets 300 ms pass each time, so the three vibrations cannot block each other.
    for (engine::UIButton* b : {onRoot, nested, inPopUp}) Click(b);
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(40,120)", "vibrate(40,120)", "vibrate(40,120)"}));
    EXPECT_EQ(clicks, 1) << "the button's own listener still runs";

    bridge.calls.clear();
    Click(outside);
    // The populator hooks the buttons it finds when it runs and does not watch for new ones, so a
    // button added later stays silent.
    Click(Button("Later", root));  // made after the populator ran
    EXPECT_TRUE(bridge.Vibrations().empty());
}

TEST_F(PopulatorTest, ButtonsStaySilentWhileHapticsAreOff) {
    // Hands the service over directly, without the container, which is enough to hook the buttons.
    populator->Construct(service);
    // Switched off after the buttons were hooked, so the setting has to be looked up at each
    // click. Switching it on again needs no second pass over the buttons.
    service.SetHapticsActive(false);
    Click(onRoot);
    Click(nested);
    EXPECT_TRUE(bridge.Vibrations().empty());
    service.SetHapticsActive(true);
    Click(nested);
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(40,120)"}));
}

TEST_F(PopulatorTest, ToggleUnderThePopulatorSilencesTheOtherButtonsAndConfirmsWhenSwitchedOn) {
    // Must be under the root before injection, or the populator would not hook it and switching on
    // would not be felt.
    engine::UIButton* switchButton = Button("HapticToggle", root);
    engine::GameObject* cross = engine::GameObject::Create("Cross", &switchButton->transform());
    auto* toggle = switchButton->gameObject().AddComponent<HapticToggleButton>();
    toggle->cross = cross;
    // Listeners run in the order they were added. Bound after the populator's, the toggle would
    // flip too late: switching off would vibrate and switching on would be silent.
    switchButton->onClick.AddListener([toggle] { toggle->ToggleHaptics(); });  // bound before injection
    container.Inject(*root);  // the toggle is injected too
    EXPECT_FALSE(cross->activeSelf());

    Click(switchButton);  // off: the switch flips before its own vibration is asked for
    EXPECT_TRUE(cross->activeSelf());
    Click(nested);
    EXPECT_TRUE(bridge.Vibrations().empty());
    Click(switchButton);  // on again, and felt
    EXPECT_FALSE(cross->activeSelf());
    Click(nested);
    // One vibration comes from the click that switched haptics on, the other from the nested
    // button after it.
    EXPECT_EQ(bridge.Vibrations(), (Calls{"vibrate(40,120)", "vibrate(40,120)"}));
}

}  // namespace
}  // namespace game
