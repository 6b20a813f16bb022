// A person's life: who the founding people are, when a person may date, what a birth counts, death and
// the restart, a pooled life starting clean, growing up, the load factor, who is gay, when an idle person
// registers, where and for how long it migrates, random walks and the win.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/reactive/reactive_value.h"
#include "engine/tween/tweens.h"
#include "population/human.h"
#include "population/human_appearance.h"
#include "population/people_system.h"
#include "population/population_fixture.h"
#include "population/time_window_counter.h"

namespace game::testing {
namespace {

using engine::Vec3;
using State = Human::State;

class HumanTest : public PopulationTest {};

TEST_F(HumanTest, FoundingPeopleAreAManThenWomenAndAnAreaResetMakesTheNextOneAManAgain) {
    Human* a = FirstPerson({20, 0, 20});
    Human* b = FirstPerson({22, 0, 20});
    Human* c = FirstPerson({24, 0, 20});
    Human* d = FirstPerson({26, 0, 20}, Sex::Male);
    EXPECT_EQ(a->sex(), Sex::Male);
    EXPECT_EQ(b->sex(), Sex::Female);
    EXPECT_EQ(c->sex(), Sex::Female);
    EXPECT_EQ(d->sex(), Sex::Male);  // hand-set sexes stay
    EXPECT_EQ(Human::totalPopulation, 4);

    Human::ResetTotalPop();
    EXPECT_EQ(Human::totalPopulation, 0);
    EXPECT_EQ(FirstPerson({28, 0, 20})->sex(), Sex::Male);
    // First people are not births: the counters stay where they were.
    EXPECT_EQ(gameplay->MalePopulation().Value(), 0);
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 0);
}

TEST_F(HumanTest, AnUnsexedNewcomerTakesTheSexOfTheSmallerCounter) {
    struct Case {
        int32_t male, female;
        Sex expected;
    };
    for (Case c : {Case{3, 2, Sex::Female}, Case{2, 2, Sex::Male}, Case{1, 4, Sex::Male}}) {
        SetCounters(c.male, c.female);
        Human* h = MakeObject({30, 0, 30});
        h->Init();
        EXPECT_EQ(h->sex(), c.expected) << c.male << " men, " << c.female << " women";
    }
}

TEST_F(HumanTest, DatingNeedsAnAdultAndFromFivePeopleOnTwiceTheMatingDurationOfIdling) {
    Human* h = FirstPerson({20, 0, 20}, Sex::Male, 18);
    const float md = MatingDuration();
    struct Case {
        int32_t population;
        int32_t age;
        float idle;
        bool enabled;
        bool expected;
    };
    const Case cases[] = {
        {4, 18, 0, true, true},              // a small population dates at once
        {4, 2, 0, true, false},              // children never date
        {5, 18, 2 * md, true, false},        // from five on, only after 2 x MD
        {5, 18, 2 * md + 0.01f, true, true},
        {4, 18, 0, false, false},            // the tutorial switched dating off
    };
    for (const Case& c : cases) {
        Human::totalPopulation = c.population;
        Human::datingEnabled = c.enabled;
        h->SetAge(c.age);
        h->SetIdleTime(c.idle);
        EXPECT_EQ(h->CanDate(), c.expected) << c.population << " people, age " << c.age << ", idle " << c.idle;
    }
}

TEST_F(HumanTest, ABirthCountsInTheCounterOfItsSexAndInTheBirthRateButARecreatedPersonDoesNot) {
    SetCounters(1, 1);
    Human* mother = FirstPerson({20, 0, 20}, Sex::Female);
    Human* girl = Baby(*mother, Sex::Female, 0);
    ASSERT_NE(girl, nullptr);
    EXPECT_TRUE(girl->fromPool());
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 2);
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
    EXPECT_EQ(Human::BabiesPerSecond().Read(), 1);

    Human::dontLogSpawn = true;
    Baby(*mother, Sex::Male);
    Human::dontLogSpawn = false;
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
    EXPECT_EQ(Human::BabiesPerSecond().Read(), 1);

    // Spawning outside Game and Reload makes nobody.
    state->SetState(GameState::Win);
    EXPECT_EQ(Baby(*mother, Sex::Male), nullptr);
}

