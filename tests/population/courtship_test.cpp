// Courtship, mating and births: the partner search and claim, the mating distance, mating and its cancel
// conditions, the pregnancy and both kinds of birth, how many babies of which sex a birth gives, what
// genes they inherit, and what a popped bubble pays.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/time.h"
#include "engine/ui/ui_image.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/population_fixture.h"
#include "support/alloc_counter.h"

namespace game::testing {
namespace {

using engine::Vec3;
using State = Human::State;

class CourtshipTest : public PopulationTest {
protected:
    CourtshipTest() {
        SetCounters(10, 10);
        Human::populationLoaded = true;  // no saved population around the test's people
    }

    /// An adult standing at `position`, registered and idle, who will not date on its own for a while.
    Human* Adult(Vec3 position, Sex sex, bool gay = false) {
        Human* h = FirstPerson(position, sex);
        h->SetGay(gay);
        return h;
    }
    /// Lets the newcomers register (one frame) and keeps everybody from dating on their own.
    void Settle() {
        Human::totalPopulation = 100;
        Step();
        for (Human* h : People()) h->SetIdleTime(0);
    }
    /// Makes `h` date at its next update.
    static void Eager(Human* h) { h->SetIdleTime(1000); }
    /// A man and a woman side by side, settled, with her eager: three frames later they mate.
    struct Couple {
        Human* man;
        Human* woman;
    };
    Couple MatingCouple() {
        Human* man = Adult({55, 0, 55}, Sex::Male);
        Human* woman = Adult({56, 0, 55}, Sex::Female);
        Settle();
        Eager(woman);
        Step(3);
        return {man, woman};
    }
    /// A woman made pregnant by magic (no father); the birth comes MatingDuration later.
    void Pregnant(Human* woman) {
        woman->MagicPregnant();
        StepSeconds(1.1f);
        ASSERT_TRUE(woman->pregnant());
    }
    PoppableBubble* BubbleOf(Human* mother) {
        for (engine::Transform* t : mother->transform().children())
            if (auto* b = t->gameObject().GetComponent<PoppableBubble>(); b && t->gameObject().activeSelf())
                return b;
        return nullptr;
    }
    int Alive() { return static_cast<int>(People().size()); }
};

TEST_F(CourtshipTest, APartnerIsTheFirstEligibleAdultOfTheOtherSexInTheCellThenAroundIt) {
    Human::datingEnabled = false;
    Human* seeker = Adult({55, 0, 55}, Sex::Male);
    Human* girl = Adult({56, 0, 55}, Sex::Female);
    girl->SetAge(1);
    Human* man = Adult({57, 0, 55}, Sex::Male);
    Human* mother = Adult({55, 0, 57}, Sex::Female);
    seeker->SetParents(mother, man);
    Human* expecting = Adult({57, 0, 57}, Sex::Female);
    Human* diagonal = Adult({65, 0, 65}, Sex::Female);
    Settle();
    Pregnant(expecting);
    EXPECT_EQ(seeker->FindPartner(), diagonal);

    Human* orthogonal = Adult({55, 0, 65}, Sex::Female);
    Settle();
    EXPECT_EQ(seeker->FindPartner(), orthogonal);
    Human* daughter = Adult({53, 0, 53}, Sex::Female);
    daughter->SetParents(seeker, nullptr);
    Settle();
    EXPECT_EQ(seeker->FindPartner(), orthogonal);  // nor one's own child
    Human* here = Adult({54, 0, 54}, Sex::Female);
    Settle();
    EXPECT_EQ(seeker->FindPartner(), here);
}

TEST_F(CourtshipTest, AGayPersonAcceptsEitherSexButNeverItself) {
    Human::datingEnabled = false;
    Human* gay = Adult({55, 0, 55}, Sex::Male, true);
    Settle();
    EXPECT_EQ(gay->FindPartner(), nullptr);
    Human* man = Adult({56, 0, 56}, Sex::Male);
    Settle();
    EXPECT_EQ(gay->FindPartner(), man);
    EXPECT_EQ(man->FindPartner(), nullptr);  // a straight man does not take the gay man
}

TEST_F(CourtshipTest, TheSearchAndTheClaimOfADatingPersonAllocateNothing) {
    Human* seeker = Adult({55, 0, 55}, Sex::Male);
    for (int i = 0; i < 30; ++i) Adult({50.5f + 0.3f * static_cast<float>(i), 0, 58}, Sex::Male);
    Settle();
    size_t allocations;
    {
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i) seeker->FindPartner();
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(CourtshipTest, AClaimTakesAFreePartnerAndABusyOneIsKeptWithoutPairing) {
    Human* a = Adult({51, 0, 55}, Sex::Male);
    Human* b = Adult({58, 0, 55}, Sex::Female);
    Human* c = Adult({55, 0, 51}, Sex::Male);
    Settle();
    Eager(a);
    Step(2);  // idle to dating, then the search
    EXPECT_EQ(a->state(), State::Dating);
    EXPECT_EQ(a->partner(), b);
    EXPECT_EQ(b->state(), State::Dating);
    EXPECT_EQ(b->partner(), a);

    Eager(c);
    Step(2);
    EXPECT_EQ(c->state(), State::Idle);
    EXPECT_EQ(c->partner(), b);  // kept, though b courts a
    EXPECT_EQ(b->partner(), a);
    Eager(c);
    Step(2);
    EXPECT_EQ(c->state(), State::Idle);  // gives up at once while b is taken
    EXPECT_EQ(b->partner(), a);
}

// What a dating man finds her doing when his search finds her; her own update is held, so she stays as
// the case left her.
enum class Her { Idle, Mating, DatingAlone, DatingTaken };
struct ClaimCase {
    const char* name;
    Her her;
    bool claimed;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimTest : public CourtshipTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, ADatingManTakesOverHisFindUnlessSheCourtsSomebodyElse) {
    const ClaimCase& c = GetParam();
    Human* her = Adult({55, 0, 55}, Sex::Female);
    // Made before the seeker, so that her own search finds him first.
    Human* other =
        c.her == Her::Idle ? nullptr : Adult({c.her == Her::Mating ? 56.0f : 58.0f, 0, 55}, Sex::Male);
    Human* seeker = Adult({51, 0, 55}, Sex::Male);
    Settle();
    if (other) {
        Eager(her);
        Step(c.her == Her::Mating ? 3 : 2);
        ASSERT_EQ(her->state(), c.her == Her::Mating ? State::Mating : State::Dating);
        ASSERT_EQ(her->partner(), other);
    }
    her->SetEnabled(false);
    if (c.her == Her::DatingAlone) {
        engine::Destroy(&other->gameObject());
        Step();
        ASSERT_EQ(her->partner(), nullptr);
    }

    Eager(seeker);
    Step(2);
    EXPECT_EQ(seeker->partner(), her);
    if (c.claimed) {
        EXPECT_EQ(her->partner(), seeker);
        EXPECT_EQ(her->state(), State::Dating);
        EXPECT_EQ(seeker->state(), State::Dating);
    } else {
        EXPECT_EQ(her->partner(), other);
        EXPECT_EQ(seeker->state(), State::Idle);
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, ClaimTest,
                         ::testing::Values(ClaimCase{"Idle", Her::Idle, true},
                                           ClaimCase{"MatingSomebodyElse", Her::Mating, true},
                                           ClaimCase{"DatingWithoutAPartner", Her::DatingAlone, true},
                                           ClaimCase{"DatingSomebodyElse", Her::DatingTaken, false}),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) { return info.param.name; });

TEST_F(CourtshipTest, MatingStartsOnlyWhenTheCoupleStandsCloserThanOneAndAHalf) {
    struct Case {
        float distance;
        bool mates;
    };
    const Case cases[] = {{1.45f, true}, {1.5f, false}, {1.55f, false}};
    std::vector<std::array<Human*, 2>> couples;
    float x = 15;  // one couple per cell, two cells apart: nobody finds another couple
    for (const Case& c : cases) {
        Human* man = Adult({x, 0, 55}, Sex::Male);
        Human* woman = Adult({x + c.distance, 0, 55}, Sex::Female);
        couples.push_back({man, woman});
        x += 30;
    }
    Settle();
    for (size_t i = 0; i < couples.size(); ++i) {
        auto [man, woman] = couples[i];
        for (Human* h : {man, woman}) h->agent()->SetEnabled(false);  // they stand where they are put
        Vec3 at = man->transform().position();
        at.x += cases[i].distance;
        woman->transform().SetPosition(at);
        Eager(woman);
    }
    Step(10);
    for (size_t i = 0; i < couples.size(); ++i) {
        auto [man, woman] = couples[i];
        ASSERT_EQ(woman->partner(), man) << cases[i].distance;
        EXPECT_EQ(woman->state(), cases[i].mates ? State::Mating : State::Dating) << cases[i].distance;
    }
}

TEST_F(CourtshipTest, ACoupleMatesThenSheIsPregnantAndHerBubbleBringsTheBabyAndTheMoney) {
    auto [man, woman] = MatingCouple();
    ASSERT_EQ(woman->state(), State::Mating);
    EXPECT_EQ(man->state(), State::Mating);
    EXPECT_TRUE(woman->holdsParticles());
    EXPECT_NE(loop.scene().Find("HeartParticles"), nullptr);

    StepSeconds(MatingDuration() + 0.1f);
    EXPECT_TRUE(woman->pregnant());
    EXPECT_EQ(woman->state(), State::Mating);
    EXPECT_EQ(man->state(), State::Idle);  // released, free to court again
    EXPECT_TRUE(woman->appearance()->bellyVisible());
    StepSeconds(0.5f);
    EXPECT_EQ(loop.scene().Find("HeartParticles"), nullptr);

    StepSeconds(MatingDuration());
    PoppableBubble* bubble = BubbleOf(woman);
    ASSERT_NE(bubble, nullptr);
    // Classic births wait for the pop.
    const int before = Alive();
    StepSeconds(3);
    EXPECT_EQ(Alive(), before);
    EXPECT_TRUE(woman->pregnant());

    const int32_t money = gameplay->Money().Value();
    bubble->Pop();
    EXPECT_EQ(Alive(), before + 1);
    EXPECT_FALSE(woman->pregnant());
    EXPECT_EQ(woman->state(), State::Idle);
    StepSeconds(2);
    EXPECT_EQ(gameplay->Money().Value(), money + 100);
    EXPECT_FALSE(woman->appearance()->bellyVisible());
    EXPECT_EQ(BubbleOf(woman), nullptr);  // back in its pool
    Human* baby = People().back();
    EXPECT_EQ(baby->age(), 0);
    EXPECT_EQ(baby->parents()[0].Get(), woman);
    EXPECT_EQ(baby->parents()[1].Get(), man);
}

TEST_F(CourtshipTest, TheRoadOfABirthSoundsAHeartAtTheMatingAPopAndACoinForEachCoinLanding) {
    engine::SilentAudioOutput output;
    engine::SetAudioOutput(&output);
    Human* woman = MatingCouple().woman;
    ASSERT_EQ(woman->state(), State::Mating);
    Step();
    EXPECT_EQ(output.requests(engine::Sound::Heart), 1);
    StepSeconds(2 * MatingDuration() + 0.2f);
    PoppableBubble* bubble = BubbleOf(woman);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(output.requests(engine::Sound::Coin), 0);
    bubble->Pop();
    EXPECT_EQ(output.requests(engine::Sound::BubblePop), 1);
    StepSeconds(2);
    EXPECT_EQ(output.requests(engine::Sound::Coin), 5) << "five coins of 20 landed";
    EXPECT_EQ(output.requests(engine::Sound::Heart), 1);
    engine::SetAudioOutput(nullptr);
}

TEST_F(CourtshipTest, TheHeartsHangAtTheCouplesMidpointAndFollowEitherPartner) {
    Human* man = Adult({55, 0, 55}, Sex::Male);
    Human* woman = Adult({56, 0, 55}, Sex::Female);
    Settle();
    for (Human* h : {man, woman}) h->agent()->SetEnabled(false);  // only the test moves them
    Eager(woman);
    Step(3);
    ASSERT_EQ(woman->state(), State::Mating);
    engine::GameObject* hearts = loop.scene().Find("HeartParticles");
    ASSERT_NE(hearts, nullptr);
    const auto midpoint = [&] {
        Vec3 m = (man->transform().position() + woman->transform().position()) * 0.5f;
        m.y = 10;
        return m;
    };
    const auto expectAtMidpoint = [&](const char* when) {
        const Vec3 at = hearts->transform().position(), mid = midpoint();
        EXPECT_NEAR(at.x, mid.x, 1e-4f) << when;
        EXPECT_NEAR(at.y, mid.y, 1e-4f) << when;
        EXPECT_NEAR(at.z, mid.z, 1e-4f) << when;
    };
    Step();
    expectAtMidpoint("at the start");
    Step(5);
    expectAtMidpoint("nobody moved");
    man->transform().SetPosition(man->transform().position() + Vec3{0, 0, 1.2f});
    Step();
    expectAtMidpoint("he moved");
    woman->transform().SetPosition(woman->transform().position() + Vec3{-0.7f, 0, 0});
    Step();
    expectAtMidpoint("she moved");
    EXPECT_EQ(woman->state(), State::Mating);
}

// The pass hangs a couple's hearts again only when one of the two may have moved; whatever moved them,
// the navigation, a hand on either transform or their area, the hearts follow on that frame.
TEST_F(CourtshipTest, AMatingCouplesHeartsFollowWhateverMovesEitherOfThem) {
    Human::loadFactor = 1;
    auto [man, woman] = MatingCouple();
    Human::loadFactor = 4;  // a large crowd's mating: the pass alone hangs the hearts
    ASSERT_EQ(woman->state(), State::Mating);
    engine::GameObject* hearts = loop.scene().Find("HeartParticles");
    ASSERT_NE(hearts, nullptr);
    // She walks on onto him for a few frames; from then on nothing moves them unless the cases do.
    Step(20);
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"nothing", [] {}},
        {"the man moved by hand", [m = man] { m->transform().SetPosition(m->transform().position() + Vec3{1, 0, 0}); }},
        {"the woman moved by hand",
         [w = woman] { w->transform().SetLocalPosition(w->transform().localPosition() + Vec3{0, 0, 1}); }},
        {"their area moved", [this] { area->transform().SetLocalPosition({3, 0, -2}); }},
        {"their area turned", [this] { area->transform().SetLocalRotation(engine::Quat::AngleAxis(20, Vec3::Up())); }},
        {"nothing again", [] {}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        // The pass runs before the navigation: it sees the couple where the hand left them.
        const Vec3 mid = (man->transform().position() + woman->transform().position()) * 0.5f;
        Step();
        ASSERT_EQ(woman->state(), State::Mating);
        const Vec3 at = hearts->transform().position();
        EXPECT_NEAR(at.x, mid.x, 1e-4f);
        EXPECT_NEAR(at.z, mid.z, 1e-4f);
    }
}

TEST_F(CourtshipTest, MatingIsCancelledWhenTheGameLeavesThePlayState) {
    Human* woman = MatingCouple().woman;
    ASSERT_EQ(woman->state(), State::Mating);
    state->SetState(GameState::Reload);
    Step();
    EXPECT_EQ(woman->state(), State::Idle);
    EXPECT_FALSE(woman->holdsParticles());
    EXPECT_EQ(loop.scene().Find("HeartParticles"), nullptr);
    StepSeconds(MatingDuration() + 0.5f);
    EXPECT_FALSE(woman->pregnant());
}

TEST_F(CourtshipTest, MatingIsCancelledWhenThePartnerIsTakenOver) {
    auto [man, woman] = MatingCouple();
    ASSERT_EQ(woman->state(), State::Mating);
    man->Reject();  // e.g. a hazard's doing
    Step();
    EXPECT_EQ(woman->state(), State::Idle);
    EXPECT_FALSE(woman->holdsParticles());
}

TEST_F(CourtshipTest, AMatingManWhosePartnerIsGoneGoesBackToIdle) {
    // A small crowd's mating bounces and asks the person; a large one's is told from the tables. A man
    // whose component is off while she goes finds out once it is on again.
    struct Case {
        int32_t loadFactor;
        bool offMeanwhile;
    };
    for (const Case c : {Case{1, false}, Case{4, false}, Case{1, true}, Case{4, true}}) {
        Human::loadFactor = 1;
        auto [man, woman] = MatingCouple();
        ASSERT_EQ(man->state(), State::Mating);
        Human::loadFactor = c.loadFactor;
        Step(2);
        ASSERT_EQ(man->state(), State::Mating) << "load factor " << c.loadFactor;
        if (c.offMeanwhile) man->SetEnabled(false);
        // Her object is removed without a death: nothing releases him, and her mating routine is gone
        // with her.
        engine::Destroy(&woman->gameObject());
        Step(2);
        if (c.offMeanwhile) {
            EXPECT_EQ(man->state(), State::Mating);
            man->SetEnabled(true);
            Step();
        }
        EXPECT_EQ(man->partner(), nullptr) << "load factor " << c.loadFactor << ", off " << c.offMeanwhile;
        EXPECT_EQ(man->state(), State::Idle) << "load factor " << c.loadFactor << ", off " << c.offMeanwhile;
        engine::Destroy(&man->gameObject());
        Step();
    }
}

TEST_F(CourtshipTest, AManLeftMatingSleepsThroughHisFramesYetCountsThemAndWakesWhenAnythingChangesHim) {
    // In a large crowd a grown man whose partner went on without him stays mating, and his frames do
    // nothing but count: the pass leaves him out until something changes him. Whatever it is, his own
    // frames run again from then on.
    struct Case {
        const char* what;
        std::function<void(Human* man, Human* woman)> wake;
    };
    const std::vector<Case> cases = {
        {"her object is removed",
         [&](Human* man, Human* woman) {
             engine::Destroy(&woman->gameObject());
             Step(2);
             EXPECT_EQ(man->partner(), nullptr);
             EXPECT_EQ(man->state(), State::Idle) << "he looked at her life once more";
         }},
        {"a dating woman claims him and is taken from him",
         [&](Human* man, Human*) {
             Human* other = Adult({58, 0, 55}, Sex::Female);  // in his cell, too far to mate at once
             Settle();
             Human::loadFactor = 4;  // her birth counted the crowd again
             Step();
             ASSERT_EQ(PeopleSystem::Instance().Sleeping(), 1u);
             Eager(other);
             Step(2);  // she starts dating, then claims him (after his turn in the pass)
             ASSERT_EQ(man->partner(), other);
             ASSERT_EQ(man->state(), State::Dating);
             other->Reject();
             Step();
             EXPECT_EQ(man->state(), State::Idle) << "his own frame found she no longer dates him";
         }},
        {"the crowd becomes small",
         [&](Human* man, Human*) {
             Human::loadFactor = 2;
             Step(3);
             const engine::GameObject* model = man->appearance()->modelRoot.Get();
             ASSERT_NE(model, nullptr);
             EXPECT_NE(model->transform().localPosition().y, 0) << "a small crowd's mating bounces";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Human::loadFactor = 1;
        auto [man, woman] = MatingCouple();
        Human::loadFactor = 4;
        woman->Reject();  // she is released (a hazard's doing); nothing releases him
        Human::datingEnabled = false;  // nobody claims him while he grows up
        StepSeconds(gameplay->AgingDuration() + 0.1f);
        Human::datingEnabled = true;
        ASSERT_EQ(man->state(), State::Mating);
        ASSERT_EQ(man->partner(), woman);
        ASSERT_EQ(PeopleSystem::Instance().Sleeping(), 1u);

        const int32_t ticked = man->tick();
        Step(45);
        EXPECT_EQ(man->tick(), ticked + 45) << "asleep, his frames still count";
        man->SetEnabled(false);
        Step(10);
        EXPECT_EQ(man->tick(), ticked + 45) << "a disabled person's frames do not";
        man->SetEnabled(true);
        Step(5);
        EXPECT_EQ(man->tick(), ticked + 50);
        ASSERT_EQ(man->state(), State::Mating);

        const int32_t before = man->tick();
        const int32_t frame = engine::Time::frameCount();
        c.wake(man, woman);
        Step(30);
        EXPECT_EQ(man->tick() - before, engine::Time::frameCount() - frame) << "one tick a frame, asleep or not";
        for (Human* h : People()) engine::Destroy(&h->gameObject());
        Step();
    }
}

TEST_F(CourtshipTest, AGayManMatingMakesNobodyPregnant) {
    Human* gay = Adult({55, 0, 55}, Sex::Male, true);
    Human* man = Adult({56, 0, 55}, Sex::Male);
    Settle();
    Eager(gay);
    Step(3);
    ASSERT_EQ(gay->state(), State::Mating);
    StepSeconds(MatingDuration() + 0.2f);
    EXPECT_EQ(gay->state(), State::Idle);
    EXPECT_EQ(man->state(), State::Idle);
    EXPECT_FALSE(gay->pregnant());
    EXPECT_FALSE(man->pregnant());
}

TEST_F(CourtshipTest, AMagicPregnancyOfAManOnlyReleasesHimAndHisPartner) {
    Human* man = Adult({55, 0, 55}, Sex::Male);
    Human* woman = Adult({58, 0, 55}, Sex::Female);
    Settle();
    Eager(man);
    Step(2);
    ASSERT_EQ(woman->partner(), man);
    man->MagicPregnant();
    EXPECT_EQ(man->partner(), nullptr);
    EXPECT_EQ(woman->partner(), nullptr);
    EXPECT_EQ(man->state(), State::Idle);
    StepSeconds(2);
    EXPECT_FALSE(man->pregnant());
    EXPECT_FALSE(man->holdsParticles());
}

TEST_F(CourtshipTest, AWomanExpectingStaysExpectingOnceWhateverCastsOnHerAgain) {
    // Four mothers far apart, each made pregnant by magic and then given a second chance at it.
    Human* atOnce = Adult({15, 0, 55}, Sex::Female);
    Human* duringSpell = Adult({35, 0, 55}, Sex::Female);
    Human* whilePregnant = Adult({55, 0, 55}, Sex::Female);
    Human* claimed = Adult({75, 0, 55}, Sex::Female);
    Human* suitor = Adult({76, 0, 55}, Sex::Male);
    Human* girl = Adult({55, 0, 85}, Sex::Female);
    girl->SetAge(0);
    Settle();
    for (Human* h : {atOnce, duringSpell, whilePregnant, claimed, girl}) h->MagicPregnant();
    atOnce->MagicPregnant();
    Eager(suitor);  // takes her over while the spell runs: the two mate as well
    StepSeconds(0.5f);
    duringSpell->MagicPregnant();
    StepSeconds(0.6f);
    for (Human* h : {atOnce, duringSpell, whilePregnant, claimed}) ASSERT_TRUE(h->pregnant()) << h->name();
    ASSERT_EQ(claimed->partner(), suitor);
    whilePregnant->MagicPregnant();
    EXPECT_FALSE(girl->pregnant()) << "a girl is not made pregnant";

    StepSeconds(2 * MatingDuration() + 0.5f);
    for (Human* h : {atOnce, duringSpell, whilePregnant, claimed}) {
        int bubbles = 0;
        for (engine::Transform* t : h->transform().children())
            bubbles += t->gameObject().activeSelf() && t->gameObject().GetComponent<PoppableBubble>();
        EXPECT_EQ(bubbles, 1) << "one bubble per pregnancy at x = " << h->transform().position().x;
    }
    const int before = Alive();
    for (Human* h : {atOnce, duringSpell, whilePregnant, claimed}) BubbleOf(h)->Pop();
    StepSeconds(0.5f);
    EXPECT_EQ(Alive(), before + 4) << "one baby each at baby-rate level 0";
    for (Human* h : {atOnce, duringSpell, whilePregnant, claimed}) EXPECT_EQ(BubbleOf(h), nullptr);
}

TEST_F(CourtshipTest, TheBirthOfAMotherWhoDiedIsDropped) {
    Human* founder = Adult({45, 0, 45}, Sex::Female);
    Human* mother = founder->Spawn({55, 0, 55}, nullptr, Sex::Female, 18);
    Settle();
    Pregnant(mother);
    mother->Die();
    StepSeconds(MatingDuration() + 1);
    EXPECT_EQ(CountActive<PoppableBubble>(), 0);
    // Her next life is not pregnant either.
    Human* next = founder->Spawn({55, 0, 55}, nullptr, Sex::Female, 18);
    ASSERT_EQ(next, mother);
    StepSeconds(MatingDuration() + 1);
    EXPECT_EQ(CountActive<PoppableBubble>(), 0);
    EXPECT_FALSE(next->pregnant());
}

TEST_F(CourtshipTest, AtLevelZeroABirthGivesOneBabyUnlessTheDrawIsExactlyOne) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Settle();
    for (int i = 0; i < 20; ++i) {
        const int before = Alive();
        mother->DoSpawning(nullptr);
        EXPECT_EQ(Alive(), before + 1);
    }
    engine::Random::InitState(19333426);  // its first draw is exactly 1
    const int before = Alive();
    mother->DoSpawning(nullptr);
    EXPECT_EQ(Alive(), before);
}

TEST_F(CourtshipTest, ForcedTwinsApplyToTheNextBirthOnly) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Settle();
    Human::forceTwins = true;
    int before = Alive();
    mother->DoSpawning(nullptr);
    EXPECT_EQ(Alive(), before + 2);
    EXPECT_FALSE(Human::forceTwins);
    before = Alive();
    mother->DoSpawning(nullptr);
    EXPECT_EQ(Alive(), before + 1);
}

TEST_F(CourtshipTest, TheBabyRateLevelAddsTwinsWithATenthPerLevel) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Settle();
    struct Case {
        int level;
        double low, high;  // share of births with twins
    };
    int level = 0;
    for (Case c : {Case{5, 0.38, 0.62}, Case{10, 0.97, 1.0}}) {
        while (level < c.level) {
            gameplay->LevelUpBabyRate();
            ++level;
        }
        int twins = 0;
        const int births = 150;
        for (int i = 0; i < births; ++i) {
            const int before = Alive();
            mother->DoSpawning(nullptr);
            const int babies = Alive() - before;
            EXPECT_TRUE(babies == 1 || babies == 2) << babies;
            twins += babies == 2;
            for (Human* h : People())
                if (h != mother) h->Die();
        }
        const double share = static_cast<double>(twins) / births;
        EXPECT_GE(share, c.low) << "level " << c.level;
        EXPECT_LE(share, c.high) << "level " << c.level;
    }
}

TEST_F(CourtshipTest, EachBabyTakesTheSexOfTheSmallerCounter) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Settle();
    SetCounters(4, 3);
    mother->DoSpawning(nullptr);
    EXPECT_EQ(People().back()->sex(), Sex::Female);
    SetCounters(4, 4);
    mother->DoSpawning(nullptr);
    EXPECT_EQ(People().back()->sex(), Sex::Male);
    SetCounters(4, 4);
    Human::forceTwins = true;
    engine::Random::InitState(7);
    const size_t before = People().size();
    mother->DoSpawning(nullptr);
    std::vector<Human*> people = People();
    ASSERT_EQ(people.size(), before + 2);
    EXPECT_EQ(people[before]->sex(), Sex::Male);
    EXPECT_EQ(people[before + 1]->sex(), Sex::Female);
}

