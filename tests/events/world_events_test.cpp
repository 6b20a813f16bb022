// The world events on a real island with real people: the scheduler's cycle and gate, the markers' offers
// and hand-over, the area hazards' hit tests, the spreading hazards and the hunters.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "events/environmental_hazard.h"
#include "events/hazard_info.h"
#include "events/hazard_stats.h"
#include "events/hero_info.h"
#include "events/hunters.h"
#include "events/infection.h"
#include "events/meteor.h"
#include "events/news_queue.h"
#include "events/world_event_manager.h"
#include "population/population_fixture.h"

namespace game::testing {
namespace {

// A hazard template whose prefab is an object with a marker (and whatever `extra` adds).
std::shared_ptr<HazardTemplate> Template(const std::string& name,
                                         std::function<void(engine::GameObject&)> extra = {}) {
    // The hazard and its counter hero are complete enough to be announced, created and offered
    // without any game assets. Each call makes a new template, so two with the same name still
    // differ by pointer, which is how the tests compare them.
    auto t = std::make_shared<HazardTemplate>();
    t->hazardName = name;
    t->sprite = "emoji:2604";
    auto hero = std::make_shared<HeroTemplate>();
    hero->name = "Hero of " + name;
    hero->prefab = engine::Prefab(hero->name, [](engine::Scene& scene, engine::Transform* parent) {
        return scene.CreateGameObject("Hero", parent);
    });
    t->counter = hero;
    // The builder runs on each instantiation, long after this function has returned, so it holds
    // copies of the name and the extra step. The marker is added before `extra` runs, so
    // components added there find it on the object.
    t->prefab = engine::Prefab(name, [name, extra](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* o = scene.CreateGameObject(name, parent);
        o->AddComponent<HazardInfo>();
        if (extra) extra(*o);
        return o;
    });
    return t;
}

// Records the offers the markers make on the global button.
class OfferLog : public IHeroOffers {
public:
    // Markers look up the global button, so a test that counts offers must create the log before
    // it steps any frames. The destructor withdraws this log again.
    OfferLog() { IHeroOffers::SetGlobal(this); }
    ~OfferLog() override { IHeroOffers::ClearGlobal(this); }
    // An offer is recorded but not answered. Only the newest callback is kept, and a test grants
    // the summon by calling `last(true)` itself.
    void SetData(std::shared_ptr<const HeroTemplate> hero, std::function<void(bool)> callback) override {
        times.push_back(engine::Time::time());
        last = std::move(callback);
        heroes.push_back(std::move(hero));
    }
    std::vector<float> times;
    std::vector<std::shared_ptr<const HeroTemplate>> heroes;
    std::function<void(bool)> last;
};

class WorldEventsTest : public PopulationTest {
protected:
    WorldEventsTest() {
        NewsQueue::Messages().clear();
        engine::SetAudioOutput(&sounds);
    }
    // The news queue is shared by the process, so it is emptied on both sides of a test. The audio
    // output is detached here because `sounds` dies right after this body, while the base fixture
    // is torn down later and must not reach it.
    ~WorldEventsTest() override {
        NewsQueue::Messages().clear();
        engine::SetAudioOutput(nullptr);
    }
    int64_t Heard(engine::Sound s) const { return sounds.requests(s); }

    engine::SilentAudioOutput sounds;  // the hazards' sounds, counted

