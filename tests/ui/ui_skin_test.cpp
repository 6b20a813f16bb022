// Interface skins: the remote text picks the test skin or the default one, skinned pictures take their
// slot's look, a slot without a picture learns it from the interface, and a missing slot is an error line
// that leaves the picture as it was.

#include "ui/ui_skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "framework/ab_manager.h"
#include "support/manual_remote_config.h"
#include "support/scratch_data_dir.h"

namespace game {
namespace {
using engine::Color;
using engine::GameObject;

// Follows a skin from the remote value to the picture on screen. UISkinAB waits for the value
// through ABManager and hands one of its two skins to UISkinManager, which looks up each
// UISkinImage's slot and writes the look into the UIImage on the same object. SkinWith builds a
// skin with a single filled slot, whose entry points back to its owner. Tests either call SetSkin,
// which refreshes the pictures already there, or fill _currentSkins directly, so that pictures
// made later meet the skin when they are validated.
std::shared_ptr<UISkin> SkinWith(const std::string& name, UISkinGraphic slot, std::string sprite, Color color) {
    auto skin = std::make_shared<UISkin>(name);
    UISkin::ImageGraphic g(skin.get(), slot);
    g.GraphicSprite = std::move(sprite);
    g.GraphicColor = color;
    skin->_uiImages.push_back(g);
    return skin;
}

// Members are built in declaration order before the constructor body runs, so the data directory
// and the loop exist before the first object is created. The directory is also destroyed after the
// loop.
class UISkinTest : public ::testing::Test {
protected:
    UISkinTest() {
        engine::Context::ResetForTests();
        root = GameObject::Create("Root");
        manager = root->AddComponent<UISkinManager>();
    }
    /// A picture below the root with `sprite`, skinned as `slot`.
    UISkinImage* Picture(const char* name, UISkinGraphic slot, std::string sprite = "emoji:1f4b0") {
        GameObject* o = GameObject::Create(name, &root->transform());
        auto* image = o->AddComponent<engine::UIImage>();
        image->SetSprite(std::move(sprite));
        // Half grey differs from the white and gold used by the skins, so a picture that was
        // changed by mistake shows up.
        image->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        auto* skinned = o->AddComponent<UISkinImage>();
        skinned->_graphic = slot;
        // Applies the current skin at once, without a loop step. It has to come after the sprite,
        // colour and slot are set, because a slot with no picture learns its look from them.
        skinned->OnValidate();
        return skinned;
    }
    static engine::UIImage* ImageOf(UISkinImage* s) { return s->gameObject().GetComponent<engine::UIImage>(); }