TEST_F(CourtshipTest, FourBabiesInFiveTakeEveryGeneFromBetweenTheirParentsTheRestAnyGene) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Human* father = Adult({56, 0, 55}, Sex::Male);
    Settle();
    Human::dontLogSpawn = true;  // thousands of births need not write the saved counters
    const std::array<int32_t, 3> palette{settings.hairColorCount, settings.skinColorCount,
                                         settings.forms[static_cast<size_t>(BodyForm::Man)].hairStyles};
    auto fields = [](const Gene& g) { return std::array<int32_t, 3>{g.hairColor, g.skinColor, g.hairType}; };
    struct Case {
        const char* name;
        Gene mother, father;
        bool withFather;
    };
    const Case cases[] = {
        {"like parents", {2, 3, 1}, {2, 3, 1}, true},
        {"between parents", {1, 3, 2}, {3, 1, 0}, true},  // the father holds the lower ends of two ranges
        {"no father", {2, 3, 1}, {}, false},
    };
    constexpr int kBirths = 6000;
    for (const Case& c : cases) {
        mother->SetGeneValue(c.mother);
        father->SetGeneValue(c.father);
        const auto m = fields(c.mother), f = fields(c.father);
        std::array<std::vector<int>, 3> counts;
        for (size_t k = 0; k < 3; ++k) counts[k].assign(static_cast<size_t>(palette[k]), 0);
        int allBetween = 0;
        for (int i = 0; i < kBirths; ++i) {
            Human* baby = mother->Spawn(mother->transform().position(), c.withFather ? father : nullptr,
                                        Sex::Female, 0);
            ASSERT_NE(baby, nullptr);
            const auto g = fields(baby->gene());
            bool between = true;
            for (size_t k = 0; k < 3; ++k) {
                ASSERT_GE(g[k], 0);
                ASSERT_LT(g[k], palette[k]);
                ++counts[k][static_cast<size_t>(g[k])];
                between = between && g[k] >= std::min(m[k], f[k]) && g[k] <= std::max(m[k], f[k]);
            }
            allBetween += between ? 1 : 0;
            baby->Die();
        }
        // Inherited: each gene uniform over the parents' closed range; otherwise uniform over the palette.
        const double inherited = c.withFather ? 0.8 : 0.0;
        double betweenByChance = 1;
        for (size_t k = 0; k < 3; ++k) {
            const int32_t lo = std::min(m[k], f[k]), hi = std::max(m[k], f[k]);
            betweenByChance *= static_cast<double>(hi - lo + 1) / palette[k];
            for (int32_t v = 0; v < palette[k]; ++v) {
                const double expected = inherited * (v >= lo && v <= hi ? 1.0 / (hi - lo + 1) : 0.0) +
                                        (1 - inherited) / palette[k];
                EXPECT_NEAR(static_cast<double>(counts[k][static_cast<size_t>(v)]) / kBirths, expected, 0.03)
                    << c.name << ": gene " << k << " value " << v;
            }
        }
        EXPECT_NEAR(static_cast<double>(allBetween) / kBirths, inherited + (1 - inherited) * betweenByChance,
                    0.02)
            << c.name;
    }
}

