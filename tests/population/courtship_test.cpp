// Courtship, mating and births: the partner search and claim, mating and its cancel conditions, the
// pregnancy and both kinds of birth, how many babies of which sex a birth gives, and what a popped
// bubble pays.

#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(CourtshipTest, ACoupleMatesThenSheIsPregnantAndHerBubbleBringsTheBabyAndTheMoney) {
    Human* man = Adult({55, 0, 55}, Sex::Male);
    Human* woman = Adult({56, 0, 55}, Sex::Female);
    Settle();
    Eager(woman);
    Step(3);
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

TEST_F(CourtshipTest, MatingIsCancelledWhenTheGameLeavesThePlayState) {
    Human* man = Adult({55, 0, 55}, Sex::Male);
    Human* woman = Adult({56, 0, 55}, Sex::Female);
    Settle();
    Eager(woman);
    Step(3);
    ASSERT_EQ(woman->state(), State::Mating);
    state->SetState(GameState::Reload);
    Step();
    EXPECT_EQ(woman->state(), State::Idle);
    EXPECT_FALSE(woman->holdsParticles());
    EXPECT_EQ(loop.scene().Find("HeartParticles"), nullptr);
    StepSeconds(MatingDuration() + 0.5f);
    EXPECT_FALSE(woman->pregnant());
    (void)man;
}

TEST_F(CourtshipTest, MatingIsCancelledWhenThePartnerIsTakenOver) {
    Human* man = Adult({55, 0, 55}, Sex::Male);
    Human* woman = Adult({56, 0, 55}, Sex::Female);
    Settle();
    Eager(woman);
    Step(3);
    ASSERT_EQ(woman->state(), State::Mating);
    man->Reject();  // e.g. a hazard's doing
    Step();
    EXPECT_EQ(woman->state(), State::Idle);
    EXPECT_FALSE(woman->holdsParticles());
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

}  // namespace
}  // namespace game::testing
