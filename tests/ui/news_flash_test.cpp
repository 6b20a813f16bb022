// The news flash and the summon buttons with the real scheduler: the pause, the hazard one second of play
// after closing, the free first summon and the paid ones.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/outside_services.h"
#include "engine/ui/ui_image.h"
#include "events/hazard_info.h"
#include "events/hazard_stats.h"
#include "events/news_queue.h"
#include "events/world_event_manager.h"
#include "population/population_fixture.h"
#include "services/local_ad_service.h"
#include "ui/news_flash.h"
#include "ui/summon_hero_button.h"

namespace game::testing {
namespace {

// Runs a news panel, its summon button and a world event manager together in a populated scene.
// The manager announces the fixture's one hazard, and the panel shows it and holds play at time
// scale 0 until it is clicked or a hero is summoned. After a plain click the hazard follows, while
// a summon puts a hero near the announced point. Both tests call Crowd, Flash and Manager in that
// order, then step the loop until the panel displays. The message queue and the free-summon flag
// are reached through static accessors, so the constructor resets both.
class NewsFlashTest : public PopulationTest {
protected:
    NewsFlashTest() {
        NewsQueue::Messages().clear();
        SummonHeroButton::FirstFree().SetValue(true);
        hero = std::make_shared<HeroTemplate>();
        hero->sprite = "emoji:1f9b8";
        // The tag set here is what HeroObjects searches for; a prefab without it would leave
        // Heroes() at 0 even after a summon.
        hero->prefab = engine::Prefab("Hero", [](engine::Scene& scene, engine::Transform* parent) {
            engine::GameObject* o = scene.CreateGameObject("Hero", parent);
            o->SetTag("Hero");
            return o;
        });
        hazard = std::make_shared<HazardTemplate>();
        hazard->hazardName = "Meteor";
        hazard->sprite = "emoji:2604";
        // The manager is given only the hazard, so this link is how an announcement knows which
        // hero to offer.
        hazard->counter = hero;
        // HazardInfo is needed because the tests detect an arrived hazard through
        // HazardInfo::Live().
        hazard->prefab = engine::Prefab("Meteor", [](engine::Scene& scene, engine::Transform* parent) {
            engine::GameObject* o = scene.CreateGameObject("Meteor", parent);
            o->AddComponent<HazardInfo>();
            return o;
        });
    }
    // The queue outlives the fixture, and a message carries the hazard as a plain pointer, so a
    // leftover message would point at a template freed with the fixture.
    ~NewsFlashTest() override { NewsQueue::Messages().clear(); }

    // Builds a panel by hand and injects it last, once its container, picture and button are
    // wired. Each call makes a further panel, and earlier ones stay alive.
    NewsFlash* Flash() {
        engine::GameObject* root = engine::GameObject::Create("NewsFlash");
        auto* flash = root->AddComponent<NewsFlash>();
        engine::GameObject* box = engine::GameObject::Create("Box", &root->transform());
        flash->textContainer = box;
        flash->image = engine::GameObject::Create("Picture", &box->transform())->AddComponent<engine::UIImage>();
        engine::GameObject* b = engine::GameObject::Create("Summon", &box->transform());
        auto* button = b->AddComponent<SummonHeroButton>();
        button->heroImage = engine::GameObject::Create("Face", &b->transform())->AddComponent<engine::UIImage>();
        button->Inject(container);
        flash->heroButton = button;
        flash->Inject(container);
        return flash;
    }
    // The first event is due after 1 s, well inside the 40 frames (2 s) the tests wait. The
    // cooldown of 1000 keeps a second event from falling into a test.
    WorldEventManager* Manager() {
        auto* m = engine::GameObject::Create("WorldEvents")->AddComponent<WorldEventManager>();
        m->hazards = {hazard};
        m->startCooldown = 1;
        m->minCooldown = m->maxCooldown = 1000;
        m->Inject(container);
        return m;
    }
    // Fills a 5 by 5 grid, 20 units apart, from 10 to 90 on both axes. Sexes alternate with the
    // parity of i + j, which gives 13 males and 12 females.
    void Crowd() {
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                FirstPerson({10.0f + 20 * static_cast<float>(i), 5, 10.0f + 20 * static_cast<float>(j)},
                            (i + j) % 2 ? Sex::Female : Sex::Male, 18);
        Step(2);
        gameplay->SetTutorialShown(true);
        SetCounters(5, 5);
    }
    std::vector<engine::GameObject*> HeroObjects() {
        std::vector<engine::GameObject*> out;
        loop.scene().FindGameObjectsWithTag("Hero", out);
        return out;
    }
    int Heroes() { return static_cast<int>(HeroObjects().size()); }

