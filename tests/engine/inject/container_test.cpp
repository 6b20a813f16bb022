// The injection container: bindings, resolution errors, and injection into objects and prefabs.

#include "engine/inject/container.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/inject/prefab.h"

namespace engine {
namespace {

/// A service interface and two implementations that count how often they are made.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int Now() const = 0;
};
class ITicker {
public:
    virtual ~ITicker() = default;
    virtual int Ticks() const = 0;
};
// Shared by all tests in the program, so a test that checks it sets it to 0 first.
int g_clocksMade = 0;
// Null except while a test records the order of destruction; the destructors check it before use.
std::vector<std::string>* g_destroyed = nullptr;
// With two polymorphic bases, the two interface pointers to one object usually hold different
// addresses. The container therefore has to convert properly to each interface and cannot reuse
// one raw address for both.
class FakeClock : public ITicker, public IClock {
public:
    FakeClock() { ++g_clocksMade; }
    ~FakeClock() override {
        if (g_destroyed) g_destroyed->push_back("clock");
    }
    int Now() const override { return 42; }
    int Ticks() const override { return 7; }
};
/// Made from the container: takes the clock.
class Scheduler {
public:
    // Resolving inside the constructor means the clock is complete before the scheduler is. The
    // reference is good only as long as the container keeps that clock.
    explicit Scheduler(Container& c) : clock(c.Resolve<IClock>()) {}
    ~Scheduler() {
        if (g_destroyed) g_destroyed->push_back("scheduler");
    }
    IClock& clock;
};
struct Config {
    int goal = 100;
};
struct Missing {};
/// Needs itself: a cycle.
struct Loop {
    // Asks for its own type while it is still being made, so the container has to notice the
    // cycle; otherwise this would recurse without end.
    explicit Loop(Container& c) { c.Resolve<Loop>(); }
};

TEST(ContainerTest, SingletonsAreMadeOnceOnFirstResolveAndShareTheirImplementation) {
    g_clocksMade = 0;
    Container c;
    c.BindSingle<IClock, FakeClock>();
    c.BindSingle<ITicker, FakeClock>();
    c.Bind<Scheduler>();
    // Binding alone makes nothing; the clock appears only when the scheduler's constructor asks
    // for it.
    EXPECT_EQ(g_clocksMade, 0);
    Scheduler& s = c.Resolve<Scheduler>();
    EXPECT_EQ(g_clocksMade, 1);
    EXPECT_EQ(&s, &c.Resolve<Scheduler>());
    EXPECT_EQ(s.clock.Now(), 42);
    EXPECT_EQ(c.Resolve<ITicker>().Ticks(), 7);  // the same FakeClock behind a second interface
    // The two interface pointers have unrelated types, so both are cast back to FakeClock to show
    // that they belong to one object.
    EXPECT_EQ(dynamic_cast<FakeClock*>(&c.Resolve<ITicker>()),
              dynamic_cast<FakeClock*>(&c.Resolve<IClock>()));
    EXPECT_EQ(g_clocksMade, 1);
}

TEST(ContainerTest, InstancesFactoriesAndParents) {
    Config owned;
    auto shared = std::make_shared<std::string>("shared");
    Container parent;
    // Bound by reference without a copy, as the address check below shows, so owned must outlive
    // both containers.
    parent.BindInstance(owned);
    // The child points to its parent, which is declared first and so is destroyed last.
    Container child(&parent);
    child.BindInstance(shared);
    int made = 0;
    child.Bind<std::vector<int>>([&](Container& c) {
        ++made;
        // The parentheses pick the count-and-value constructor: one element holding 100. The
        // factory receives a container through which the parent's Config can be reached.
        return std::make_unique<std::vector<int>>(1, c.Resolve<Config>().goal);
    });
    EXPECT_EQ(&child.Resolve<Config>(), &owned);  // from the parent
    EXPECT_EQ(&child.Resolve<std::string>(), shared.get());
    EXPECT_EQ(child.Resolve<std::vector<int>>().at(0), 100);
    // The factory's result is kept, so a second resolve does not run it again.
    child.Resolve<std::vector<int>>();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(parent.TryResolve<std::string>(), nullptr);  // a parent does not see its child's bindings
}

TEST(ContainerTest, ErrorsNameTheType) {
    Container c;
    EXPECT_EQ(c.TryResolve<Missing>(), nullptr);
    try {
        c.Resolve<Missing>();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nothing is bound to"), std::string::npos) << e.what();
        // Only part of the name is searched for, as compilers spell type names differently.
        EXPECT_NE(std::string(e.what()).find("Missing"), std::string::npos) << e.what();
    }
    c.Bind<Loop>();
    EXPECT_THROW(c.Resolve<Loop>(), std::runtime_error);
    c.BindInstance(std::make_shared<Config>());
    // A second binding for a type is refused with logic_error, a mistake in setup, and not by
    // silently replacing the first.
    EXPECT_THROW(c.BindInstance(std::make_shared<Config>()), std::logic_error);
    // A null instance is refused when it is bound, whereas a factory that returns null, as below,
    // can only be caught on Resolve.
    EXPECT_THROW(c.BindInstance(std::shared_ptr<Missing>()), std::runtime_error);
    c.Bind<std::string>([](Container&) { return std::shared_ptr<std::string>(); });
    EXPECT_THROW(c.Resolve<std::string>(), std::runtime_error);
}

TEST(ContainerTest, SingletonsGoLastMadeFirst) {
    std::vector<std::string> destroyed;
    // Points at a local vector, so it must be cleared before that vector goes. The inner scope
    // makes the container die while recording is still on.
    g_destroyed = &destroyed;
    {
        Container c;
        // The scheduler is bound and resolved first, yet the clock is finished first. Tearing down
        // in reverse order of completion gives scheduler, then clock, so the scheduler's reference
        // never outlives its target.
        c.Bind<Scheduler>();
        c.BindSingle<IClock, FakeClock>();
        c.Resolve<Scheduler>();  // makes the clock first, inside
    }
    g_destroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"scheduler", "clock"}));
}