TEST_F(CourtshipTest, APoppedBubblePaysAHundredTimesTheCubeOfTheMoneyMultiplier) {
    Human* mother = Adult({55, 0, 55}, Sex::Female);
    Settle();
    struct Case {
        int32_t multiplier;
        int coins;
        int32_t money;
    };
    for (Case c : {Case{1, 5, 100}, Case{2, 20, 800}}) {
        gameplay->SetMoneyMultiplier(c.multiplier);
        Pregnant(mother);
        StepSeconds(MatingDuration() + 0.1f);
        PoppableBubble* bubble = BubbleOf(mother);
        ASSERT_NE(bubble, nullptr);
        const int32_t before = gameplay->Money().Value();
        bubble->Pop();
        EXPECT_EQ(CountActive<engine::UIImage>(), c.coins);
        for (engine::UIImage* coin : [&] {
                 std::vector<engine::UIImage*> v;
                 loop.scene().FindObjectsOfType(v);
                 return v;
             }())
            EXPECT_EQ(coin->transform().parent(), &coinTarget->transform());
        StepSeconds(4);
        EXPECT_EQ(gameplay->Money().Value(), before + c.money) << "multiplier " << c.multiplier;
        EXPECT_EQ(CountActive<engine::UIImage>(), 0);
        Step(20);
    }
}

