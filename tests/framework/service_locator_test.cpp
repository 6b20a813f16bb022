// How many instances of something exist: the service locator, singleton components, one object per
// name, and objects kept across scene loads.

#include "framework/service_locator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "framework/dont_destroy.h"
#include "framework/only_one_instance_of_this_object.h"
#include "framework/singleton_component.h"

namespace game {
// Named (not anonymous) so the type names in the warnings read plainly.
namespace locator_test {

using engine::EngineLoop;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

// The interface under which the clocks are registered; FixedClock differs only by its number, so
// Now tells which instance the locator holds.
struct IClock {
    virtual ~IClock() = default;
    virtual int Now() const = 0;
};
struct FixedClock : IClock {
    explicit FixedClock(int t) : t(t) {}
    int Now() const override { return t; }
    int t;
};
// A type of its own for the lookup in the process-wide locator, so the outcome does not depend on
// which tests ran earlier.
struct NeverRegistered {};
struct RegisteredNull {};

TEST(ServiceLocatorTest, SecondRegistrationWarnsOnceAndKeepsTheFirst) {
    LogCapture log;
    ServiceLocator locator;
    locator.RegisterService<IClock>(std::make_shared<FixedClock>(1));
    locator.RegisterService<IClock>(std::make_shared<FixedClock>(2));

    EXPECT_EQ(log.Count(LogLevel::Warning, "Service of type game::locator_test::IClock already registered!"),
              1);
    // The first registration is silent; the single line is the warning about the second.
    EXPECT_EQ(log.lines().size(), 1u);
    // TryGetService writes to the pointer it is given and takes the type to look for from it.
    std::shared_ptr<IClock> clock;
    ASSERT_TRUE(locator.TryGetService(clock));
    // The 1 identifies the first clock; had the second registration replaced it, this would be 2.
    EXPECT_EQ(clock->Now(), 1);
    // Registered under the interface, so the concrete type is not known to the locator.
    std::shared_ptr<FixedClock> concrete = std::make_shared<FixedClock>(9);
    EXPECT_FALSE(locator.TryGetService(concrete));
    // The pointer held a live clock before the call, so a failed lookup clears its argument rather
    // than leaving the old value in place.
    EXPECT_EQ(concrete, nullptr);
}

TEST(ServiceLocatorTest, LookingUpAnUnregisteredTypeWarnsAndAnswersNothing) {
    LogCapture log;
    auto service = std::make_shared<NeverRegistered>();
    EXPECT_FALSE(ServiceLocator::Instance().TryGetService(service));  // nobody registers it in the process
    EXPECT_EQ(service, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "Service of type game::locator_test::NeverRegistered not found!");
}

TEST(ServiceLocatorTest, NullServiceIsRefused) {
    ServiceLocator locator;
    // A null service is rejected at registration, so a later lookup cannot succeed and hand out
    // null.
    EXPECT_THROW(locator.RegisterService<RegisteredNull>(nullptr), std::invalid_argument);
}

TEST(ServiceLocatorTest, IndestructibleObjectsAreKeptWithoutDuplicates) {
    EngineLoop loop;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    ServiceLocator locator;
    locator.AddToIndestructible(a);
    // Added twice but removed once below: if the second call had stored another entry,
    // IsIndestructible(a) would still be true after the removal.
    locator.AddToIndestructible(a);
    locator.AddToIndestructible(b);
    locator.RemoveFromNonDestroyable(a);
    EXPECT_FALSE(locator.IsIndestructible(a));
    EXPECT_TRUE(locator.IsIndestructible(b));
    locator.RemoveFromNonDestroyable(b);
    EXPECT_FALSE(locator.IsIndestructible(b));
}

// --- Singleton components -------------------------------------------------------------------------------

class Music : public SingletonComponent<Music> {};

class Panel : public SingletonComponent<Panel> {
protected:
    // Overrides the default shown by Music, where only the surplus component goes: here the object
    // carrying it is destroyed as well.
    DestroyStrategy MultipleInstanceDestroyStrategy() const override { return DestroyStrategy::WholeObject; }
};

class SceneLocal : public SingletonComponent<SceneLocal> {
protected:
    // Leaves the instance's object unmarked for survival, so it goes with its scene and the next
    // Instance call builds a new one.
    bool IsPersistent() const override { return false; }
};

class SingletonComponentTest : public ::testing::Test {
protected:
    // A new loop for each test gives it an empty scene, on which the exact object counts below
    // rely.
    EngineLoop loop;
};

TEST_F(SingletonComponentTest, InstanceIsMadeOnDemandOnANamedObjectThatSurvivesSceneLoads) {
    Music* music = Music::Instance();
    ASSERT_NE(music, nullptr);
    // The name is the full type name in angle brackets, which tells an object made on demand from
    // one placed by hand.
    EXPECT_EQ(music->gameObject().name(), "<game::locator_test::Music>");
    EXPECT_TRUE(music->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(Music::Instance(), music);

    loop.scene().DestroyAllButPersistent();
    // Destruction is carried out during the step, so what survived can be judged only after it.
    loop.Step(0.1f);
    EXPECT_EQ(Music::Instance(), music);
    // Exactly one object: the original, with no replacement made by the Instance call before.
    EXPECT_EQ(loop.scene().objectCount(), 1u);
}

TEST_F(SingletonComponentTest, SurplusInstanceLosesItsComponentOrItsWholeObject) {
    GameObject* first = GameObject::Create("first");
    Music* kept = first->AddComponent<Music>();
    GameObject* second = GameObject::Create("second");
    // A Ref turns false once its target is destroyed, whereas a raw pointer could not be tested
    // after the step.
    engine::Ref<Music> surplus(second->AddComponent<Music>());

    GameObject* panelHost = GameObject::Create("panel");
    Panel* panel = panelHost->AddComponent<Panel>();
    engine::Ref<GameObject> surplusPanelHost(GameObject::Create("panel 2"));
    surplusPanelHost->AddComponent<Panel>();

    loop.Step(0.1f);
    EXPECT_FALSE(surplus);
    EXPECT_EQ(second->GetComponent<Music>(), nullptr);  // the object itself stays
    EXPECT_EQ(Music::Instance(), kept);
    // An instance added by hand to an ordinary object is made persistent just like one made on
    // demand.
    EXPECT_TRUE(kept->gameObject().dontDestroyOnLoad());
    EXPECT_FALSE(surplusPanelHost);
    EXPECT_EQ(Panel::Instance(), panel);
}

TEST_F(SingletonComponentTest, NonPersistentInstanceGoesWithTheSceneAndIsMadeAgain) {
    engine::Ref<SceneLocal> old(SceneLocal::Instance());
    EXPECT_FALSE(old->gameObject().dontDestroyOnLoad());
    loop.scene().DestroyAllButPersistent();
    loop.Step(0.1f);
    EXPECT_FALSE(old);
    SceneLocal* fresh = SceneLocal::Instance();
    ASSERT_NE(fresh, nullptr);
    // The Ref lost its target in the step, so it must not compare equal to the new instance.
    EXPECT_FALSE(old == fresh);
}

TEST_F(SingletonComponentTest, NothingIsMadeOnceTheApplicationQuits) {
    loop.NotifyQuit();
    // After the quit notice Instance answers null, so code that runs during shutdown has to check
    // the result before using it.
    EXPECT_EQ(Music::Instance(), nullptr);
    EXPECT_EQ(loop.scene().objectCount(), 0u);
}

// --- One object per name, and objects that survive scene loads ---------------------------------------------

TEST(OnlyOneInstanceOfThisObjectTest, LaterObjectOfTheSameNameIsDestroyedEvenAfterTheFirstIsGone) {
    EngineLoop loop;
    // Names are never released in a process, so a repeated run picks a name of its own.
    static int run = 0;
    const std::string name = "OnlyOneInstanceOfThisObjectTest.keeper" + std::to_string(++run);
    GameObject* first = GameObject::Create(name);
    first->AddComponent<OnlyOneInstanceOfThisObject>();
    // Persistence comes from this component alone; "other" has only the one-instance component and
    // goes with the scene load.
    first->AddComponent<DontDestroy>();
    engine::Ref<GameObject> copy(GameObject::Create(name));
    copy->AddComponent<OnlyOneInstanceOfThisObject>();
    engine::Ref<GameObject> other(GameObject::Create("OnlyOneInstanceOfThisObjectTest.other"));
    other->AddComponent<OnlyOneInstanceOfThisObject>();

    loop.scene().DestroyAllButPersistent();  // a scene load: only the DontDestroy object is left
    loop.Step(0.1f);
    EXPECT_EQ(loop.scene().objectCount(), 1u);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(other);
    EXPECT_TRUE(first->dontDestroyOnLoad());

    // The first object is completely gone after this step, so the late one can be destroyed only
    // because its name is still remembered.
    engine::Destroy(first);
    loop.Step(0.1f);
    engine::Ref<GameObject> late(GameObject::Create(name));
    late->AddComponent<OnlyOneInstanceOfThisObject>();
    loop.Step(0.1f);
    EXPECT_FALSE(late);
}

}  // namespace locator_test
}  // namespace game
