// The flying heroes and their fields on a real island with real people: the passes' timing and path, the
// tap, the ad offer and the 45 s of field, the holder switched off and on, cupid's casts, the super hero's
// and the bat's strikes, and taps that land on the interface.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "events/hazard_info.h"
#include "events/hazard_stats.h"
#include "events/hero.h"
#include "events/hero_field.h"
#include "events/hero_offer.h"
#include "events/hunters.h"
#include "engine/input/input.h"
#include "population/click_popper.h"
#include "population/population_fixture.h"
#include "support/expect_near.h"

namespace game::testing {
namespace {
using engine::GameObject;
using engine::Vec3;

// Stands in for the ad-offer pop-up: records the offers, and the test answers them.
class OfferRecorder : public IHeroAdOffer {
public:
    // Being constructed makes this the current offer and being destroyed withdraws it, so a test
    // only has to keep one as a local variable for as long as taps should reach it.
    OfferRecorder() { IHeroAdOffer::SetCurrent(this); }
    ~OfferRecorder() override { IHeroAdOffer::ClearCurrent(this); }
    void ShowHeroOffer(const std::string& message, const std::string& picture,
                       std::function<void(bool)> callback) override {
        messages.push_back(message);
        pictures.push_back(picture);
        // Holds one callback at a time; a further offer would replace an unanswered one.
        pending = std::move(callback);
    }
    void Answer(bool rewarded) {
        // The callback is taken out before it is called, so an offer made from within it can store
        // its own without being overwritten afterwards. The member is cleared explicitly because a
        // moved-from std::function may still hold something.
        auto callback = std::move(pending);
        pending = nullptr;
        // Answering without an open offer fails the test. The assertion leaves just this function,
        // so the caller carries on.
        ASSERT_TRUE(callback);
        callback(rewarded);
    }
    std::vector<std::string> messages, pictures;
    std::function<void(bool)> pending;
};

constexpr Vec3 kCentre{50, Hero::kFlightHeight, 50};

// Adds a complete hero to the population fixture's island. The parts are wired by hand as a scene
// would do it, and nearly everything the tests observe follows from stepping the game clock. The
// fields under test in the later cases are separate objects, while this hero's own field stays off
// unless an offer is rewarded.
class HeroesTest : public PopulationTest {
protected:
    // The holder over the island's middle, its patrol point, and one hero with a cupid field.
    HeroesTest() {
        holder = GameObject::Create("HeroFields");
        holder->transform().SetPosition(kCentre);
        // The patrol point and the hero both hang under the holder, so switching the holder off
        // takes the whole group with it.
        patrol = GameObject::Create("Patrol", &holder->transform());
        patrol->AddComponent<HeroPatrol>();
        GameObject* root = GameObject::Create("Cupid", &holder->transform());
        auto* f = root->AddComponent<CupidField>();
        f->cooldownDuration = 10;
        f->radius = 10;
        hero = root->AddComponent<Hero>();
        hero->heroName = "Cupid";
        hero->message = "Love is in the air";
        hero->field = f;
        hero->patrolParent = patrol;
        hero->defaultParent = holder;
        GameObject* b = GameObject::Create("Bubble", &root->transform());
        b->transform().SetLocalPosition({0, 6, 0});
        b->SetLayer(engine::Layers::NameToLayer("Bubble"));
        auto* pick = b->AddComponent<engine::SphereCollider>();
        pick->SetRadius(4);
        bubble = b->AddComponent<HeroBubble>();
        // Bubble and hero point at each other: a tap goes from the bubble to the hero, and the
        // hero shows or hides the bubble's object.
        bubble->coll = pick;
        bubble->hero = hero;
        hero->bubble = b;
        // One step with everything wired up, so that each test begins with the hero started and
        // waiting.
        Step();
    }

    // Steps until the hero is in `phase`; the game time it took, or -1 after `limit` seconds.
    float Until(Hero::Phase phase, float limit = 200) {
        // The phase is looked at before stepping, so a hero already in it gives 0. Callers check
        // for a result of at least 0 to catch the -1 of a timeout. The time is a whole number of
        // steps, which is why they allow a kDt of slack.
        const float start = engine::Time::time();
        for (int f = 0; f < static_cast<int>(limit / kDt); ++f) {
            if (hero->phase() == phase) return engine::Time::time() - start;
            Step();
        }
        return -1;
    }
    // Visible and tappable are two separate things: the object must be active and its collider
    // enabled.
    bool BubbleShown() const { return hero->bubble->activeSelf() && bubble->coll->enabled(); }