class NewMechanicTest : public PopulationTest {
protected:
    NewMechanicTest() : PopulationTest("Classic+NewMechanic") {
        SetCounters(10, 10);
        Human::populationLoaded = true;
    }
};

TEST_F(NewMechanicTest, BabiesComeAtOnceAndTheMoneyBubbleOnlyPays) {
    Human* mother = FirstPerson({55, 0, 55}, Sex::Female);
    EXPECT_TRUE(Human::birthAb);
    Human::totalPopulation = 100;
    Step();
    mother->SetIdleTime(0);
    mother->MagicPregnant();
    StepSeconds(1.1f);
    ASSERT_TRUE(mother->pregnant());
    const size_t before = People().size();
    StepSeconds(MatingDuration() + 0.1f);
    EXPECT_EQ(People().size(), before + 1);
    EXPECT_FALSE(mother->pregnant());
    std::vector<PoppableBubble*> bubbles;
    loop.scene().FindObjectsOfType(bubbles);
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0]->transform().parent(), nullptr);
    const Vec3 offset = bubbles[0]->transform().position() - mother->transform().position();
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 3.0f, 1.0f);  // she may have taken a step since

    const int32_t money = gameplay->Money().Value();
    bubbles[0]->Pop();
    StepSeconds(3);
    EXPECT_EQ(gameplay->Money().Value(), money + 100);
    EXPECT_EQ(People().size(), before + 1);
    EXPECT_EQ(CountActive<PoppableBubble>(), 0);
}