TEST_F(HumanTest, APersonRegistersAndTurnsIdleOneFrameAfterItsInit) {
    SetCounters(1, 1);
    Human* mother = FirstPerson({25, 0, 35}, Sex::Female);
    EXPECT_EQ(mother->state(), State::UnInit);
    EXPECT_EQ(mother->cellX(), -1);
    Step();
    EXPECT_EQ(mother->state(), State::Idle);
    EXPECT_EQ(mother->cellX(), 2);
    EXPECT_EQ(mother->cellY(), 3);
    EXPECT_EQ(Human::Grid().occupant(2, 3, mother->cellI()), mother);
}

TEST_F(HumanTest, DeathReturnsThePersonOnceAndFreesItsSlotAndPartner) {
    SetCounters(1, 1);
    Human* mother = FirstPerson({20, 0, 20}, Sex::Female);
    Human* son = Baby(*mother, Sex::Male);
    Human* daughter = Baby(*mother, Sex::Female);
    Step();
    ASSERT_NE(son->cellX(), -1);
    // A couple courting: a death releases the partner too.
    son->SetIdleTime(1000);
    Human::totalPopulation = 100;
    StepSeconds(0.2f);
    Human* partner = son->partner();
    ASSERT_NE(partner, nullptr);
    ASSERT_EQ(partner->partner(), son);
    const int32_t x = son->cellX(), y = son->cellY(), slot = son->cellI();

    son->Die();
    EXPECT_EQ(son->state(), State::Dead);
    EXPECT_FALSE(son->gameObject().activeSelf());
    EXPECT_EQ(son->cellX(), -1);
    EXPECT_FALSE(Human::Grid().reserved(x, y, slot));
    EXPECT_EQ(son->partner(), nullptr);
    EXPECT_EQ(partner->partner(), nullptr);
    EXPECT_EQ(partner->state(), State::Idle);
    (void)daughter;
    son->Die();  // a second death is nothing
    EXPECT_EQ(state->current(), GameState::Game);

    // The pool holds the object once: two leases give two objects, the dead one first.
    Human* next = Baby(*mother, Sex::Male);
    Human* other = Baby(*mother, Sex::Male);
    EXPECT_EQ(next, son);
    EXPECT_NE(other, son);
    EXPECT_EQ(gameplay->MalePopulation().Value(), 4);
}

TEST_F(HumanTest, AFirstPersonIsPutAwayOnDeathAndStartsAgainAsPlacedAndADeathAtZeroRestartsTheArea) {
    SetCounters(0, 3);
    const Gene gene{1, 2, 0};
    Human* first = FirstPerson({20, 0, 20}, Sex::Unassigned, 18, gene);
    const engine::Vec3 placed = first->transform().localPosition();
    Step();
    ASSERT_EQ(first->sex(), Sex::Male) << "the first founder of an area is its Adam";
    // A life that changes what the area start-up placed.
    first->agent()->Warp({26, 0, 24});
    first->SetAge(40);
    first->SetGeneValue({0, 0, 1});
    engine::Ref<Human> ref(first);
    first->Die();
    EXPECT_EQ(state->current(), GameState::Reload);
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->FemalePopulation().Value(), 1);
    EXPECT_EQ(gameplay->Money().Value(), GameplayService::kRestartMoney);
    Step();
    ASSERT_TRUE(ref) << "a founder outlives its death: its area needs it when it comes round again";
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(first->alive());

    Human::ResetTotalPop();
    first->Init();
    Step();
    EXPECT_TRUE(first->alive());
    EXPECT_NEAR(first->transform().localPosition().x, placed.x, 1e-3f);
    EXPECT_NEAR(first->transform().localPosition().z, placed.z, 1e-3f);
    EXPECT_EQ(first->sex(), Sex::Male);
    EXPECT_EQ(first->age(), 18);
    EXPECT_EQ(first->gene().hairColor, gene.hairColor);
    EXPECT_EQ(first->gene().skinColor, gene.skinColor);
    EXPECT_EQ(first->gene().hairType, gene.hairType);
}