    testing::ScratchDataDir dataDir{"skins"};
    engine::EngineLoop loop;
    GameObject* root = nullptr;
    UISkinManager* manager = nullptr;
};

TEST_F(UISkinTest, TheRemoteTextPicksTheSkin) {
    struct Case {
        const char* remote;  // null: the key is not in the remote values
        const char* containsValue;
        bool test;
    };
    // The remote text has to contain containsValue, with case respected: "a-sunset-b" picks the
    // test skin for "sunset", while "Sunset" does not. A missing key also falls back to the
    // default skin when "sunset" is sought.
    const std::vector<Case> cases = {
        {"sunset", "sunset", true}, {"a-sunset-b", "sunset", true}, {"Sunset", "sunset", false},
        {"", "sunset", false},      {nullptr, "sunset", false},     {"", "", true},
        {nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote ? c.remote : "(none)") + " / " + c.containsValue);
        // The rows share one manager, so the skin chosen by the previous row would break the check
        // that nothing is chosen before the value arrives.
        manager->_currentSkins.clear();
        testing::ManualRemoteConfig remote;
        if (c.remote) remote.remote.Set("uiSkin", std::string(c.remote));
        ABManager ab(remote);
        ab.Construct("");
        auto* switcher = root->AddComponent<UISkinAB>();
        switcher->defaultSkin = SkinWith("Default", UISkinGraphic::CurrencyMoney, "a", Color::White());
        switcher->testSkin = SkinWith("Test", UISkinGraphic::CurrencyMoney, "b", Color::White());
        switcher->key = "uiSkin";
        switcher->containsValue = c.containsValue;
        // Construct only starts the wait. The choice is made when Complete delivers the remote
        // values.
        switcher->Construct(ab);
        EXPECT_TRUE(manager->CurrentSkin().empty()) << "nothing is chosen before the value arrives";
        remote.Complete();
        ASSERT_EQ(manager->CurrentSkin().size(), 1u);
        EXPECT_EQ(manager->CurrentSkin()[0], c.test ? switcher->testSkin : switcher->defaultSkin);
        // The A/B manager and the remote config are local to the row, so the switcher built on
        // them is destroyed, and a frame run, before they go out of scope.
        engine::Destroy(switcher);
        loop.Step(0.1f);
    }
}

TEST_F(UISkinTest, SkinnedPicturesTakeTheirSlotsLookAndUnskinnedOnesAreNeverTouched) {
    UISkinImage* coin = Picture("Coin", UISkinGraphic::CurrencyMoney);
    UISkinImage* plain = Picture("Plain", UISkinGraphic::None);
    const Color gold(1, 0.8f, 0.1f, 1);
    engine::LogCapture log;
    manager->SetSkin(SkinWith("Gold", UISkinGraphic::CurrencyMoney, "emoji:1fa99", gold));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Refreshing UI Skins"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "UI Skin for Coin updated from Gold"), 1);
    // SetSkin has already changed the picture here, with no loop step in between.
    EXPECT_EQ(ImageOf(coin)->sprite(), "emoji:1fa99");
    EXPECT_EQ(ImageOf(coin)->color(), gold);
    EXPECT_EQ(coin->currentGraphic(), UISkinGraphic::CurrencyMoney);
    EXPECT_EQ(ImageOf(plain)->sprite(), "emoji:1f4b0");
    EXPECT_EQ(ImageOf(plain)->color(), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(UISkinTest, ASlotWithoutAPictureLearnsTheInterfacesLookAndServesItLater) {
    auto learning = std::make_shared<UISkin>("Learning");
    // This entry names a slot but carries no sprite, which marks it as one to be learnt from the
    // first picture that uses it.
    learning->_uiImages.emplace_back(learning.get(), UISkinGraphic::CurrencyPop);
    // Assigned directly, as no picture exists yet that SetSkin could refresh.
    manager->_currentSkins = {learning};
    UISkinImage* first = Picture("People", UISkinGraphic::CurrencyPop, "emoji:1f46b");
    ASSERT_TRUE(learning->Get(UISkinGraphic::CurrencyPop)->GraphicSprite);
    EXPECT_EQ(*learning->Get(UISkinGraphic::CurrencyPop)->GraphicSprite, "emoji:1f46b");
    EXPECT_EQ(first->currentGraphic(), UISkinGraphic::CurrencyPop);

    UISkinImage* second = Picture("People2", UISkinGraphic::CurrencyPop, "emoji:2753");
    // The second picture came with emoji:2753, but the slot was filled by the first one, so it is
    // overwritten with emoji:1f46b instead of teaching the slot anew.
    EXPECT_EQ(ImageOf(second)->sprite(), "emoji:1f46b") << "the learnt picture is served";
}

TEST_F(UISkinTest, ASlotNoCurrentSkinHoldsIsAnErrorLineAndThePictureKeepsItsLook) {
    UISkinImage* bar = Picture("Bar", UISkinGraphic::ProgressBarFrame);
    engine::LogCapture log;
    manager->SetSkin(SkinWith("Other", UISkinGraphic::CurrencyMoney, "x", Color::White()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No graphic found for ProgressBarFrame in current skin [Other]"), 1);
    EXPECT_EQ(ImageOf(bar)->sprite(), "emoji:1f4b0");
    // None here means that no slot has been applied, although _graphic still asks for
    // ProgressBarFrame.
    EXPECT_EQ(bar->currentGraphic(), UISkinGraphic::None);
    // Unlike the refresh in SetSkin, which logs and carries on, a direct update of a slot that no
    // current skin holds throws.
    EXPECT_THROW(manager->UpdateSkinGraphic(UISkinGraphic::ProgressBarFrame, "", Color::White()), std::logic_error);
}

TEST_F(UISkinTest, GetImageSearchesTheSkinsInOrderSkippingMissingOnes) {
    auto a = SkinWith("A", UISkinGraphic::CurrencyMoney, "a", Color::White());
    auto b = SkinWith("B", UISkinGraphic::CurrencyMoney, "b", Color::White());
    b->_uiImages.emplace_back(b.get(), UISkinGraphic::CurrencyPop);
    // Both skins hold CurrencyMoney, so A wins by coming first. Only B holds CurrencyPop, so that
    // search has to go past A. The leading null must not stop either one.
    manager->_currentSkins = {nullptr, a, b};
    EXPECT_EQ(manager->GetImage(UISkinGraphic::CurrencyMoney)->Skin, a.get());
    EXPECT_EQ(manager->GetImage(UISkinGraphic::CurrencyPop)->Skin, b.get());
    EXPECT_EQ(manager->GetImage(UISkinGraphic::BoostTimeIcon), nullptr);
    EXPECT_EQ(SkinListText(manager->CurrentSkin()), "[null, A, B]");

    UISkin loose("Loose");
    // The entry starts with neither owner nor name. CheckGraphics fills in both, taking the name
    // from the label.
    loose._uiImages.push_back({});
    loose._uiImages[0].Label = UISkinGraphic::PopupOKBtnBackground;
    loose.CheckGraphics();
    EXPECT_EQ(loose._uiImages[0].Skin, &loose);
    EXPECT_EQ(loose._uiImages[0].Name, "PopupOKBtnBackground");
    EXPECT_TRUE(loose.Contains(UISkinGraphic::PopupOKBtnBackground));
    EXPECT_FALSE(loose.Contains(UISkinGraphic::None));
}

}  // namespace
}  // namespace game