// Once the area's pools are warm, a couple's mating, the pregnancy and its end make no heap block, with
// either kind of birth (the bubble on the mother, or the money bubble beside her). The game leaves play
// before the end, so that no baby is made: a baby's life starts by writing the saved counters to disk.
class WarmBirthTest : public PopulationTest, public ::testing::WithParamInterface<const char*> {
protected:
    WarmBirthTest() : PopulationTest(GetParam()) {
        SetCounters(10, 10);
        Human::populationLoaded = true;
    }
};

TEST_P(WarmBirthTest, AMatingAndThePregnancyUpToItsBubbleAllocateNothing) {
    // The first couple warms what grows on first use (the tweens' room); the second is counted.
    Human* firstMan = FirstPerson({55, 0, 55}, Sex::Male);
    Human* firstWoman = FirstPerson({55.5f, 0, 55}, Sex::Female);
    Human* man = FirstPerson({75, 0, 75}, Sex::Male);
    Human* woman = FirstPerson({75.5f, 0, 75}, Sex::Female);
    Human::totalPopulation = 100;
    Step();
    woman->WarmPools();
    for (Human* h : {firstMan, man, woman}) h->SetIdleTime(0);
    firstWoman->SetIdleTime(1000);
    const int cycle = static_cast<int>(3 * MatingDuration() / kDt);
    Step(cycle);
    ASSERT_EQ(firstWoman->pregnant(), !Human::birthAb);
    for (Human* h : {firstMan, firstWoman}) h->SetEnabled(false);  // out of the way
    man->SetIdleTime(0);
    woman->SetIdleTime(1000);
    const size_t people = People().size();
    const int bubbles = CountActive<PoppableBubble>();
    bool mated = false;
    int frames = 0;
    size_t allocations;
    {
        AllocationCounter counter;
        for (; frames < cycle && !woman->pregnant(); ++frames) {
            Step();
            mated = mated || woman->state() == State::Mating;
        }
        state->SetState(GameState::Menu);
        Step(static_cast<int>(MatingDuration() / kDt) + 5);
        allocations = counter.Allocations();
    }
    ASSERT_TRUE(mated);
    EXPECT_EQ(CountActive<PoppableBubble>(), bubbles + 1);
    EXPECT_EQ(woman->pregnant(), !Human::birthAb);  // waits for the pop, or the birth is over
    EXPECT_EQ(People().size(), people);
    EXPECT_EQ(allocations, 0u);
}