TEST_F(HumanTest, APooledLifeStartsCleanAndTheObjectCelebratesAWinOnce) {
    SetCounters(1, 1);
    Human* founder = FirstPerson({20, 0, 20}, Sex::Female);
    Human* her = Baby(*founder, Sex::Female);
    Step();
    // A pregnant, pink life with a partner and parents...
    her->SetGay(true);
    her->MagicPregnant();
    StepSeconds(1.2f);
    ASSERT_TRUE(her->pregnant());
    ASSERT_TRUE(her->appearance()->bellyVisible());
    her->SetParents(founder, founder);
    her->Die();

    auto& stateValue = dynamic_cast<engine::ReactiveValue<GameState>&>(state->state());
    const size_t watchers = stateValue.observerCount();
    // ... gives way to a fresh one: same object, nothing of the old life.
    Human* again = Baby(*founder, Sex::Female);
    ASSERT_EQ(again, her);
    EXPECT_FALSE(again->pregnant());
    EXPECT_FALSE(again->appearance()->bellyVisible());
    EXPECT_FALSE(again->appearance()->pink);
    EXPECT_EQ(again->partner(), nullptr);
    EXPECT_EQ(again->parents()[0].Get(), nullptr);
    EXPECT_EQ(stateValue.observerCount(), watchers);  // no second subscription for the second life
    // The old pregnancy's birth never comes to the new life.
    StepSeconds(MatingDuration() + 1);
    EXPECT_EQ(CountActive<PoppableBubble>(), 0);

    state->SetState(GameState::Win);
    EXPECT_FALSE(again->enabled());
    EXPECT_TRUE(again->agent()->isStopped());
}