    // Equal minimum and maximum leave no chance in the waiting time: the first event comes after 1
    // s and each further one 2 s later. All fields are set before Inject, which starts the manager
    // off with them.
    WorldEventManager* Manager(std::vector<std::shared_ptr<const HazardTemplate>> hazards) {
        auto* m = engine::GameObject::Create("WorldEvents")->AddComponent<WorldEventManager>();
        m->hazards = std::move(hazards);
        m->startCooldown = 1;
        m->minCooldown = m->maxCooldown = 2;
        m->Inject(container);
        return m;
    }
    // A crowd standing in the cells around (x, z), registered in the grid.
    std::vector<Human*> Crowd(engine::Vec3 at, int count, int32_t age = 18) {
        std::vector<Human*> out;
        // People stand in rows of five, 0.3 apart, with the sexes alternating from male. Person 7,
        // for example, is at an offset of 0.6 in x and 0.3 in z and is female.
        for (int i = 0; i < count; ++i)
            out.push_back(FirstPerson(at + engine::Vec3{0.3f * static_cast<float>(i % 5), 0, 0.3f * static_cast<float>(i / 5)},
                                      i % 2 ? Sex::Female : Sex::Male, age));
        Step(2);
        return out;
    }
    // One adult every 20 units over the whole island: every land cell has people in or around it.
    void SpreadCrowd() {
        // Coordinates run 10, 30, 50, 70, 90 on both axes, which makes 25 people.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                FirstPerson({10.0f + 20 * static_cast<float>(i), 5, 10.0f + 20 * static_cast<float>(j)},
                            (i + j) % 2 ? Sex::Female : Sex::Male, 18);
        Step(2);
    }
    // The templates the cycle brought, in order, sampled every frame for `seconds`.
    std::vector<const HazardTemplate*> Events(WorldEventManager& m, float seconds) {
        std::vector<const HazardTemplate*> out;
        // An event is noticed by the index changing between two frames. The cycle therefore needs
        // at least two templates: with a single one the index stays at 0 and only the first event
        // would be recorded.
        int last = m.cycleIndex();
        for (int f = 0; f < static_cast<int>(seconds / kDt); ++f) {
            Step();
            if (m.cycleIndex() != last || (out.empty() && m.cycleIndex() >= 0 && last < 0)) {
                last = m.cycleIndex();
                out.push_back(m.cycle()[static_cast<size_t>(last)]);
            }
        }
        return out;
    }
    // Five of each sex is enough to open the scheduler's gate; a test below shows that four of
    // either keeps it shut.
    void Playing() {
        gameplay->SetTutorialShown(true);
        SetCounters(5, 5);
    }
    std::vector<std::string> Announced() const {
        std::vector<std::string> out;
        for (const NewsMessage& m : NewsQueue::Messages()) out.push_back(m.bottomText);
        return out;
    }
    // The list can still hold people who have died, so living ones are counted one by one instead
    // of taking its size.
    int Alive() {
        int n = 0;
        for (Human* h : People()) n += h->alive();
        return n;
    }
};

TEST_F(WorldEventsTest, FiveTemplatesGiveThreeDistinctInAFixedRepeatedOrderAndTwoAlternate) {
    Crowd({25, 5, 25}, 4);
    Playing();
    std::vector<std::shared_ptr<const HazardTemplate>> five;
    for (const char* n : {"A", "B", "C", "D", "E"}) five.push_back(Template(n));
    WorldEventManager* m = Manager(five);
    ASSERT_EQ(m->cycle().size(), 3u);
    // Events fall at 1, 3, 5, 7, 9, 11 and 13 s. The run lasts 13.5 s, which takes in the seventh
    // and stops well before an eighth at 15 s. Seven events cover the cycle of three twice and
    // begin it a third time.
    const std::vector<const HazardTemplate*> got = Events(*m, 1 + 2 * 6 + 0.5f);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_NE(got[0], got[2]);
    for (size_t i = 3; i < got.size(); ++i) EXPECT_EQ(got[i], got[i - 3]) << i;

    // The first manager has to be gone before the second starts, or both would go on bringing
    // events in the same scene.
    engine::Destroy(&m->gameObject());
    Step();
    WorldEventManager* m2 = Manager({Template("A"), Template("B")});
    const std::vector<const HazardTemplate*> two = Events(*m2, 1 + 2 * 3 + 0.5f);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_NE(two[0], two[1]);
    EXPECT_EQ(two[2], two[0]);
    EXPECT_EQ(two[3], two[1]);
}

TEST_F(WorldEventsTest, NothingFiresBeforeTheTutorialOrWithFourOfASex) {
    Crowd({25, 5, 25}, 4);
    struct Case {
        bool tutorial;
        int32_t male, female;
    };
    // Each case breaks exactly one condition: the tutorial, the women, or the men. The numbers on
    // the other side are ample, so a gate that looked at the sum of both sexes would let the last
    // two through.
    for (Case c : {Case{false, 20, 20}, Case{true, 20, 4}, Case{true, 4, 20}}) {
        NewsQueue::Messages().clear();
        gameplay->SetTutorialShown(c.tutorial);
        SetCounters(c.male, c.female);
        WorldEventManager* m = Manager({Template("A")});
        StepSeconds(10);
        EXPECT_TRUE(NewsQueue::Messages().empty());
        // After 10 s the cooldown still has its starting value of 1. A closed gate holds the
        // countdown itself, so an event doesn't go off at once when the gate opens.
        EXPECT_FLOAT_EQ(m->cooldown(), 1);
        engine::Destroy(&m->gameObject());
        Step();
    }
}

TEST_F(WorldEventsTest, WithNobodyAroundNothingIsQueuedAndTheCycleStillMovesOn) {
    // The counters say five of each sex, which opens the gate, but no person stands on the island.
    // The scheduler thus takes its turns and finds no place for a hazard.
    Playing();
    WorldEventManager* m = Manager({Template("A"), Template("B")});
    StepSeconds(1.2f);
    EXPECT_EQ(m->cycleIndex(), 0);
    StepSeconds(2);
    EXPECT_EQ(m->cycleIndex(), 1);
    EXPECT_TRUE(NewsQueue::Messages().empty());
    EXPECT_EQ(HazardStats::Get().spawned, 0);
}

TEST_F(WorldEventsTest, TheHazardComesOneSecondOfPlayAfterTheAnnouncementOnTheNavmesh) {
    SpreadCrowd();
    Playing();
    WorldEventManager* m = Manager({Template("A")});
    // A cooldown this long leaves a single event in the test, so the counts of one below can't be
    // upset by a second. The first wait of 1 s is not affected.
    m->minCooldown = m->maxCooldown = 100;
    StepSeconds(1.05f);
    ASSERT_EQ(NewsQueue::Messages().size(), 1u);
    EXPECT_EQ(HazardInfo::Live().size(), 0u);
    // The announcement came at about 1 s, so the hazard is due at about 2 s. This check is made at
    // 1.95 s and the next one at 2.15 s, which brackets the moment.
    StepSeconds(0.9f);
    EXPECT_EQ(HazardInfo::Live().size(), 0u);
    StepSeconds(0.2f);
    ASSERT_EQ(HazardInfo::Live().size(), 1u);
    EXPECT_EQ(HazardInfo::Live()[0]->hazardName, "A");
    EXPECT_EQ(NewsQueue::Messages()[0].bottomText, "A in United Kingdom!");
    EXPECT_EQ(NewsQueue::Messages()[0].topText, "WARNING!");
    EXPECT_NEAR(HazardInfo::Live()[0]->transform().position().y, 5, 0.6f);
}

TEST_F(WorldEventsTest, TheCreationIsDroppedWhenPlayHasLeftGame) {
    SpreadCrowd();
    Playing();
    WorldEventManager* m = Manager({Template("A")});
    m->minCooldown = m->maxCooldown = 100;
    StepSeconds(1.05f);
    ASSERT_EQ(NewsQueue::Messages().size(), 1u);
    // The state changes inside the one second between announcement and creation. The later wait of
    // 2 s goes well past the due time, so the hazard is really dropped and not just late.
    state->SetState(GameState::Win);
    StepSeconds(2);
    EXPECT_EQ(HazardInfo::Live().size(), 0u);
}

TEST_F(WorldEventsTest, OffersComeFiveSecondsAfterCreationThenEveryThirtyAndStopWhileCountered) {
    OfferLog offers;
    auto t = Template("A");
    // The marker is created directly, without a manager, so nothing else can make offers.
    // SetTemplate gives it the hero that the offer is expected to carry.
    engine::GameObject* hazard = container.Instantiate(t->prefab, {25, 5, 25}, engine::Quat::Identity());
    hazard->GetComponent<HazardInfo>()->SetTemplate(*t);
    const float start = engine::Time::time();
    StepSeconds(4.9f);
    EXPECT_TRUE(offers.times.empty());
    StepSeconds(0.2f);
    ASSERT_EQ(offers.times.size(), 1u);
    EXPECT_NEAR(offers.times[0] - start, 5, 0.11f);
    EXPECT_EQ(offers.heroes[0], t->counter);
    StepSeconds(30);
    ASSERT_EQ(offers.times.size(), 2u);
    EXPECT_NEAR(offers.times[1] - offers.times[0], 30, 0.11f);
    offers.last(true);  // the summon was granted: the hero now fights it
    EXPECT_EQ(HazardStats::Get().heroesSummoned, 1);
    // These 40 s are longer than the 30 s between offers, so an uncountered marker would have made
    // another one by now.
    StepSeconds(40);
    EXPECT_EQ(offers.times.size(), 2u);
}

TEST_F(WorldEventsTest, ASecondaryMarkerIsPromotedWhenThePrimaryGoesAndOffersFiveSecondsLater) {
    OfferLog offers;
    auto t = Template("A");
    engine::GameObject* primary = container.Instantiate(t->prefab, {25, 5, 25}, engine::Quat::Identity());
    primary->GetComponent<HazardInfo>()->SetTemplate(*t);
    engine::GameObject* other = container.Instantiate(t->prefab, {35, 5, 25}, engine::Quat::Identity());
    HazardInfo* second = other->GetComponent<HazardInfo>();
    second->SetTemplate(*t);
    second->SetSecondary();
    StepSeconds(5.2f);
    EXPECT_EQ(offers.times.size(), 1u);  // the primary's only
    // The secondary marker's delay is untouched after 5.2 s. Its countdown stands still instead of
    // running silently, which is why it needs a full five seconds after its promotion.
    EXPECT_FLOAT_EQ(second->delay(), HazardInfo::kFirstOffer);
    engine::Destroy(primary);
    Step();
    EXPECT_FALSE(second->secondary());
    const float promoted = engine::Time::time();
    StepSeconds(5.2f);
    // The primary made its offer at about 5 s and wouldn't have made another until about 35 s, so
    // the second entry, at about 10 s, can only come from the promoted marker.
    ASSERT_EQ(offers.times.size(), 2u);
    EXPECT_NEAR(offers.times[1] - promoted, 5, 0.11f);
}

TEST_F(WorldEventsTest, AStormKillsAtMostOnePerTickFromItsGraceTickOn) {
    std::vector<Human*> crowd = Crowd({25, 5, 25}, 6);
    engine::GameObject* o = engine::GameObject::Create("Storm");
    o->transform().SetPosition({25.5f, 5, 25.3f});
    auto* storm = o->AddComponent<EnvironmentalHazard>();
    storm->radius = {4, 4};
    storm->graceTicks = 5;
    storm->tickInterval = 2;
    storm->Construct(*state);
    const int before = Alive();
    // Ticks are called by hand, so the outcome depends on their number and not on frame time.
    // Ticks 1 to 4 lie within the grace period. From tick 5 on, a tick kills only when its number
    // divides by the interval of 2, so 6 and 8 take one person each while 5 and 7 take none.
    for (int tick = 1; tick <= 4; ++tick) storm->Tick();
    EXPECT_EQ(Alive(), before);
    storm->Tick();  // tick 5: not a multiple of 2
    EXPECT_EQ(Alive(), before);
    storm->Tick();  // tick 6
    EXPECT_EQ(Alive(), before - 1);
    storm->Tick();
    EXPECT_EQ(Alive(), before - 1);
    storm->Tick();  // tick 8
    EXPECT_EQ(Alive(), before - 2);
    EXPECT_EQ(HazardStats::Get().deaths, 2);

    storm->tickInterval = 0;  // never kills, and divides by nothing
    for (int i = 0; i < 10; ++i) storm->Tick();
    EXPECT_EQ(Alive(), before - 2);
    Step();
    EXPECT_EQ(Heard(engine::Sound::Storm), 0) << "out of play it is still";
    state->SetState(GameState::Game);
    Step();
    EXPECT_EQ(Heard(engine::Sound::Storm), 1) << "thunder from its first frame in play";
    StepSeconds(EnvironmentalHazard::kRumbleEvery + 0.1f);
    EXPECT_EQ(Heard(engine::Sound::Storm), 2) << "and again while it roams";
}

TEST_F(WorldEventsTest, AMeteorWhistlesDownAndExplodesKillingAsItsChanceSays) {
    // A sure kill and a miss: everyone in range dies, or nobody does; either way the fall and the blast sound.
    for (const float chance : {1.0f, 0.0f}) {
        SCOPED_TRACE(chance);
        Crowd({25, 5, 25}, 6);
        const int before = Alive();
        // The sound counters run on through both passes of the loop, so each pass compares with
        // the values it started from.
        const int64_t falls = Heard(engine::Sound::MeteorFall), blasts = Heard(engine::Sound::Explosion);
        engine::GameObject* o = engine::GameObject::Create("Meteor");
        o->transform().SetPosition({25.5f, 5, 25.3f});
        engine::GameObject* pivot = engine::GameObject::Create("Pivot", &o->transform());
        auto* meteor = o->AddComponent<Meteor>();
        meteor->visualPivot = pivot;
        meteor->visual = engine::GameObject::Create("Rock", &pivot->transform());
        meteor->radius = 8;  // the crowd does not walk out of it in the short fall
        meteor->flyDuration = 0.5f;
        meteor->killChance = chance;
        Step();
        EXPECT_EQ(Heard(engine::Sound::MeteorFall), falls + 1);
        // With the frame above this makes about 0.3 s of a 0.5 s fall. The 0.4 s that follow take
        // it past the impact, with about 0.2 s to spare.
        StepSeconds(meteor->flyDuration - 0.2f);
        EXPECT_EQ(Alive(), before) << "still falling";
        EXPECT_EQ(Heard(engine::Sound::Explosion), blasts);
        StepSeconds(0.4f);
        EXPECT_EQ(Heard(engine::Sound::Explosion), blasts + 1);
        EXPECT_EQ(Alive(), chance > 0 ? 0 : before);
        StepSeconds(Meteor::kAfterImpact + 0.1f);
        // With a chance of 0 the whole crowd is still standing at this point. Clearing it keeps
        // one pass's people out of the count of another.
        for (Human* h : People()) h->Die();
        Step(2);
    }
}

// An infected person, a zombie, or a hunter, made from minimal templates that carry the real components.
template <class T>
std::shared_ptr<HazardTemplate> Walking(const std::string& name) {
    // The agent is added before the hazard's own component, and the marker from Template is there
    // before both, so T finds the others on its object from the start.
    return Template(name, [](engine::GameObject& o) {
        o.AddComponent<engine::NavMeshAgent>()->SetSpeed(4);
        o.AddComponent<T>();
    });
}

TEST_F(WorldEventsTest, InfectionSpreadsAmongAdultsOnlyAndTheDoctorHealsThemBack) {
    std::vector<Human*> kids = Crowd({25, 5, 25}, 4, 1);
    auto t = Walking<Infected>("Infection");
    engine::GameObject* first = container.Instantiate(t->prefab, {25.5f, 5, 25.3f}, engine::Quat::Identity());
    auto* infected = first->GetComponent<Infected>();
    infected->spawnTemplate = t;
    infected->infectDelay = 0.5f;
    infected->infectDistance = 5;
    StepSeconds(5);
    // The four children stand well inside the catching distance of 5, and the delay of 0.5 s has
    // passed several times over. Their age alone keeps them from being infected.
    EXPECT_EQ(Infected::Live().size(), 1u);
    EXPECT_EQ(Alive(), 4);

    // The new adult appears right beside the infected person. Her sex and genes are chosen so that
    // the checks below can tell whether they were carried over to the infected figure.
    Human* adult = FirstPerson(first->transform().position() + engine::Vec3{0.5f, 0, 0}, Sex::Female, 18, Gene{2, 3, 1});
    Step(2);
    // The wait ends as soon as she is caught, and the limit of 200 frames keeps a failed catch
    // from looping forever. The ASSERT that follows also guards the access to the second entry.
    for (int i = 0; i < 200 && adult->alive(); ++i) Step();
    ASSERT_GE(Infected::Live().size(), 2u);
    EXPECT_FALSE(adult->alive());
    Infected* caught = Infected::Live()[1];
    EXPECT_EQ(caught->sex(), Sex::Female);
    EXPECT_EQ(caught->gene().hairColor, 2);
    // The newly infected carry a secondary marker, so a spreading outbreak doesn't make a hero
    // offer for each person caught.
    EXPECT_TRUE(caught->gameObject().GetComponent<HazardInfo>()->secondary());
    EXPECT_EQ(Heard(engine::Sound::Infection), 2) << "the outbreak's arrival and the one catch";
    EXPECT_EQ(Alive(), 4);  // the children are still there

    auto doctor = Walking<Doctor>("Doctor");
    container.Instantiate(doctor->prefab, {24, 5, 24}, engine::Quat::Identity());
    const int before = Alive();
    StepSeconds(30);
    EXPECT_TRUE(Infected::Live().empty());
    // There are two infected to heal, the first one and the adult, so at least two people are
    // added. The check is a lower bound, which leaves room for the population to grow by itself in
    // the 30 s.
    EXPECT_GE(Alive(), before + 2);
    bool adultBack = false;
    for (Human* h : People())
        if (h->alive() && h->age() >= Infected::kHealedAge && h->sex() == Sex::Female) adultBack = true;
    EXPECT_TRUE(adultBack);
}

TEST_F(WorldEventsTest, HealingTwiceMakesOnePerson) {
    Crowd({25, 5, 25}, 2);
    auto t = Walking<Infected>("Infection");
    auto* infected = container.Instantiate(t->prefab, {30, 5, 30}, engine::Quat::Identity())->GetComponent<Infected>();
    infected->SetHumanStats(Gene{1, 1, 1}, Sex::Male);
    Step();
    const int before = Alive();
    infected->Heal();
    // Both calls come in the same frame, before the object can be gone. The second has to notice
    // that the healing is already done, or one patient would become two people.
    infected->Heal();
    Step();
    EXPECT_EQ(Alive(), before + 1);
}

TEST_F(WorldEventsTest, AZombieOutbreakIsClearedByAHunterAndLeavesNoGridCount) {
    Crowd({25, 5, 25}, 8, 1);  // zombies kill children too
    auto t = Walking<Zombie>("Zombies");
    auto* zombie = container.Instantiate(t->prefab, {26, 5, 26}, engine::Quat::Identity())->GetComponent<Zombie>();
    zombie->spawnTemplate = t;
    // Equal bounds fix the idle time at 0.5 s, so the outbreak has time to spread within the 6 s
    // below.
    zombie->idleMin = zombie->idleMax = 0.5f;
    StepSeconds(6);
    EXPECT_GE(Zombie::Live().size(), 2u);
    EXPECT_LT(Alive(), 8);
    // The first zombie's arrival and one moan per kill; the new zombies arrive silently.
    EXPECT_EQ(Heard(engine::Sound::Zombie), 1 + (8 - Alive()));
    auto hunter = Walking<ZombieHunter>("Hunter");
    container.Instantiate(hunter->prefab, {24, 5, 24}, engine::Quat::Identity());
    StepSeconds(60);
    EXPECT_TRUE(Zombie::Live().empty());
    Step(2);
    // Zombies are counted per grid cell. Each one must take itself out of the cell where it last
    // stood, so a single missed update on moving or dying leaves a number above 0 somewhere in
    // this sweep.
    for (int x = 0; x < Consts::WorldX; ++x)
        for (int y = 0; y < Consts::WorldY; ++y) ASSERT_EQ(Human::Grid().zombieCount(x, y), 0) << x << "," << y;
}

TEST_F(WorldEventsTest, AZombieThatKillsTheLastPersonRestartsTheArea) {
    // The restart goes through this pointer, so it has to be set before the last person dies.
    HazardStats::Get().gameplay = gameplay.get();
    Crowd({25, 5, 25}, 1);
    // Starting from 7 makes the restart visible: the male population reads 1 at the end, which a
    // counter that was merely left alone would not.
    SetCounters(7, 7);
    auto t = Walking<Zombie>("Zombies");
    container.Instantiate(t->prefab, {25.2f, 5, 25.2f}, engine::Quat::Identity());
    StepSeconds(8);
    EXPECT_EQ(Alive(), 0);
    EXPECT_EQ(state->current(), GameState::Reload);
    EXPECT_EQ(gameplay->MalePopulation().Value(), 1);
}

TEST_F(WorldEventsTest, AMurdererKillsAdultsAndLeavesAUfoAbductsAnyone) {
    std::vector<Human*> kids = Crowd({25, 5, 25}, 3, 1);
    Human* adult = FirstPerson({26, 5, 26}, Sex::Male, 18);
    Step(2);
    auto m = Walking<Murderer>("Murderer");
    engine::GameObject* murderer = container.Instantiate(m->prefab, {24, 5, 24}, engine::Quat::Identity());
    // The reference turns false once the object is destroyed. The plain pointer would dangle then,
    // so it can't be used to ask whether the murderer has left.
    engine::Ref<engine::GameObject> mref(murderer);
    StepSeconds(20);
    EXPECT_FALSE(adult->alive());
    // The three children outlive the murderer, so they are exactly the people left for the UFO,
    // and the beam count below is at least three.
    EXPECT_EQ(Alive(), 3);
    EXPECT_FALSE(mref);  // nobody left for it: gone
    EXPECT_EQ(Heard(engine::Sound::Murderer), 1);
    EXPECT_EQ(Heard(engine::Sound::UfoBeam), 0);

    auto u = Walking<UFO>("UFO");
    engine::GameObject* ufo = container.Instantiate(u->prefab, {24, 5, 24}, engine::Quat::Identity());
    engine::Ref<engine::GameObject> uref(ufo);
    ufo->GetComponent<UFO>()->idleTime = 0.5f;
    StepSeconds(40);
    EXPECT_EQ(Alive(), 0);
    EXPECT_FALSE(uref);
    EXPECT_GE(Heard(engine::Sound::UfoBeam), 3) << "a beam for every abduction";
}

TEST_F(WorldEventsTest, ADoctorWithNobodyToHealRestsThenLeaves) {
    auto d = Walking<Doctor>("Doctor");
    engine::Ref<engine::GameObject> doc(container.Instantiate(d->prefab, {24, 5, 24}, engine::Quat::Identity()));
    // The doctor's template has only a hazard marker, so the hero part is added by hand. The
    // arrival sound is heard once, after the first frame with it.
    doc->AddComponent<HeroInfo>();
    Step();
    EXPECT_EQ(Heard(engine::Sound::HeroArrival), 1);
    // The doctor is still present after 4.9 s and gone within another second, which puts the end
    // of the rest at about 5 s or a little later.
    StepSeconds(4.9f);
    EXPECT_TRUE(doc);
    StepSeconds(1);
    EXPECT_FALSE(doc);
}

}  // namespace
}  // namespace game::testing
