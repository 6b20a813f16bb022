// The bonus offers: the free first use of each kind and its saved key, the advertisement after it, the
// money and speed bonuses and how they are given back however they end, the boom's size and its
// pregnancies, the slide positions and the hold while a finger is down.

#include "ui/bonus_button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "economy/economy_fixture.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/time_manager.h"
#include "population/human.h"
#include "population/population_fixture.h"
#include "services/ad_service.h"
#include "ui/hud_fixture.h"

namespace game::testing {
namespace {

using Type = BonusButton::BonusType;
// The kinds that the saved free uses are reset for, and that the first test goes through.
constexpr Type kTypes[] = {Type::Money, Type::Speed, Type::Boom};

/// A bonus offer as the scene makes it: root, slider with its clickable plate, ad mark, gold bar, label.
BonusButton* MakeBonus(Type type, engine::Transform* parent, float firstWait = 1, float interval = 5,
                       float duration = 4) {
    engine::GameObject* root = UiChild("Bonus", parent);
    auto* b = root->AddComponent<BonusButton>();
    b->bonusType = type;
    // This field takes the wait before the first offer, and cooldownDuration takes the wait that
    // applies afterwards.
    b->cooldown = firstWait;
    b->cooldownDuration = interval;
    b->duration = duration;
    engine::GameObject* slider = UiChild("Slider", &root->transform());
    slider->AddComponent<engine::UIImage>();
    // The listener holds a Ref and not the bare pointer, so a click that comes after the button is
    // destroyed finds it empty and does nothing.
    engine::Ref<BonusButton> ref(b);
    slider->AddComponent<engine::UIButton>()->onClick.AddListener([ref] {
        if (ref) ref->OnClick();
    });
    b->slider = slider;
    b->adImage = UiChild("Ad", &slider->transform())->AddComponent<engine::UIImage>();
    b->gold = UiChild("Gold", &slider->transform());
    b->goldFill = UiChild("Fill", &b->gold->transform())->AddComponent<engine::UIImage>();
    b->gold->SetActive(false);
    b->valueText = UiChild("Value", &slider->transform())->AddComponent<engine::UIText>();
    return b;
}

// Builds the text a boom label should show, for example "+7". Sixteen bytes are enough: the
// longest number, -2147483648, has 11 characters, and the plus sign and the end mark make 13.
std::string Plus(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "+%d", static_cast<int>(n));
    return text;
}

// The free uses are saved values that outlast a single button, so a test that spends one would
// leave it spent for the next.
void ResetFirstFree() {
    for (Type t : kTypes) BonusButton::FirstFree(t).SetValue(true);
}

// Reads the file on disk and not the value in memory, so a check on it proves that the value was
// really saved. A file that is missing gives an empty text.
std::string SavedText(const std::string& key) {
    std::ifstream in(engine::files::PersistentDataPath() + "/save6/" + key);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BonusButtonTest : public EconomyTest {
protected:
    BonusButtonTest() {
        ResetFirstFree();
        // Set before MakeServices, so the services are built with the high goal in place.
        config->levels[0].goal = 100000;  // the counters set here never win the area
        MakeServices();
        // The tutorial shown and the state Game are both needed before a button counts its wait.
        // Without them no offer would come in these tests.
        gameplay->SetTutorialShown(true);
        state->SetState(GameState::Game);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    ~BonusButtonTest() override {
        // The buttons go while the services they give back to still exist.
        engine::Destroy(canvas);
        Step();
        // Input is shared by the whole program, and a test may end with the finger still down. The
        // release and the step after it keep that out of the next test.
        engine::Input::Inject(engine::InputEvent::PointerUp({0, 0}));
        Step();
        engine::Context::ResetForTests();
    }
    BonusButton* Make(Type type, float firstWait = 1, float interval = 5, float duration = 4) {
        BonusButton* b = MakeBonus(type, &canvas->transform(), firstWait, interval, duration);
        // The button gets its services before its first frame runs.
        b->Construct(*gameplay, *state);
        return b;
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }
    // Adding a half rounds to the nearest whole frame. A quotient that comes out as 59.99 gives 60
    // steps, where plain truncation would lose one.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    /// Steps until the offer shows (at most `seconds`).
    bool WaitForOffer(BonusButton* b, float seconds = 30) {
        // The limit ends the wait if no offer comes, so the test fails on the result instead of
        // hanging.
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !b->visible(); ++i) Step();
        return b->visible();
    }
    static engine::Vec3 SliderAt(BonusButton* b) { return b->slider->transform().localPosition(); }

    engine::GameObject* canvas = nullptr;
};

TEST_F(BonusButtonTest, TheFirstUseOfEachKindIsFreeAndSavedThenAnAdvertisementIsNeeded) {
    for (Type type : kTypes) {
        SCOPED_TRACE(BonusButton::BonusName(type));
        const std::string key = BonusButton::FirstFreeKey(type);
        BonusButton* first = Make(type);
        EXPECT_TRUE(first->free());
        EXPECT_FALSE(first->adImage->gameObject().activeSelf()) << "no advertisement mark on a free use";
        ASSERT_TRUE(WaitForOffer(first));
        first->OnClick();
        EXPECT_TRUE(ads.rewarded.empty()) << "a free use plays no advertisement";
        // Checked with no step in between, so a free reward has to be granted inside OnClick
        // itself.
        EXPECT_TRUE(first->rewardOn()) << "granted on the tap";
        EXPECT_FALSE(BonusButton::FirstFree(type).Value());
        // The spent use is on disk as soon as the tap returns, so ending the game right after it
        // does not bring the free use back.
        EXPECT_EQ(SavedText(key), "false");

        // A later use (a new button reads the saved value) costs an advertisement.
        BonusButton* later = Make(type);
        EXPECT_FALSE(later->free());
        EXPECT_TRUE(later->adImage->gameObject().activeSelf());
        ASSERT_TRUE(WaitForOffer(later));
        later->OnClick();
        // One request in the list, which also shows that the free tap before it asked for none.
        ASSERT_EQ(ads.rewarded.size(), 1u);
        EXPECT_FALSE(later->rewardOn());
        ads.AnswerRewarded(std::string(ad_status::kStarted));
        EXPECT_FALSE(later->rewardOn()) << "\"succeeded\" is only the start";
        ads.AnswerRewarded(std::string(ad_status::kSuccess));
        EXPECT_TRUE(later->rewardOn());
        // Answered requests stay in the list, so it is emptied for the count of the next kind.
        ads.rewarded.clear();
        StepSeconds(6);  // let the bonuses end before the next kind
    }
    // The count is shared by all buttons: three kinds, each used once for free and once for an
    // advertisement.
    EXPECT_EQ(BonusButton::BonusesTaken(), 6);
}

TEST_F(BonusButtonTest, ARefusedAdvertisementGrantsNothingAndSlidesOut) {
    ResetFirstFree();
    // Spends the free use before the button is made, so that the tap has to go through an
    // advertisement.
    BonusButton::FirstFree(Type::Money).SetValue(false);
    BonusButton* b = Make(Type::Money);
    ASSERT_TRUE(WaitForOffer(b));
    StepSeconds(1);
    b->OnClick();
    ads.AnswerRewarded(std::string(ad_status::kFail));
    EXPECT_FALSE(b->rewardOn());
    EXPECT_EQ(gameplay->moneyMultiplier(), 1);
    // A tenth of a second more than the slide takes, so the position is read at rest.
    StepSeconds(BonusButton::kSlideSeconds + 0.1f);
    EXPECT_EQ(SliderAt(b), BonusButton::kHidden);
}

TEST_F(BonusButtonTest, DuringTheMoneyBonusACoinPaysFortyThenTwentyAgain) {
    BonusButton* b = Make(Type::Money, 1, 5, 4);
    ASSERT_TRUE(WaitForOffer(b));
    b->OnClick();
    Step();  // the bonus starts on its routine's first step
    // The gain is measured from here, so the test doesn't depend on how much money the game starts
    // with.
    const int32_t before = gameplay->Money().Value();
    gameplay->EarnMoney(Human::kCoinValue);
    // A coin is worth 20, and the multiplier of 2 during the bonus makes it 40.
    EXPECT_EQ(gameplay->Money().Value() - before, 40);
    // A little over the bonus time of 4 s, after which the same coin pays 20 again.
    StepSeconds(4.2f);
    const int32_t after = gameplay->Money().Value();
    gameplay->EarnMoney(Human::kCoinValue);
    EXPECT_EQ(gameplay->Money().Value() - after, 20);
}

// However a money or speed bonus ends, the game is back at single money and normal speed.
enum class End { Completion, StateLeavesGame, ComponentDisabled, ObjectDeactivated, Destroyed };

TEST_F(BonusButtonTest, TheBonusIsGivenBackHoweverItEnds) {
    const struct {
        End end;
        const char* name;
    } cases[] = {{End::Completion, "completion"},
                 {End::StateLeavesGame, "the state leaves Game"},
                 {End::ComponentDisabled, "the button disabled"},
                 {End::ObjectDeactivated, "its object deactivated"},
                 {End::Destroyed, "the button destroyed"}};
    for (const auto& c : cases) {
        for (Type type : {Type::Money, Type::Speed}) {
            SCOPED_TRACE(std::string(c.name) + ", " + BonusButton::BonusName(type));
            // The case before spent the free use and may have left the game in Win. Both are put
            // back, or no free offer would come.
            ResetFirstFree();
            state->SetState(GameState::Game);
            BonusButton* b = Make(type, 0.5f, 5, 4);
            ASSERT_TRUE(WaitForOffer(b));
            b->OnClick();
            // The bonus starts in the button's routine and not in the tap, so frames must pass
            // before its effect can be seen.
            Step(2);
            if (type == Type::Speed) {
                EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);
            } else {
                EXPECT_EQ(gameplay->moneyMultiplier(), 2);
            }
            EXPECT_TRUE(b->holdsBonus());
            switch (c.end) {
                case End::Completion: StepSeconds(2.2f); break;  // 4 game s at double speed take 2 s of steps
                case End::StateLeavesGame: state->SetState(GameState::Win); break;
                case End::ComponentDisabled: b->SetEnabled(false); break;
                case End::ObjectDeactivated: b->gameObject().SetActive(false); break;
                case End::Destroyed: engine::Destroy(&b->gameObject()); break;
            }
            // Money leaves the clock at normal speed, so its 4 s need 4 s of steps. The 2.2 s
            // above and these make 4.4 s.
            if (type == Type::Money && c.end == End::Completion) StepSeconds(2.2f);
            // Gives an ending that takes effect only on a frame, such as the destruction, the time
            // to do so.
            Step(2);
            EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
            EXPECT_EQ(gameplay->moneyMultiplier(), 1);
            // After the destruction b points to nothing, so only the shared state above can be
            // checked. In the other cases the button is still there and has to be removed before
            // the next one is made.
            if (c.end != End::Destroyed) {
                EXPECT_FALSE(b->holdsBonus());
                EXPECT_FALSE(b->rewardOn());
                engine::Destroy(&b->gameObject());
                Step();
            }
        }
    }
}

// The duration runs on game time, which the bonus itself doubles: 120 s of game time pass in 60 s
// of real time.
TEST_F(BonusButtonTest, ASpeedBonusOfTwoMinutesEndsAfterOneMinuteOfRealTime) {
    BonusButton* b = Make(Type::Speed, 0.5f, 5, 120);
    ASSERT_TRUE(WaitForOffer(b));
    b->OnClick();
    Step();
    const float start = engine::Time::unscaledTime();
    while (b->holdsBonus() && engine::Time::unscaledTime() - start < 100) Step();
    // The clock is read only between frames and after the step that starts the bonus, so the
    // result may be off by a small part of a second.
    EXPECT_NEAR(engine::Time::unscaledTime() - start, 60, 0.25f);
    EXPECT_NEAR(b->progress(), 1, 1e-3f);
}

TEST_F(BonusButtonTest, TheSliderComesInAndGoesOutAtItsPositionsOnRealTime) {
    BonusButton* b = Make(Type::Boom, 1);
    Step();
    EXPECT_EQ(SliderAt(b), BonusButton::kHidden) << "put out of view when it starts";
    ASSERT_TRUE(WaitForOffer(b));
    // Paused only after the offer has come, because the wait before it runs on game time while the
    // slide does not.
    std::shared_ptr<TimeHandle> pause = TimeManager::PauseGame(0);
    StepSeconds(BonusButton::kSlideSeconds / 2);
    const engine::Vec3 halfway = SliderAt(b);
    EXPECT_GT(halfway.x, BonusButton::kHidden.x) << "the slide runs while the game is paused";
    StepSeconds(BonusButton::kSlideSeconds / 2 + 0.1f);
    // An exact comparison: the slide must end on the position itself and not merely near it.
    EXPECT_EQ(SliderAt(b), BonusButton::kShown);
    pause->EaseOut(0);
    // The free use is still there, so this tap takes the boom without an advertisement and sends
    // the slider out.
    b->OnClick();
    StepSeconds(BonusButton::kSlideSeconds + 0.1f);
    EXPECT_EQ(SliderAt(b), BonusButton::kHidden);
    EXPECT_FALSE(b->rewardOn()) << "a boom ends when its panel is away";
}

TEST_F(BonusButtonTest, BelowEightyPercentAHeldFingerKeepsTheOfferAway) {
    gameplay->SetProgress(0.5f);
    BonusButton* b = Make(Type::Money, 1, 2);
    b->requireInactive = true;
    // The finger goes down before the first frame. The 5 s that follow are longer than both the
    // first wait of 1 s and the later one of 2 s, so only the touch can hold the offer back.
    engine::Input::Inject(engine::InputEvent::PointerDown({10, 10}));
    StepSeconds(5);
    EXPECT_FALSE(b->visible()) << "held below 80 %";
    engine::Input::Inject(engine::InputEvent::PointerUp({10, 10}));
    // 1.5 s would be enough for the first wait of 1 s but not for the 2 s of cooldownDuration, so
    // the release must have started the longer wait.
    StepSeconds(1.5f);
    EXPECT_FALSE(b->visible()) << "the wait starts again from the release";
    // Now 2.5 s have passed since the release, more than the 2 s needed.
    StepSeconds(1);
    EXPECT_TRUE(b->visible());

    BonusButton* late = Make(Type::Speed, 1, 2);
    late->requireInactive = true;
    // Exactly at the limit, which shows that 80 % itself already counts as late.
    gameplay->SetProgress(0.8f);
    engine::Input::Inject(engine::InputEvent::PointerDown({10, 10}));
    StepSeconds(1.5f);
    EXPECT_TRUE(late->visible()) << "from 80 % it is offered regardless of touches";
}

TEST_F(BonusButtonTest, TheWaitRunsOnlyInPlayAfterTheTutorial) {
    gameplay->SetTutorialShown(false);
    BonusButton* b = Make(Type::Money, 1);
    // Three times the wait of 1 s, so the missing tutorial is the only thing that keeps the offer
    // away. The same span is used for the state below.
    StepSeconds(3);
    EXPECT_FALSE(b->visible());
    gameplay->SetTutorialShown(true);
    state->SetState(GameState::Win);
    StepSeconds(3);
    EXPECT_FALSE(b->visible());
    state->SetState(GameState::Game);
    // Both conditions hold now, and a little over the 1 s wait brings the offer.
    StepSeconds(1.2f);
    EXPECT_TRUE(b->visible());
}

TEST_F(BonusButtonTest, TheBoomSizeIsAtLeastOneAndBelowTheNumberOfWomen) {
    const struct {
        int32_t women;
        int lo, hi;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {12, 4, 11}, {100, 33, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.women);
        SetPopulation(0, c.women);
        BonusButton* b = Make(Type::Boom, 0.1f);
        ASSERT_TRUE(WaitForOffer(b));
        std::set<int32_t> seen;
        for (int draw = 0; draw < 40; ++draw) {
            const int32_t n = b->babyBoomAmount();
            EXPECT_GE(n, c.lo);
            EXPECT_LE(n, c.hi);
            // The label has to follow each new draw, or the player would be promised another
            // number than the boom uses.
            EXPECT_EQ(b->valueText->text(), Plus(n));
            seen.insert(n);
            StepSeconds(BonusButton::kBoomRefreshSeconds);  // redrawn every 60 s of game time
        }
        // Only a range with more than one value can vary. For 12 women there are 8 values, and 40
        // draws that show three or fewer of them are next to impossible.
        if (c.hi > c.lo) {
            EXPECT_GT(seen.size(), 3u) << "a random draw, not a fixed value";
        }
        engine::Destroy(&b->gameObject());
        Step();
    }
}

/// The boom among real people.
class BoomTest : public PopulationTest {
protected:
    BoomTest() {
        ResetFirstFree();
        gameplay->SetTutorialShown(true);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    ~BoomTest() override {
        engine::Destroy(canvas);
        Step();
    }
    engine::GameObject* canvas = nullptr;
};

TEST_F(BoomTest, TheBoomMakesWomenPregnantOnceEachAndLeavesGirlsAndMenAlone) {
    // A pregnancy from ordinary dating would look like the work of the boom and spoil both checks
    // below.
    Human::datingEnabled = false;  // no pregnancy but the boom's
    std::vector<Human*> women, others;
    for (int i = 0; i < 6; ++i) women.push_back(FirstPerson({20.0f + 5 * i, 5, 30}, Sex::Female, 18));
    others.push_back(FirstPerson({20, 5, 60}, Sex::Female, 1));  // a girl
    others.push_back(FirstPerson({30, 5, 60}, Sex::Male, 18));
    Step(2);
    // A woman already expecting keeps her one pregnancy.
    women[0]->MagicPregnant();
    // The pregnancy needs some time to begin, so it is confirmed before the boom is set off on top
    // of it.
    StepSeconds(1.5f);
    ASSERT_TRUE(women[0]->pregnant());
    // The size is drawn from the counters and not from the people present. With 30 women counted
    // it lies between 10 and 29, while only 8 people stand here.
    SetCounters(1, 30);  // the boom covers everyone here
    BonusButton* b = MakeBonus(Type::Boom, &canvas->transform(), 0.1f);
    b->Construct(*gameplay, *state);
    for (int i = 0; i < 20 && !b->visible(); ++i) Step();
    ASSERT_TRUE(b->visible());
    // Six women, the girl and the man make 8. A smaller boom might miss the last two by chance,
    // and the test would then say nothing about the rule that spares them.
    ASSERT_GE(b->babyBoomAmount(), 8);
    b->OnClick();
    StepSeconds(1.5f);
    for (Human* w : women) EXPECT_TRUE(w->pregnant());
    for (Human* o : others) EXPECT_FALSE(o->pregnant());
    EXPECT_EQ(CountActive<PoppableBubble>(), 0) << "no bubble before the pregnancies end";
    // Runs past the end of the pregnancies, one second to spare, so that the bubbles have
    // appeared.
    StepSeconds(MatingDuration() + 1);
    // The woman who was expecting before the boom gives one bubble like the others. A second
    // pregnancy for her would make it 7.
    EXPECT_EQ(CountActive<PoppableBubble>(), 6) << "one bubble per mother";
}

}  // namespace
}  // namespace game::testing