TEST_F(HumanTest, AnAdultAgesOneStepAndAChildGrowsIntoTheAdultForm) {
    SetCounters(1, 1);
    Human* adult = FirstPerson({20, 0, 20}, Sex::Male, 18);
    Human* girl = Baby(*adult, Sex::Female, 0);
    EXPECT_EQ(girl->appearance()->form, BodyForm::Girl);
    EXPECT_FLOAT_EQ(girl->TargetSize(), 1.0f);
    const float year = gameplay->AgingDuration();
    StepSeconds(year + 0.5f);
    EXPECT_EQ(adult->age(), 19);
    EXPECT_EQ(girl->age(), 1);
    EXPECT_FLOAT_EQ(girl->TargetSize(), 1.0f + 1.0f / 3.0f);
    StepSeconds(2 * year + 1.0f);
    EXPECT_EQ(girl->age(), 3);
    EXPECT_EQ(girl->appearance()->form, BodyForm::Woman);
    StepSeconds(2 * year);
    EXPECT_EQ(adult->age(), 19);  // nobody ages past adulthood
    EXPECT_EQ(girl->age(), 3);
    EXPECT_EQ(girl->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(adult->appearance()->form, BodyForm::Man);
}

TEST_F(HumanTest, TheLoadFactorIsTheIntegerLogarithmToBaseSevenOfTheInitialisations) {
    struct Case {
        int32_t population;
        int32_t factor;
    };
    for (Case c : {Case{1, 1}, Case{48, 1}, Case{49, 2}, Case{342, 2}, Case{343, 3}, Case{2400, 3},
                   Case{2401, 4}, Case{16807, 5}}) {
        Human::totalPopulation = c.population - 1;
        FirstPerson({20, 0, 20}, Sex::Male);
        EXPECT_EQ(Human::loadFactor, c.factor) << c.population;
    }
}

TEST_F(HumanTest, MoveRandomlyTriesTwentyDestinationsAroundItsCellAndKeepsTheLast) {
    SetCounters(1, 1);
    Human* h = FirstPerson({50, 0, 50}, Sex::Male);
    Step();
    ASSERT_EQ(h->cellX(), 5);
    // A cell on land: the first destination is walkable.
    h->MoveRandomly();
    EXPECT_EQ(h->agent()->pathStatus(), engine::NavPathStatus::Complete);
    EXPECT_DOUBLE_EQ(h->lastPathTime(), engine::Time::timeAsDouble());

    // With the grid moved far out to sea every try fails: 20 tries of two draws each.
    Human::Grid().SetGridOffset(-600, -600, navigation.navMesh());
    StepSeconds(0.5f);
    engine::Random expected = engine::Random::Shared();
    float dx = 0, dz = 0;
    for (int i = 0; i < 20; ++i) {
        dx = expected.Range(-3.0f, 13.0f);
        dz = expected.Range(-3.0f, 13.0f);
    }
    const double before = h->lastPathTime();
    h->MoveRandomly();
    EXPECT_EQ(engine::Random::Shared().NextU32(), expected.NextU32());
    EXPECT_NE(h->agent()->pathStatus(), engine::NavPathStatus::Complete);
    const Vec3 last = h->agent()->destination();
    EXPECT_FLOAT_EQ(last.x, 5 * 10 - 600 + dx);
    EXPECT_FLOAT_EQ(last.z, 5 * 10 - 600 + dz);
    EXPECT_DOUBLE_EQ(h->lastPathTime(), before);
}

TEST_F(HumanTest, IdlePeopleWanderOnlyFromLoadFactorThree) {
    SetCounters(1, 1);
    Human::datingEnabled = false;
    Human* h = FirstPerson({50, 0, 50}, Sex::Male);
    Step();
    StepSeconds(20);
    EXPECT_FALSE(h->agent()->hasPath());
    EXPECT_FALSE(h->standing());

    Human::totalPopulation = 400;
    Human::loadFactor = 3;
    int walks = 0, rests = 0;
    for (int f = 0; f < 2000; ++f) {
        const bool wasStanding = h->standing();
        const double lastPath = h->lastPathTime();
        Step();
        if (!wasStanding && h->standing()) ++rests;
        if (h->lastPathTime() != lastPath) ++walks;
    }
    EXPECT_GT(rests, 0);
    EXPECT_GT(walks, 0);
}

TEST_F(HumanTest, NobodyIsGayWhileTheAreaHasTenPeopleOrFewerAndThenAboutOneInTen) {
    SetCounters(1, 1);
    Human* h = FirstPerson({20, 0, 20}, Sex::Male);
    struct Case {
        int32_t populationBefore;  // initialisations before this one
        int lives;
        double low, high;  // share of gay lives
    };
    // Enough lives that one in nine or one in eleven falls outside the bounds.
    for (Case c : {Case{0, 2000, 0, 0}, Case{10, 2000, 0, 0}, Case{11, 40000, 0.095, 0.105}}) {
        int gay = 0;
        for (int i = 0; i < c.lives; ++i) {
            Human::totalPopulation = c.populationBefore;
            h->Init();
            gay += h->gay() ? 1 : 0;
            if (i % 1000 == 0) Step();  // lets the lives' one-frame routines run out
        }
        const double share = static_cast<double>(gay) / c.lives;
        EXPECT_GE(share, c.low) << "after " << c.populationBefore << " people";
        EXPECT_LE(share, c.high) << "after " << c.populationBefore << " people";
    }
}

TEST_F(HumanTest, AnIdlePersonRegistersWhereItStandsOnEveryThirtiethOfItsFramesOnly) {
    SetCounters(1, 1);
    Human::datingEnabled = false;
    Human* h = FirstPerson({25, 0, 35}, Sex::Male);
    Step();
    ASSERT_EQ(h->cellX(), 2);
    struct Case {
        int framesAfterRegistering;  // when it is carried to the other cell
        float x;
        int32_t cell;
    };
    for (Case c : {Case{1, 45, 4}, Case{14, 65, 6}, Case{29, 25, 2}}) {
        while (h->tick() % 30 != 0) Step();
        Step(c.framesAfterRegistering);
        Vec3 p = h->transform().position();
        p.x = c.x;
        h->transform().SetPosition(p);  // a standing agent does not pull its object back
        int waited = 0;
        while (h->cellX() != c.cell && waited < 100) {
            Step();
            ++waited;
        }
        EXPECT_EQ(h->cellX(), c.cell);
        EXPECT_EQ(waited, 30 - c.framesAfterRegistering)
            << "carried " << c.framesAfterRegistering << " frames in";
        EXPECT_EQ(h->tick() % 30, 0);
    }
}

// A shore cell packed full whose only free orthogonal neighbour is (1, 0): whoever else stands in it
// migrates there at its next registration once the load factor is 2.
class MigrationTest : public HumanTest {
protected:
    static constexpr float kTargetX = 15, kTargetZ = 97;  // centre of cell (1, 0)

    MigrationTest() {
        SetCounters(1, 1);
        Human::datingEnabled = false;
        Human::SetGridOffset(0, 92);  // cell (0, 0) reaches into the sea, (0, 1) lies in it
        const int32_t room = Human::Grid().maxPop(0, 0);
        for (int32_t i = 0; i < room; ++i)
            FirstPerson({1.0f + 0.25f * static_cast<float>(i), 0, 95}, Sex::Male);
        Step();
        EXPECT_FALSE(Human::Grid().CellFree(0, 0));
    }
    std::vector<Human*> Migrants(int count) {
        std::vector<Human*> out;
        for (int i = 0; i < count; ++i) out.push_back(FirstPerson({5, 0, 97}, Sex::Male));
        Human::loadFactor = 2;
        return out;
    }
};

TEST_F(MigrationTest, AMigrantHeadsForTheTargetCellsCentreOffsetByThreeToFiveUnitsInAnyDirection) {
    std::vector<Human*> migrants = Migrants(80);
    // They were made in the same frame, so they register in the same frames.
    for (int i = 0; i < 60 && migrants[0]->state() != State::Migrating; ++i) Step();
    float nearest = 10, farthest = 0;
    bool quadrants[4] = {};
    for (Human* h : migrants) {
        ASSERT_EQ(h->state(), State::Migrating);
        const Vec3 to = h->agent()->destination();
        const float dx = to.x - kTargetX, dz = to.z - kTargetZ;
        const float r = std::hypot(dx, dz);
        EXPECT_GE(r, 3.0f - 1e-4f) << to.x << "," << to.z;
        EXPECT_LE(r, 5.0f + 1e-4f) << to.x << "," << to.z;
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        quadrants[(dx > 0 ? 1 : 0) + (dz > 0 ? 2 : 0)] = true;
    }
    EXPECT_LT(nearest, 3.2f);
    EXPECT_GT(farthest, 4.8f);
    for (bool q : quadrants) EXPECT_TRUE(q);
}

TEST_F(MigrationTest, AMigrationThatDoesNotArriveEndsAfterTwentySecondsOfGameTime) {
    Human* h = Migrants(1)[0];
    h->agent()->SetIsStopped(true);  // keeps its path but never gets closer, as when walled in
    for (int i = 0; i < 60 && h->state() != State::Migrating; ++i) Step();
    ASSERT_EQ(h->state(), State::Migrating);
    const float start = engine::Time::time();
    while (h->state() == State::Migrating && engine::Time::time() - start < 30) Step();
    const float took = engine::Time::time() - start;
    EXPECT_EQ(h->state(), State::Idle);
    EXPECT_GT(took, 20.0f);
    EXPECT_LE(took, 20.0f + kDt + 1e-3f);
    EXPECT_GT(h->agent()->remainingDistance(), 1.0f);
}

TEST_F(MigrationTest, AMigrantWhoseAgentIsMadeAgainGoesOnUntilItReallyArrives) {
    std::vector<Human*> migrants = Migrants(2);
    Human* h = migrants[0];
    for (int i = 0; i < 60 && h->state() != State::Migrating; ++i) Step();
    ASSERT_EQ(h->state(), State::Migrating);
    Step(3);
    const Vec3 target = h->agent()->destination();
    // The agent's id is released, its slot taken by another agent, and the migrant's agent comes back
    // under a new id: what the old id named must not be read as the migrant's walk.
    h->agent()->SetEnabled(false);
    migrants[1]->agent()->SetEnabled(false);
    migrants[1]->agent()->SetEnabled(true);
    h->agent()->SetEnabled(true);
    h->agent()->SetDestination(target);
    ASSERT_GT(h->agent()->remainingDistance(), 1.0f);
    Step();
    EXPECT_EQ(h->state(), State::Migrating);
    while (h->state() == State::Migrating && h->agent()->remainingDistance() >= 1.0f) Step();
    EXPECT_EQ(h->state(), State::Migrating) << "it stopped before it arrived";
    Step();
    EXPECT_EQ(h->state(), State::Idle);
}

TEST_F(MigrationTest, AMigrantSleepsThroughItsTripYetCountsItsFramesAndWakesForWhatEndsIt) {
    // Until its agent comes within the arrival or its trip nears the timeout, a migrant's frames only
    // count: the pass leaves it out, and the navigation or an alarm wakes it in time for its own test.
    const PeopleSystem& people = PeopleSystem::Instance();
    const auto migrate = [&](bool stopped) {
        // Grown up in the free cell first: a migrant with a timer running (its year of ageing) stays awake.
        Human* h = FirstPerson({kTargetX, 0, kTargetZ}, Sex::Male);
        StepSeconds(gameplay->AgingDuration() + 0.5f);
        EXPECT_EQ(h->state(), State::Idle);
        h->agent()->Warp({5, 0, 97});
        Human::loadFactor = 2;
        h->agent()->SetIsStopped(stopped);
        for (int i = 0; i < 60 && h->state() != State::Migrating; ++i) Step();
        EXPECT_EQ(h->state(), State::Migrating);
        Step();
        EXPECT_EQ(people.SleepingMigrants(), 1u);
        const int32_t ticked = h->tick();
        Step(10);
        EXPECT_EQ(h->tick(), ticked + 10) << "asleep, its frames still count";
        return h;
    };
    const auto leave = [&](Human* h) {
        engine::Destroy(&h->gameObject());
        Step();
        EXPECT_EQ(people.SleepingMigrants(), 0u);
    };
    // Its trip, begun at `start`, ends on the first frame past the timeout, neither earlier nor later.
    const auto timesOut = [&](Human* h, float start) {
        while (h->state() == State::Migrating && engine::Time::time() - start < 30) Step();
        const float took = engine::Time::time() - start;
        EXPECT_GT(took, 20.0f);
        EXPECT_LE(took, 20.0f + kDt + 1e-3f);
        leave(h);
    };
    {
        SCOPED_TRACE("it arrives");
        Human* h = migrate(false);
        while (h->state() == State::Migrating && h->agent()->remainingDistance() >= 1.0f) Step();
        EXPECT_EQ(h->state(), State::Migrating);
        EXPECT_EQ(people.SleepingMigrants(), 0u) << "its agent's distance fell below the arrival";
        Step();
        EXPECT_EQ(h->state(), State::Idle);
        leave(h);
    }
    {
        SCOPED_TRACE("its trip times out");
        Human* h = migrate(true);
        const float start = engine::Time::time() - 11 * kDt;
        while (engine::Time::time() - start < Human::kMigrationTimeout - 1) Step();
        EXPECT_EQ(people.SleepingMigrants(), 1u);
        timesOut(h, start);
    }
    {
        SCOPED_TRACE("a quick trip, then one that times out");
        Human* h = migrate(false);
        while (h->state() == State::Migrating) Step();
        // Back where it set out, held: the alarm of the first trip rings during the second.
        h->agent()->Warp({5, 0, 97});
        h->agent()->SetIsStopped(true);
        for (int i = 0; i < 60 && h->state() != State::Migrating; ++i) Step();
        ASSERT_EQ(h->state(), State::Migrating);
        const float start = engine::Time::time();
        Step();
        EXPECT_EQ(people.SleepingMigrants(), 1u);
        timesOut(h, start);
    }
    struct Case {
        const char* what;
        void (*end)(Human*);
    };
    const Case drops[] = {
        {"its agent is warped", [](Human* h) { h->agent()->Warp(h->transform().position()); }},
        {"its path is reset", [](Human* h) { h->agent()->ResetPath(); }},
        {"its agent is disabled", [](Human* h) { h->agent()->SetEnabled(false); }},
    };
    for (const Case& c : drops) {
        SCOPED_TRACE(c.what);
        Human* h = migrate(false);
        const int32_t ticked = h->tick();
        c.end(h);
        EXPECT_EQ(people.SleepingMigrants(), 0u) << "woken at once";
        Step();
        EXPECT_EQ(h->tick(), ticked + 1);
        if (h->agent()->enabled()) {
            EXPECT_EQ(h->state(), State::Idle) << "its distance reads 0";
        }
        leave(h);
    }
}

}  // namespace
}  // namespace game::testing