    // A field on its own object over `at`, enabled.
    template <class F>
    F* Field(Vec3 at, float cooldown, float radius) {
        // The settings are filled in after the component is added but before the next step, so the
        // field's first update already sees them.
        GameObject* o = GameObject::Create("Field");
        o->transform().SetPosition(at);
        auto* f = o->AddComponent<F>();
        f->cooldownDuration = cooldown;
        f->radius = radius;
        return f;
    }
    // The beam gets an object of its own under `on`, with the drawn ray as a child that starts out
    // hidden.
    BeamLine* Beam(engine::Transform& on) {
        GameObject* o = GameObject::Create("Beam", &on);
        auto* beam = o->AddComponent<BeamLine>();
        GameObject* ray = GameObject::Create("Ray", &o->transform());
        beam->ray = ray->AddComponent<engine::ShapeRenderer>();
        ray->SetActive(false);
        return beam;
    }
    GameObject* Hazard(Vec3 at) {
        GameObject* o = GameObject::Create("Hazard");
        o->transform().SetPosition(at);
        o->AddComponent<HazardInfo>();
        return o;
    }

    GameObject* holder = nullptr;
    GameObject* patrol = nullptr;
    Hero* hero = nullptr;
    HeroBubble* bubble = nullptr;
};

TEST_F(HeroesTest, PassesComeEvery50To100SecondsAndCrossTheCountryDiagonallyIn20Seconds) {
    ExpectNear(hero->transform().position(), Hero::kOutOfSight, 1e-4f);
    EXPECT_FALSE(hero->field->enabled());
    EXPECT_FALSE(hero->bubble->activeSelf());
    std::vector<float> waits;
    // Six passes in a row, so the waits can be compared with each other and leftovers from one
    // pass would show up in the next.
    for (int pass = 0; pass < 6; ++pass) {
        const float wait = Until(Hero::Phase::Crossing);
        ASSERT_GE(wait, 0) << pass;
        waits.push_back(wait);
        EXPECT_TRUE(BubbleShown());
        // Half the crossing time, which should put the hero over the middle of its path.
        StepSeconds(10);
        // Halfway, over the holder, flying side on along the diagonal.
        ExpectNear(hero->transform().position(), kCentre, 1.0f);
        ExpectNear(hero->transform().right(), Vec3(1, 0, 1).Normalized(), 1e-3f);
        const float rest = Until(Hero::Phase::Waiting, 30);
        // The ten seconds already flown and the rest must make up one crossing. The slack covers
        // the rounding of both parts to whole steps.
        EXPECT_NEAR(rest + 10, Hero::kCrossing, 0.11f);
        ExpectNear(hero->transform().position(), kCentre + Vec3(100, 0, 100), 0.01f);
        EXPECT_FALSE(hero->bubble->activeSelf());  // an untapped bubble leaves with the pass
    }
    // Start values outside the possible range, so the first wait replaces both.
    float lo = 1000, hi = 0;
    for (float w : waits) {
        EXPECT_GE(w, Hero::kMinWait - kDt);
        EXPECT_LE(w, Hero::kMaxWait + kDt);
        lo = std::min(lo, w), hi = std::max(hi, w);
    }
    // A wait drawn once and reused would pass the range checks above; the spread shows that the
    // waits differ.
    EXPECT_GT(hi - lo, 1.0f);  // drawn anew for every pass
    EXPECT_EQ(hero->flights(), 6);
    EXPECT_EQ(HazardStats::Get().heroFlights, 6);
}

TEST_F(HeroesTest, ARewardedTapRunsTheFieldFor45SecondsThenTheHeroFliesOffAndWaitsForItsNextPass) {
    OfferRecorder offers;
    ASSERT_GE(Until(Hero::Phase::Crossing), 0);
    StepSeconds(5);
    bubble->Pop();
    // A second tap in the same pass must not open another offer, which the single recorded message
    // confirms.
    bubble->Pop();  // one tap per pass
    ASSERT_EQ(offers.messages.size(), 1u);
    EXPECT_EQ(offers.messages[0], "Watch ad to unlock Cupid\nLove is in the air!");
    EXPECT_EQ(offers.pictures[0], "Cupid");
    EXPECT_FALSE(hero->bubble->activeSelf());
    offers.Answer(true);
    // The field works as soon as the reward arrives, while the hero is still on its way to the
    // patrol point.
    EXPECT_TRUE(hero->field->enabled());
    EXPECT_EQ(HazardStats::Get().heroesCalled, 1);

    StepSeconds(Hero::kApproach + 0.1f);
    // On patrol the hero hangs under the patrol point instead of the holder, so it goes wherever
    // that point moves.
    EXPECT_EQ(hero->transform().parent(), &patrol->transform());
    ExpectNear(hero->transform().position(), patrol->transform().position(), 1e-3f);
    EXPECT_EQ(hero->phase(), Hero::Phase::Patrolling);
    // Adds up to 0.2 s before the end of the field's time, counted from the reward with the
    // approach included. The next 0.3 s go 0.1 s past the end, so the two checks close in on the
    // moment from both sides.
    StepSeconds(Hero::kFieldOn - Hero::kApproach - 0.3f);
    EXPECT_TRUE(hero->field->enabled());
    StepSeconds(0.3f);
    EXPECT_FALSE(hero->field->enabled());
    EXPECT_EQ(hero->transform().parent(), &holder->transform());
    EXPECT_EQ(hero->phase(), Hero::Phase::Leaving);
    // The hero is already 0.1 s into leaving, so a full leaving time is sure to finish it.
    StepSeconds(Hero::kLeaving);
    ExpectNear(hero->transform().position(), Hero::kFlyOff, 0.01f);
    EXPECT_EQ(hero->phase(), Hero::Phase::Waiting);
    // The next wait is counted from the end of the flight off, not from the pass in which the
    // bubble was tapped.
    const float wait = Until(Hero::Phase::Crossing);
    EXPECT_GE(wait, Hero::kMinWait - kDt);
    EXPECT_LE(wait, Hero::kMaxWait + kDt);
    EXPECT_TRUE(BubbleShown());
}

// Neither the tap nor the refusal may stop the pass or restart it: the 5 s before the tap and the
// rest still make up one crossing.
TEST_F(HeroesTest, ADeclinedOfferLetsThePassFinishWithoutItsBubble) {
    OfferRecorder offers;
    ASSERT_GE(Until(Hero::Phase::Crossing), 0);
    StepSeconds(5);
    bubble->Pop();
    offers.Answer(false);
    EXPECT_FALSE(hero->field->enabled());
    EXPECT_FALSE(hero->bubble->activeSelf());
    const float rest = Until(Hero::Phase::Waiting, 30);
    EXPECT_NEAR(rest + 5, Hero::kCrossing, 0.11f);
    EXPECT_EQ(HazardStats::Get().heroesCalled, 0);
    EXPECT_GE(Until(Hero::Phase::Crossing), Hero::kMinWait - kDt);
}

// Switching off must drop whatever was going on, whether a pending wait or a hero at work. Both
// cases use the same hero, and each ends with it waiting again so that the next can start from
// there.
TEST_F(HeroesTest, TheHolderSwitchedOffAndOnAgainSchedulesANewPass) {
    OfferRecorder offers;
    struct Case {
        const char* what;
        bool called;  // switched off while the field works
    };
    for (Case c : {Case{"waiting", false}, Case{"called", true}}) {
        if (c.called) {
            ASSERT_GE(Until(Hero::Phase::Crossing), 0) << c.what;
            bubble->Pop();
            offers.Answer(true);
            StepSeconds(10);
            ASSERT_EQ(hero->phase(), Hero::Phase::Patrolling) << c.what;
        } else {
            // Shorter than the shortest wait, so the hero is surely still waiting when the holder
            // goes off.
            StepSeconds(20);
        }
        const int flights = hero->flights();
        holder->SetActive(false);
        // Longer than the longest wait, so a timer still running behind the inactive holder would
        // show up as another flight.
        StepSeconds(150);
        EXPECT_EQ(hero->flights(), flights) << c.what;
        holder->SetActive(true);
        // Checked without a step in between: field, parent and position must be back in their
        // starting state by the time SetActive returns.
        EXPECT_FALSE(hero->field->enabled()) << c.what;
        EXPECT_EQ(hero->transform().parent(), &holder->transform()) << c.what;
        ExpectNear(hero->transform().position(), Hero::kOutOfSight, 1e-3f);
        // A fresh wait in full. Time left over from before the switch-off would make it fall short
        // of the minimum.
        const float wait = Until(Hero::Phase::Crossing);
        EXPECT_GE(wait, Hero::kMinWait - kDt) << c.what;
        EXPECT_LE(wait, Hero::kMaxWait + kDt) << c.what;
        EXPECT_TRUE(BubbleShown()) << c.what;
        ASSERT_GE(Until(Hero::Phase::Waiting, 30), 0) << c.what;
    }
}

TEST_F(HeroesTest, ATapOnTheInterfaceDoesNotPopTheBubbleBehindIt) {
    OfferRecorder offers;
    auto* popper = GameObject::Create("ClickPopper")->AddComponent<ClickPopper>();
    popper->Construct(*state, *ab);
    auto* canvas = GameObject::Create("Hud")->AddComponent<engine::Canvas>();
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    // Far larger than the screen, so the bubble is behind the panel wherever the camera shows it.
    engine::RectTransform::Of(*panel).SetSizeDelta({4000, 4000});
    panel->AddComponent<engine::UIImage>();
    ASSERT_GE(Until(Hero::Phase::Crossing), 0);
    // By now the hero is in the middle of its pass, over the holder.
    StepSeconds(10);
    // The covered tap comes first because it must leave the bubble in place; the second tap, with
    // the panel gone, then pops that same bubble and proves that the position was right all along.
    for (bool covered : {true, false}) {
        panel->SetActive(covered);
        // Worked out anew for each tap, since the hero has flown on by a step.
        const Vec3 s = camera->WorldToScreenPoint(hero->bubble->transform().position());
        // A point behind the camera would also give screen coordinates, but no tap could hit it.
        ASSERT_GT(s.z, 0);
        // Move, press and release all arrive in one step, the shortest tap the input can deliver.
        engine::Input::Inject(engine::InputEvent::PointerMove({s.x, s.y}));
        engine::Input::Inject(engine::InputEvent::PointerDown({s.x, s.y}));
        engine::Input::Inject(engine::InputEvent::PointerUp({s.x, s.y}));
        Step();
        EXPECT_EQ(offers.messages.size(), covered ? 0u : 1u) << covered;
        EXPECT_EQ(BubbleShown(), covered) << covered;
    }
}

TEST_F(HeroesTest, CupidCastsOnItsCooldownOnlyOnAdultWomenAndNoMotherHoldsTwoBubbles) {
    // Four women, two girls and two men in the hero's cell; a woman two cells away, out of reach.
    std::vector<Human*> women, others;
    for (int i = 0; i < 4; ++i) women.push_back(FirstPerson({51.0f + i, 5, 51}, Sex::Female, 18));
    for (int i = 0; i < 2; ++i) others.push_back(FirstPerson({51.0f + i, 5, 53}, Sex::Female, 1));
    for (int i = 0; i < 2; ++i) others.push_back(FirstPerson({51.0f + i, 5, 55}, Sex::Male, 18));
    Human* far = FirstPerson({75, 5, 51}, Sex::Female, 18);
    // With dating off, the pregnancies seen here can come from cupid's casts alone.
    Human::datingEnabled = false;
    Step(2);
    auto* cupid = Field<CupidField>({52, 20, 52}, 10, 10);
    std::vector<float> casts;
    std::vector<std::pair<engine::Ref<PoppableBubble>, double>> firstBubbles;
    // Taken before the first step, so a cast in that step is noted at kDt and not at 0.
    const float start = engine::Time::time();
    for (int f = 0; f < static_cast<int>(Hero::kFieldOn / kDt); ++f) {
        const int before = cupid->casts();
        Step();
        // The counter is compared around each step, which gives the time of every cast to within
        // one step.
        if (cupid->casts() != before) casts.push_back(engine::Time::time() - start);
        if (f == static_cast<int>(15.0f / kDt)) {
            // The first mothers' babies are due by now: their bubbles must see the later casts out.
            std::vector<PoppableBubble*> found;
            loop.scene().FindObjectsOfType(found);
            // The Ref notices if the bubble is destroyed, and the time it grew notices if the same
            // object is put away and shown again as a new one.
            for (PoppableBubble* b : found) firstBubbles.push_back({b, b->grownAt()});
            EXPECT_EQ(firstBubbles.size(), women.size());
        }
        // A little after the first spell has ended and well before the second cast, so these
        // results belong to the first cast alone.
        if (f == static_cast<int>(1.2f / kDt)) {
            for (Human* w : women) EXPECT_TRUE(w->pregnant());
            for (Human* o : others) EXPECT_FALSE(o->pregnant());
            EXPECT_FALSE(far->pregnant());
        }
    }
    cupid->SetEnabled(false);
    // With a cooldown of 10 s, casts at about 0, 10, 20, 30 and 40 s fit into the 45 s of field.
    ASSERT_EQ(casts.size(), 5u);
    for (size_t i = 0; i < casts.size(); ++i) EXPECT_NEAR(casts[i], 10.0f * static_cast<float>(i) + kDt, 0.06f) << i;
    // Enough for three more casts if the disabled field still counted.
    StepSeconds(30);
    EXPECT_EQ(cupid->casts(), 5);  // the cooldown stands still while disabled

    // The girls have grown up meanwhile and been reached too. Every mother waits with one bubble, however
    // many casts reached her after her pregnancy began.
    int expecting = 0;
    for (Human* h : People()) expecting += h->pregnant();
    // At least the four women; the grown girls may have joined them, so the exact number is left
    // open.
    EXPECT_GE(expecting, static_cast<int>(women.size()));
    EXPECT_FALSE(far->pregnant());
    EXPECT_EQ(CountActive<PoppableBubble>(), expecting);
    for (const auto& [b, grownAt] : firstBubbles) {
        ASSERT_TRUE(b && b->gameObject().activeInHierarchy());
        EXPECT_EQ(b->grownAt(), grownAt);  // the same bubble, never put back and shown anew
    }
}

// Cells are 10 wide and the field stands in column 5. A radius of 15 rounds up to two cells and
// reaches column 7, where the woman at x = 76 is 21 away: cells decide, not the distance. A radius
// of 25 gives three cells, so column 8 is reached and column 9 is not.
TEST_F(HeroesTest, CupidReachesTheSquareOfCellsItsRadiusRoundsUpTo) {
    struct Case {
        float radius;
        float womanX;  // the hero's cell is column 5
        bool reached;
    };
    const Case cases[] = {{10, 65, true}, {10, 75, false}, {15, 75, true}, {25, 85, true}, {25, 95, false}};
    for (const Case& c : cases) {
        // One past the edge of the cell, so the column isn't left to rounding.
        Human* w = FirstPerson({c.womanX + 1, 5, 55}, Sex::Female, 18);
        Step(2);

        auto* cupid = Field<CupidField>({55, 20, 55}, 10, c.radius);
        StepSeconds(1.2f);  // the spell lasts a second
        EXPECT_EQ(w->pregnant(), c.reached) << c.radius << " " << c.womanX;
        // Field and woman are both removed, or the next case would start with an extra field at
        // work or a person left over.
        engine::Destroy(&cupid->gameObject());
        w->Die();
        Step();
    }
}

// Measured on the ground the first two hazards are 10 and 15 away and the third 30, against a
// radius of 20. The second also hangs 80 or more above the first field of view at ground level,
// which must not matter.
TEST_F(HeroesTest, TheSuperFieldStrikesEveryHazardWithinItsRadiusWhateverItsHeight) {
    GameObject* near = Hazard({60, 5, 50});
    GameObject* high = Hazard({50, 100, 65});
    GameObject* outside = Hazard({50, 5, 80});
    auto* super = Field<SuperField>(kCentre, 2, 20);
    super->lineRenderer = Beam(super->transform());
    // These turn false once their object is destroyed, whereas the plain pointers would be left
    // dangling.
    engine::Ref<GameObject> nearRef(near), highRef(high);
    Step();
    // The first strike needs no waiting for a cooldown, and this single cast has to remove both
    // hazards.
    EXPECT_EQ(super->casts(), 1);
    EXPECT_TRUE(super->lineRenderer->shown());
    StepSeconds(SuperField::kStrike + 0.05f);
    EXPECT_FALSE(super->lineRenderer->shown());
    // A struck hazard shrinks before it disappears, so it is looked for after that time too.
    StepSeconds(SuperField::kShrink + 0.1f);
    EXPECT_FALSE(nearRef);
    EXPECT_FALSE(highRef);
    ASSERT_EQ(HazardInfo::Live().size(), 1u);
    EXPECT_EQ(&HazardInfo::Live()[0]->gameObject(), outside);
    // Longer than two cooldowns; the count stays at one because a cast needs a target.
    StepSeconds(5);
    EXPECT_EQ(super->casts(), 1);  // nothing left in reach: it keeps looking
    EXPECT_EQ(HazardInfo::Live().size(), 1u);
}

TEST_F(HeroesTest, TheBatFieldWaitsForAMurdererAndRemovesItWithABlinkingBeam) {
    // The radius is zero, yet the murderer below stands about 14 away on the ground: the bat's
    // reach doesn't depend on it.
    auto* bat = Field<BatField>(kCentre, 3, 0);
    bat->lineRenderer = Beam(bat->transform());
    GameObject* bystander = Hazard({55, 5, 55});
    StepSeconds(2);
    EXPECT_EQ(bat->casts(), 0);
    // After 2 s of a 3 s cooldown it is already used up, so the field starts out ready and stays
    // ready while there is no one to strike.
    EXPECT_LE(bat->cooldown(), 0);

    GameObject* m = Hazard({40, 5, 40});
    // The murderer is a hazard like the bystander with one component more, and that component is
    // all the bat goes by.
    m->AddComponent<Murderer>();
    engine::Ref<GameObject> murderer(m);
    Step();
    EXPECT_EQ(bat->casts(), 1);
    int shown = 0, hidden = 0;
    // Each step counts towards one side or the other. A steady beam would leave one of the counts
    // near zero, while blinking fills both.
    for (int f = 0; f < static_cast<int>(2.5f / kDt); ++f) {
        Step();
        (bat->lineRenderer->shown() ? shown : hidden)++;
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
    EXPECT_FALSE(murderer);
    EXPECT_FALSE(bat->lineRenderer->shown());
    EXPECT_EQ(HazardInfo::Live().size(), 1u);
    EXPECT_EQ(&HazardInfo::Live()[0]->gameObject(), bystander);  // the bat strikes murderers only
    // The beam keeps its last target after being hidden, so it can still be checked against where
    // the murderer stood.
    ExpectNear(bat->lineRenderer->to(), Vec3(40, 5, 40), 1e-3f);
}

TEST_F(HeroesTest, TheBeamsCylinderRunsFromTheLineObjectToItsTarget) {
    GameObject* o = GameObject::Create("Holder");
    o->transform().SetPosition({3, 20, -2});
    BeamLine* beam = Beam(o->transform());
    // A slanting target, one straight below and one at the same height. Straight below is the
    // awkward one, since the ray must point against its own up axis.
    for (Vec3 to : {Vec3{10, 5, 8}, Vec3{3, 0, -2}, Vec3{-7, 20, 4}}) {
        beam->DrawTo(to);
        const engine::Transform& ray = beam->ray->transform();
        // The ray's cylinder is one unit high around its middle, so its ends lie at -0.5 and 0.5
        // along y; they must land on the line's object and on the target.
        ExpectNear(ray.TransformPoint({0, -0.5f, 0}), Vec3(3, 20, -2), 1e-3f);
        ExpectNear(ray.TransformPoint({0, 0.5f, 0}), to, 1e-3f);
    }
}

TEST_F(HeroesTest, AnUnlockableHeroShowsOnceItsSavedFlagIsSetAndItsIdIsOwnedOnce) {
    // The id is set before Construct() is called, which is when it is claimed and the saved flag
    // is read.
    auto make = [] {
        GameObject* o = GameObject::Create("Unlockable");
        auto* u = o->AddComponent<UnlockableHero>();
        u->id = "heroTestUnlock";
        return u;
    };
    UnlockableHero* first = make();
    first->Construct();
    EXPECT_FALSE(first->gameObject().activeSelf());
    // The first hero is still alive and owns the id, so a second claim must throw instead of
    // sharing the saved flag.
    EXPECT_THROW(make()->Construct(), std::logic_error);
    first->Unlock();
    EXPECT_TRUE(first->gameObject().activeSelf());
    // The object is active at once but grows in, so its full size is checked after that time.
    StepSeconds(UnlockableHero::kGrowSeconds + 0.1f);
    EXPECT_FLOAT_EQ(first->transform().localScale().x, 1);

    engine::Destroy(&first->gameObject());
    // The destruction has to be carried out before the id is free for another hero.
    Step();
    UnlockableHero* again = make();  // the same key, once its first owner is gone: saved as unlocked
    again->Construct();
    EXPECT_TRUE(again->unlocked());
    EXPECT_TRUE(again->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::testing