    std::shared_ptr<HeroTemplate> hero;
    std::shared_ptr<HazardTemplate> hazard;
};

TEST_F(NewsFlashTest, AnAnnouncementPausesAndTheHazardComesOneSecondOfPlayAfterClosing) {
    Crowd();
    NewsFlash* flash = Flash();
    Manager();
    for (int i = 0; i < 40 && !flash->displaying(); ++i) Step();
    ASSERT_TRUE(flash->displaying());
    EXPECT_EQ(flash->currentMessage().bottomText, "Meteor in United Kingdom!");
    EXPECT_EQ(flash->image->sprite(), "emoji:2604");
    Step(3);  // 0.15 s of real time
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Step(100);  // paused: nothing comes
    EXPECT_TRUE(HazardInfo::Live().empty());

    flash->OnClick();
    // The game speeds up over 0.5 s of real time (a quarter second of play), then plays on; a few
    // hundredths of play ran before the pause took hold.
    StepSeconds(0.5f + 0.5f);
    // The ramp gives about 0.25 s of play and the rest 0.5 s, so about 0.75 s has passed and the
    // hazard is not yet due. Another 0.4 s brings it to about 1.15 s, past the one-second mark.
    EXPECT_TRUE(HazardInfo::Live().empty());
    StepSeconds(0.4f);
    EXPECT_EQ(HazardInfo::Live().size(), 1u);
    // Closing the panel with a plain click summons nobody.
    EXPECT_EQ(Heroes(), 0);
}

TEST_F(NewsFlashTest, TheFirstSummonIsFreeSavedAndLaterOnesNeedAnAdvertisement) {
    Crowd();
    NewsFlash* flash = Flash();
    LocalAdService ads(loop, LocalAdMode::None);
    // SetAds returns the service it replaces. The new one is a local object, so the old one is put
    // back before the test ends.
    IAdService* before = OutsideServices::SetAds(&ads);
    Manager();
    for (int i = 0; i < 40 && !flash->displaying(); ++i) Step();
    ASSERT_TRUE(flash->displaying());
    SummonHeroButton* button = flash->heroButton.Get();
    EXPECT_TRUE(button->free());
    button->OnClick();
    EXPECT_FALSE(flash->displaying());  // a summon closes the panel
    EXPECT_EQ(Heroes(), 1);
    EXPECT_FALSE(SummonHeroButton::FirstFree().Value());
    EXPECT_EQ(HazardStats::Get().heroesSummoned, 1);
    // The hero must land 1 to 5 units from the announced point; the extra 0.01 at both ends
    // absorbs float rounding. The message is still readable after the panel has closed.
    const engine::Vec3 hero0 = HeroObjects().at(0)->transform().position();
    const float d = (hero0 - flash->currentMessage().point).Length();
    EXPECT_GE(d, 0.99f);
    EXPECT_LE(d, 5.01f);

    // A button made now sees the saved flag; with no advertisement there is no paid hero.
    NewsFlash* second = Flash();
    NewsQueue::Enqueue(NewsMessage{"WARNING!", "Meteor in United Kingdom!", {50, 5, 50}, hero, hazard.get()});
    Step();
    // Both panels are alive and either may take the queued message, so the check accepts whichever
    // shows it.
    ASSERT_TRUE(second->displaying() || flash->displaying());
    SummonHeroButton* paid = second->heroButton.Get();
    EXPECT_FALSE(paid->free());
    paid->OnClick();
    // Two seconds leave time for a late hero to appear; the count must stay at the one from the
    // free summon.
    StepSeconds(2);
    EXPECT_EQ(Heroes(), 1);
    OutsideServices::SetAds(before);
}

}  // namespace
}  // namespace game::testing
