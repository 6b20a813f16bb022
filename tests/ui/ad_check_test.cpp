// The ad-offer pop-up: it pauses the game while open, ignores a second Show, calls back once with
// whether the advertisement paid, and resumes the game as it starts closing.

#include "ui/ad_check.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "ui/hud_fixture.h"

namespace game::testing {
namespace {

class AdCheckTest : public EconomyTest {
protected:
    AdCheckTest() {
        engine::GameObject* canvas = engine::GameObject::Create("PopUps");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = UiChild("AdCheck", &canvas->transform());
        check = root->AddComponent<AdCheck>();
        panel = UiChild("Panel", &root->transform());
        card = UiChild("Card", &panel->transform());
        check->panel = panel;
        check->popUp = card;
        check->text = UiChild("Text", &card->transform())->AddComponent<engine::UIText>();
        // The place in this list is the picture number given to Show, so 0 to 2 are valid here.
        for (int i = 0; i < 3; ++i) check->sprites.push_back(UiChild("Picture", &card->transform())->AddComponent<engine::UIImage>());
        Step();  // Start closes it
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }
    // Makes a callback that adds to the list instead of setting a flag, so a pop-up that answers
    // twice is caught.
    AdCheck::Callback Record() {
        return [this](bool rewarded) { answers.push_back(rewarded); };
    }

    AdCheck* check = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* card = nullptr;
    std::vector<bool> answers;
};

TEST_F(AdCheckTest, StartsClosedAndOpensPausedWithThePictureAsked) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(AdCheck::Instance(), check);
    check->Show("Summon the doctor?", 1, Record());
    EXPECT_TRUE(check->visible());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(check->text->text(), "Summon the doctor?");
    EXPECT_FALSE(check->sprites[0]->enabled());
    EXPECT_TRUE(check->sprites[1]->enabled());
    EXPECT_FALSE(check->sprites[2]->enabled());
    // The card has no size until a frame has run, so it grows from nothing instead of flashing up
    // at full size.
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 0.0f);
    Step(6);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.0f) << "grows in real time while paused";
}

TEST_F(AdCheckTest, ASecondShowWhileOpenOrClosingIsIgnoredAndNeverCalledBack) {
    std::vector<bool> second;
    check->Show("first", 0, Record());
    // Writes to a list of its own, so a call to the wrong callback can be told from a call to the
    // right one.
    check->Show("second", 2, [&](bool r) { second.push_back(r); });
    EXPECT_EQ(check->text->text(), "first");
    EXPECT_TRUE(check->sprites[0]->enabled());
    check->Decline();
    // The answer comes inside Decline, before any frame, and does not wait for the closing
    // animation.
    EXPECT_EQ(answers, std::vector<bool>{false});
    Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the game resumes as closing starts";
    EXPECT_TRUE(check->visible()) << "still shrinking";
    // The shrinking card still counts as open, so this request is dropped like the second one, and
    // its caller never hears of it.
    check->Show("third", 2, [&](bool r) { second.push_back(r); });
    EXPECT_EQ(check->text->text(), "first");
    Step(6);
    EXPECT_FALSE(check->visible());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdCheckTest, AcceptPlaysTheAdvertisementAndPaysOnlyOnSuccess) {
    struct Case {
        const char* outcome;
        bool rewarded;
    };
    // "closed" stands beside "fail" to show that a status other than "success" pays nothing.
    for (const Case& c : {Case{"success", true}, Case{"fail", false}, Case{"closed", false}}) {
        answers.clear();
        check->Show("?", 0, Record());
        check->Accept();
        ASSERT_FALSE(ads.rewarded.empty());
        EXPECT_TRUE(check->adInProgress());
        // Once the first Accept has gone through, neither a second one nor a Decline may start
        // another request or give an answer.
        check->Accept();
        check->Decline();
        EXPECT_TRUE(answers.empty()) << "a choice was made already";
        // The start of the advertisement comes as a status of its own, so the same request is
        // answered twice and only the last answer decides.
        ads.AnswerRewarded("succeeded");
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(check->visible()) << "open under the advertisement";
        ads.AnswerRewarded(c.outcome);
        EXPECT_EQ(answers, std::vector<bool>{c.rewarded}) << c.outcome;
        // The closing has to finish here, or the Show of the next case would be ignored.
        Step(6);
        EXPECT_FALSE(check->visible());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    // The list keeps answered requests. Six calls of Accept over three cases left three of them,
    // so each repeated call added none.
    EXPECT_EQ(ads.rewarded.size(), 3u) << "one request per accepted pop-up";
}

TEST_F(AdCheckTest, AcceptWithoutAReadyAdvertisementDeclines) {
    // With nothing to play, Accept answers false at once and makes no request, so the caller is
    // not left waiting.
    ads.rewardedReady = false;
    check->Show("?", 0, Record());
    check->Accept();
    EXPECT_TRUE(ads.rewarded.empty());
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdCheckTest, AnUnknownPictureShowsNoneAndSaysSo) {
    // The error count runs on through the whole program, so the test compares it with its value
    // before the call.
    int errors = engine::Log::ErrorCount();
    // Only 0 to 2 exist. A bad number costs the picture and logs one error, but the offer still
    // opens and can be answered.
    check->Show("?", 7, Record());
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
    for (auto& s : check->sprites) EXPECT_FALSE(s->enabled());
    EXPECT_TRUE(check->visible());
}

TEST_F(AdCheckTest, AHeroAsksForItsPictureByNameAndAnUnknownNameShowsNone) {
    // The names run parallel to the pictures: "Cupid" is the third name and so shows picture 2.
    check->spriteNames = {"Doctor", "Bat", "Cupid"};
    // Heroes reach the pop-up through this interface, so it must have made itself the current
    // offer by now.
    ASSERT_EQ(IHeroAdOffer::Current(), check);
    struct Case {
        const char* name;
        int shown;  // -1: none
    };
    for (Case c : {Case{"Cupid", 2}, Case{"Bat", 1}, Case{"Super hero", -1}}) {
        const int errors = engine::Log::ErrorCount();
        IHeroAdOffer::Current()->ShowHeroOffer("Watch ad?", c.name, Record());
        // For an unknown name shown is -1, which equals no index, so every picture must be off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(check->sprites[static_cast<size_t>(i)]->enabled(), i == c.shown) << c.name;
        EXPECT_EQ(engine::Log::ErrorCount(), errors + (c.shown < 0 ? 1 : 0)) << c.name;
        // No frame runs between the cases, so this must leave the pop-up ready for a new offer at
        // once. One still closing would ignore it.
        check->Hide(true);
    }
}

}  // namespace
}  // namespace game::testing