// With the money bubble the babies come at the birth itself. Once a birth has warmed what grows on first
// use and its babies have died back into the pool (as people of a running area do), the next birth, its
// babies' new lives included, makes no heap block. (A pooled object's very first life still subscribes
// it to the game's state.)
TEST_F(NewMechanicTest, AWarmBirthAndItsBabiesAllocateNothing) {
    Human* first = FirstPerson({55, 0, 55}, Sex::Female);
    Human* mother = FirstPerson({75, 0, 75}, Sex::Female);
    Human::totalPopulation = 100;
    Step();
    mother->WarmPools();
    for (Human* h : {first, mother}) h->SetIdleTime(0);
    const std::vector<Human*> founders = People();
    first->MagicPregnant();
    StepSeconds(MatingDuration() + 1.2f);
    ASSERT_FALSE(first->pregnant());
    int died = 0;
    for (Human* h : People())
        if (std::find(founders.begin(), founders.end(), h) == founders.end()) {
            h->Die();
            ++died;
        }
    ASSERT_GT(died, 0);
    mother->MagicPregnant();
    StepSeconds(1.1f);
    ASSERT_TRUE(mother->pregnant());
    const size_t people = People().size();
    size_t allocations;
    {
        AllocationCounter counter;
        for (int f = 0; f < static_cast<int>(MatingDuration() / kDt) + 5 && mother->pregnant(); ++f) Step();
        Step(5);
        allocations = counter.Allocations();
    }
    ASSERT_FALSE(mother->pregnant());
    EXPECT_GT(People().size(), people);
    EXPECT_EQ(allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Births, WarmBirthTest, ::testing::Values("", "NewMechanic"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(*p.param ? "MoneyBubble" : "BirthBubble");
                         });

}  // namespace
}  // namespace game::testing