/// Takes the config on injection, as game components forward Inject to Construct.
class Needy : public Component {
public:
    void Inject(Container& c) override {
        config = &c.Resolve<Config>();
        ++injections;
        activeWhenInjected = gameObject().activeInHierarchy();
    }
    Config* config = nullptr;
    int injections = 0;
    bool activeWhenInjected = false;
};

class InjectTest : public ::testing::Test {
protected:
    // The body runs after all members are made, so config already exists. It is declared before
    // container and thus also outlives the container that refers to it.
    InjectTest() { container.BindInstance(config); }
    EngineLoop loop;
    Config config;
    Container container;
    /// A root with a Needy, an inactive child with one, and a grandchild with two.
    Prefab person{"Person", [](Scene& scene, Transform* parent) {
                      GameObject* root = scene.CreateGameObject("Person", parent);
                      root->AddComponent<Needy>();
                      GameObject* child = scene.CreateGameObject("Belly", &root->transform());
                      child->AddComponent<Needy>();
                      // Switched off before the grandchild is added, so the grandchild is inactive
                      // in the hierarchy from the start.
                      child->SetActive(false);
                      GameObject* grandchild = scene.CreateGameObject("Hair", &child->transform());
                      grandchild->AddComponent<Needy>();
                      grandchild->AddComponent<Needy>();
                      grandchild->transform().SetLocalPosition({0, 2, 0});
                      return root;
                  }};
    static std::vector<Needy*> All(GameObject* root) {
        std::vector<Needy*> out;
        // The true includes inactive objects; without them only the root's component would come
        // back. Tests rely on the order, with the root's component first and the child's next.
        root->GetComponentsInChildren<Needy>(out, true);
        return out;
    }
};

TEST_F(InjectTest, ContainerInstantiateInjectsEveryComponentOfTheObjectAndItsChildren) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform().SetPosition({100, 0, 0});
    // The position is in world space even with a parent: under a holder at x = 100, the root ends
    // up at world x = 1, which is local x = -99.
    GameObject* o = container.Instantiate(person, {1, 2, 3}, Quat::Euler(0, 90, 0), &holder->transform());
    std::vector<Needy*> all = All(o);
    ASSERT_EQ(all.size(), 4u);
    for (Needy* n : all) {
        EXPECT_EQ(n->config, &config);
        EXPECT_EQ(n->injections, 1);
    }
    EXPECT_TRUE(all[0]->activeWhenInjected);
    EXPECT_FALSE(all[1]->activeWhenInjected);  // the inactive child is injected too
    EXPECT_EQ(o->transform().parent(), &holder->transform());
    EXPECT_NEAR(Vec3::Distance(o->transform().position(), {1, 2, 3}), 0.0f, 1e-5f);
    // Placing the root must leave the offsets inside the prefab as the template set them.
    EXPECT_EQ(o->transform().GetChild(0)->GetChild(0)->localPosition(), Vec3(0, 2, 0));
}

TEST_F(InjectTest, PrefabInstantiateDoesNotInject) {
    GameObject* o = person.Instantiate();
    for (Needy* n : All(o)) EXPECT_EQ(n->injections, 0);
    // An explicit Inject covers the same whole tree, inactive objects included, and reaches each
    // component once.
    container.Inject(*o);
    for (Needy* n : All(o)) EXPECT_EQ(n->injections, 1);
}

TEST_F(InjectTest, InjectSceneReachesInactiveObjectsButNotDestroyedOnes) {
    GameObject* a = person.Instantiate();
    GameObject* b = person.Instantiate();
    b->SetActive(false);
    GameObject* gone = person.Instantiate();
    Destroy(gone);
    container.InjectScene(loop.scene());
    for (Needy* n : All(a)) EXPECT_EQ(n->injections, 1);
    for (Needy* n : All(b)) EXPECT_EQ(n->injections, 1);
    // No frame runs after Destroy, so the test can still read the components of the destroyed
    // object here.
    for (Needy* n : All(gone)) EXPECT_EQ(n->injections, 0);
}

TEST_F(InjectTest, PrefabCopiesShareIdentityAndBadTemplatesAreClearErrors) {
    Prefab copy = person;
    EXPECT_TRUE(copy == person);
    // Equality follows the shared template and is not a comparison of what the templates build.
    EXPECT_FALSE(Prefab("Other", [](Scene& s, Transform* p) { return s.CreateGameObject("x", p); }) ==
                 person);
    // A null template is refused at once, but a default-made Prefab is allowed to exist and throws
    // only when instantiated. A template that returns null also fails there, with the prefab's
    // name in the message.
    EXPECT_THROW(Prefab("Empty", nullptr), std::invalid_argument);
    EXPECT_THROW(Prefab().Instantiate(), std::logic_error);
    Prefab nothing("Nothing", [](Scene&, Transform*) -> GameObject* { return nullptr; });
    try {
        nothing.Instantiate();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Nothing'"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
