// Lease-and-return pools: shared free lists, one-shot return actions, and dead entries left behind by
// destroyed objects.

#include "population/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/engine_loop.h"
#include "engine/inject/container.h"
#include "engine/inject/prefab.h"

namespace game {
namespace {

using engine::EngineLoop;
using engine::GameObject;
using engine::Prefab;
using engine::Ref;
using engine::Vec3;

/// Marks objects built from the test templates; counts injections.
class Marker : public engine::Component {
public:
    // Container instantiation calls this and plain cloning does not, so the count tells which way
    // an object was made.
    void Inject(engine::Container& container) override { ++injected; }
    int injected = 0;
};

class PoolTest : public ::testing::Test {
protected:
    // The builder runs only when an object is really made, so builds stays put when a lease is
    // served from the free list. It captures the fixture, so the template must not outlive it.
    Prefab MakeTemplate(const std::string& name) {
        return Prefab(name, [this, name](engine::Scene& scene, engine::Transform* parent) {
            ++builds;
            GameObject* object = scene.CreateGameObject(name, parent);
            object->AddComponent<Marker>();
            return object;
        });
    }

    EngineLoop loop;
    int builds = 0;
    // Shared by the pools of a test. Every MakeTemplate call makes a distinct template, and free
    // lists are kept per template.
    Prefab heart = MakeTemplate("heart");
};

TEST_F(PoolTest, ReturnedObjectIsLeasedAgainActiveAtTheLocalOriginWithNothingElseReset) {
    SceneObjectPool pool(heart);
    auto [first, giveBack] = pool.Lease();
    EXPECT_TRUE(first->activeSelf());
    first->transform().SetLocalPosition({3, 1, 2});
    first->transform().SetLocalScale({2, 2, 2});
    // Returning deactivates the object but does not destroy it.
    giveBack();
    EXPECT_FALSE(first->activeSelf());

    auto again = pool.Lease();
    EXPECT_EQ(again.item, first);
    EXPECT_TRUE(first->activeSelf());
    // Leasing resets the local position, while the scale of 2 set by the previous user survives.
    // Whoever leases must reset everything else it depends on.
    EXPECT_EQ(first->transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(first->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(builds, 1);
}

TEST_F(PoolTest, ReturnActionWorksOnceAndItsCopiesShareThatOneUse) {
    SceneObjectPool pool(heart);
    auto leased = pool.Lease();
    // The copy refers to the same single use, so calling either one spends both.
    ReturnAction copy = leased.returnAction;
    leased.returnAction();
    try {
        copy();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Item already returned to pool!");
    }
    // The failed call pushed nothing: the free list holds the item once.
    EXPECT_EQ(pool.Lease().item, leased.item);
    // Had the failed call pushed the item a second time, this lease would hand out an object
    // already in use. Instead the list is empty and a second object is built.
    EXPECT_NE(pool.Lease().item, leased.item);
    EXPECT_EQ(builds, 2);
}

TEST_F(PoolTest, PoolsOfOneTemplateShareTheirFreeListAndOtherTemplatesDoNot) {
    SceneObjectPool mine(heart);
    SceneObjectPool neighbours(heart);  // another person's pool with the same editor-set template
    SceneObjectPool coins(MakeTemplate("coin"));
    auto leased = mine.Lease();
    leased.returnAction();

    // The other template is leased first: with one common list it would take the heart and leave
    // nothing for the next check.
    EXPECT_NE(coins.Lease().item, leased.item);
    EXPECT_EQ(neighbours.Lease().item, leased.item);
}

TEST_F(PoolTest, DestroyedEntriesAreSkippedAndANewItemIsMade) {
    SceneObjectPool pool(heart);
    auto a = pool.Lease();
    auto b = pool.Lease();
    auto c = pool.Lease();
    a.returnAction();
    b.returnAction();
    c.returnAction();
    engine::Destroy(a.item);
    engine::Destroy(b.item);
    // The step completes the destruction of a and b, so their entries refer to objects that are
    // gone. Only c is left in the pending state when the next lease comes.
    loop.Step(0.1f);
    engine::Destroy(c.item);  // destroyed at the end of this frame: as good as gone
    ASSERT_EQ(builds, 3);

    // Destruction takes effect at the end of a frame, so the reference is checked after another
    // step. If the pool had handed out c, it would be empty by then and builds would still be 3.
    Ref<GameObject> fresh(pool.Lease().item);
    loop.Step(0.1f);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(builds, 4);
}

TEST_F(PoolTest, CreatorIsUsedAndAnEmptyResultFallsBackToCloningTheTemplate) {
    int creatorCalls = 0;
    // A null result is no error: the creator is asked once, then the template is cloned, giving
    // one call and one build.
    SceneObjectPool nothing(heart, [&](const Prefab&) -> GameObject* {
        ++creatorCalls;
        return nullptr;
    });
    EXPECT_EQ(nothing.Lease().item->name(), "heart");
    EXPECT_EQ(creatorCalls, 1);
    EXPECT_EQ(builds, 1);

    engine::Container container;
    // The creator replaces cloning, which lets the container inject the new object. It holds the
    // container by reference, so the container must live as long as the pool.
    SceneObjectPool people(MakeTemplate("person"),
                           [&container](const Prefab& p) { return container.Instantiate(p); });
    GameObject* person = people.Lease().item;
    EXPECT_EQ(person->GetComponent<Marker>()->injected, 1);
}

TEST_F(PoolTest, ComponentPoolFindsTheComponentOnTheTemplateAndLeavesActivationAlone) {
    // The leased item is the component itself, not its object.
    Pool<Marker> markers(heart);
    auto [marker, giveBack] = markers.Lease();
    ASSERT_NE(marker, nullptr);
    giveBack();
    EXPECT_TRUE(marker->gameObject().activeSelf());  // Pool<T>'s own hooks do nothing
    EXPECT_EQ(markers.Lease().item, marker);

    // This template lacks the Marker, which shows only once an object has been built, so the error
    // comes from Lease and not from the constructor.
    Pool<Marker> wrong(Prefab("bare", [](engine::Scene& scene, engine::Transform* parent) {
        return scene.CreateGameObject("bare", parent);
    }));
    EXPECT_THROW(wrong.Lease(), std::runtime_error);
    // The object built before the throw must not stay behind in the scene. A frame is run first
    // because destruction is deferred to its end.
    loop.Step(0.1f);
    EXPECT_EQ(loop.scene().Find("bare"), nullptr);
}

TEST_F(PoolTest, MisuseGetsAClearError) {
    // A pool may be constructed without a template; the error waits until something is leased.
    SceneObjectPool noTemplate;
    EXPECT_THROW(noTemplate.Lease(), std::logic_error);
    SceneObjectPool pool(heart);
    EXPECT_THROW(pool.Return(nullptr), std::invalid_argument);

    ReturnAction orphan;
    {
        SceneObjectPool shortLived(heart);
        // The action does not keep its pool alive. Called after the pool's end, it reports an
        // error and does not touch the dead pool.
        orphan = shortLived.Lease().returnAction;
    }
    EXPECT_THROW(orphan(), std::logic_error);
}

TEST_F(PoolTest, ReturningAnItemDestroyedWhileLeasedDoesNothing) {
    SceneObjectPool pool(heart);
    auto leased = pool.Lease();
    engine::Destroy(leased.item);
    loop.Step(0.1f);
    EXPECT_NO_THROW(leased.returnAction());
    // Nothing usable went back to the list, so this lease builds the second object.
    pool.Lease();
    EXPECT_EQ(builds, 2);
}

TEST(PoolAcrossLoopsTest, ItemsFreedInAnEarlierLoopAreSkipped) {
    int builds = 0;
    Prefab bubble("bubble", [&builds](engine::Scene& scene, engine::Transform* parent) {
        ++builds;
        return scene.CreateGameObject("bubble", parent);
    });
    {
        EngineLoop first;
        SceneObjectPool pool(bubble);
        // The entry returned here belongs to the template's shared list, which outlasts both this
        // pool and the loop that owned the object.
        pool.Lease().returnAction();
    }
    EngineLoop second;
    SceneObjectPool pool(bubble);
    GameObject* item = pool.Lease().item;
    // Comparing scenes shows that the item was made in the running loop, and the second build
    // confirms that the stale entry was passed over.
    EXPECT_EQ(&item->scene(), &second.scene());
    EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace game
