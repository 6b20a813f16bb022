// The scene model's lifecycle and reference semantics that every game component relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Points at the running test's event list; while it is null, Recorder drops its notes.
std::vector<std::string>* g_events = nullptr;

/// Records every lifecycle call with its object's name.
class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // An entry is the object's name, a dot and the call, as in "a.Awake"; the tests compare
        // these strings whole.
        if (g_events) g_events->push_back(name() + "." + what);
    }
};

// Gives each test its own event list and scene. TearDown clears g_events before the members are
// destroyed, so callbacks from the loop's own destruction are not recorded.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    EngineLoop loop;
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    // No frame has run yet: both calls came from inside AddComponent.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                                "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* a = GameObject::Create("a");
    // The object must be off before the component is added; on an active object AddComponent would
    // call Awake at once.
    a->SetActive(false);
    a->AddComponent<Recorder>();
    loop.Step(0.1f);
    EXPECT_TRUE(events.empty());
    a->SetActive(true);
    loop.Step(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationReachesActiveDescendantsOnly) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", &parent->transform());
    GameObject* hidden = GameObject::Create("h", &parent->transform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    hidden->AddComponent<Recorder>();
    // This logs h.OnDisable, which is why the events are cleared after it and not before.
    hidden->SetActive(false);
    events.clear();
    // The parent is told before its child. The hidden object was already off, so it gets no second
    // OnDisable.
    parent->SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set while its parent is off, and that flag is what brings it back
    // when the parent returns.
    EXPECT_TRUE(child->activeSelf());
    events.clear();
    // The hidden object's own flag is still false, so switching the parent on does not enable it.
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    /// Destroys its target during Update and checks it still exists for the rest of the frame.
    class Killer : public Component {
    public:
        GameObject* target = nullptr;
        bool existedAfterDestroy = false;
        void Update() override {
            if (!target) return;
            // Taken before the request, so that testing it afterwards shows whether the object is
            // still there within the same Update.
            Ref<GameObject> ref(target);
            engine::Destroy(target);
            existedAfterDestroy = static_cast<bool>(ref);
            // Without this the next Update would ask again for an object that is gone by then.
            target = nullptr;
        }
    };
    GameObject* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>();
    Ref<GameObject> ref(victim);
    // Made after the victim, and updates run in the order of making, so the victim has had its
    // Update when the request comes.
    Killer* killer = GameObject::Create("k")->AddComponent<Killer>();
    killer->target = victim;
    loop.Step(0.1f);
    EXPECT_TRUE(killer->existedAfterDestroy);
    EXPECT_FALSE(ref);
    // The victim was destroyed after its own Update of that frame: OnDisable, then OnDestroy.
    ASSERT_GE(events.size(), 2u);
    // Only the last two entries are checked; the victim's earlier calls of the frame come before
    // them.
    EXPECT_EQ(events[events.size() - 2], "v.OnDisable");
    EXPECT_EQ(events.back(), "v.OnDestroy");
}

TEST_F(LifecycleTest, DestroyedObjectsGoInCallOrderWithTheirChildren) {
    GameObject* first = GameObject::Create("first");
    GameObject* child = GameObject::Create("child", &first->transform());
    GameObject* second = GameObject::Create("second");
    for (GameObject* o : {first, child, second}) o->AddComponent<Recorder>();
    Ref<GameObject> childRef(child);
    events.clear();
    // Requested in the reverse of the order of making, so the expected list can only come from the
    // order of the calls; the child follows its parent.
    engine::Destroy(second);
    engine::Destroy(first);
    loop.Step(0.1f);
    std::vector<std::string> destroys;
    for (auto& e : events)
        if (e.find("OnDestroy") != std::string::npos) destroys.push_back(e);
    EXPECT_EQ(destroys, (std::vector<std::string>{"second.OnDestroy", "first.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(childRef);
    // The child had no request of its own, yet nothing remains: it went with its parent.
    EXPECT_EQ(loop.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, RefSurvivesDeactivationButNotDestroy) {
    GameObject* a = GameObject::Create("a");
    Recorder* r = a->AddComponent<Recorder>();
    Ref<GameObject> objectRef(a);
    Ref<Recorder> componentRef(r);
    a->SetActive(false);
    loop.Step(0.1f);
    EXPECT_TRUE(objectRef);
    EXPECT_TRUE(componentRef);
    // Only the component is destroyed here. Its object lives on, so the two references must now
    // differ.
    engine::Destroy(r);
    loop.Step(0.1f);
    EXPECT_TRUE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, RefToAReusedSlotStaysEmpty) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> old(a);
    engine::Destroy(a);
    loop.Step(0.1f);
    // The next object may take the freed slot; the old reference must not see it.
    GameObject* b = GameObject::Create("b");
    EXPECT_FALSE(old);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(LifecycleTest, GenerationWrapsPastZero) {
    auto& table = detail::HandleTable::Get();
    GameObject* a = GameObject::Create("a");
    // Kept as a number because the object is gone after the Step, while its slot in the table
    // remains.
    uint32_t index = a->handleIndex();
    engine::Destroy(a);
    loop.Step(0.1f);
    // Force the freed slot to the last generation, so its next release wraps around.
    table.slots[index].generation = UINT32_MAX;
    // The next object takes its slot from the back of the free list; if another index were there,
    // b would not get the altered generation.
    ASSERT_EQ(table.freeList.back(), index);
    GameObject* b = GameObject::Create("b");
    ASSERT_EQ(b->handleIndex(), index);
    // This reference carries the generation UINT32_MAX. A plain increment on release would give 0,
    // the value kept for the empty reference, so the table has to step over it.
    Ref<GameObject> atMax(b);
    engine::Destroy(b);
    loop.Step(0.1f);
    EXPECT_FALSE(atMax);
    EXPECT_NE(table.slots[index].generation, 0u);  // 0 is reserved for the empty reference
    EXPECT_FALSE(Ref<GameObject>());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheNextComponentStillUpdates) {
    /// Throws from Update.
    class Thrower : public Component {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>();
    LogCapture capture;
    loop.Step(0.1f);
    loop.Step(0.1f);
    // Two steps give two errors: a component that throws is not switched off and is updated again
    // in the next frame.
    EXPECT_EQ(capture.Count(LogLevel::Error, "boom"), 2);
    // The log entry names the object in quotes, so the source of an error can be found.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'bad'"));
    int goodUpdates = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& e : events) goodUpdates += e == "good.Update";
    EXPECT_EQ(goodUpdates, 2);
}

TEST_F(LifecycleTest, UpdatesFollowEnablingAndKeepTheOrderOfMaking) {
    /// Runs a step of the test from inside the update pass, before the components after it.
    class Switcher : public Component {
    public:
        void Update() override {
            if (act) act();
        }
        std::function<void()> act;
    };
    // Made first, so its Update runs ahead of a, b and c, and what act does falls in the pass
    // before their turn.
    Switcher* s = GameObject::Create("s")->AddComponent<Switcher>();
    Recorder* a = GameObject::Create("a")->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    Recorder* c = GameObject::Create("c")->AddComponent<Recorder>();
    loop.Step(0.1f);
    // Returns the updates logged since the last call and empties the log, so each check sees one
    // step only. The seven characters compared include the dot, so "a.LateUpdate" does not match
    // ".Update".
    auto updates = [&] {
        std::vector<std::string> u;
        for (auto& e : events)
            if (e.size() > 7 && e.compare(e.size() - 7, 7, ".Update") == 0) u.push_back(e);
        events.clear();
        return u;
    };
    // Throws away the first step's entries, in which the components also started.
    updates();
    // Switched off in the pass before their turn: not updated in it; switched back on, they are updated
    // in their first place, not after the others.
    s->act = [&] {
        // Both ways of switching off are covered: the component's own switch for a, the whole
        // object's for b.
        a->SetEnabled(false);
        b->SetActive(false);
    };
    loop.Step(0.1f);
    EXPECT_EQ(updates(), (std::vector<std::string>{"c.Update"}));
    s->act = [&] {
        a->SetEnabled(true);
        b->SetActive(true);
    };
    loop.Step(0.1f);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    // The component is not removed until the end of the frame, yet it must already miss its turn
    // in this pass.
    s->act = [&] { loop.scene().Destroy(c); };
    loop.Step(0.1f);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update"}));
    // Cleared before the next step, or act would pass the destroyed component's pointer to Destroy
    // again. That step also shows c stays out once it is really gone.
    s->act = nullptr;
    loop.Step(0.1f);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    /// Adds a Recorder to its own object on the first Update.
    class Spawner : public Component {
    public:
        void Update() override {
            // The flag limits this to one Recorder; without it each frame would add another and
            // the event lists would grow.
            if (!done) gameObject().AddComponent<Recorder>();
            done = true;
        }
        bool done = false;
    };
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Spawner>();
    loop.Step(0.1f);
    // The spawned component has not started, so it sees no LateUpdate this frame either.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    events.clear();
    loop.Step(0.1f);
    // The added component gets Start, Update and LateUpdate all in the frame after the one that
    // made it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentRoots) {
    GameObject* keep = GameObject::Create("keep");
    keep->DontDestroyOnLoad();
    GameObject* keptChild = GameObject::Create("keptChild", &keep->transform());
    GameObject* drop = GameObject::Create("drop");
    Ref<GameObject> k(keep), kc(keptChild), d(drop);
    // This only asks for the destruction; the Step below carries it out, so the references are
    // read after it.
    loop.scene().DestroyAllButPersistent();
    loop.Step(0.1f);
    EXPECT_TRUE(k);
    // The child was never marked itself: it is kept because its root is.
    EXPECT_TRUE(kc);
    EXPECT_FALSE(d);
}

TEST_F(LifecycleTest, LookupsByTypeTagChildrenAndParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    child->SetTag("Player");
    Recorder* r = child->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The search begins at the object it is called on, so the child finds its own component.
    EXPECT_EQ(child->GetComponentInParent<Recorder>(), r);
    EXPECT_EQ(loop.scene().FindWithTag("Player"), child);
    EXPECT_EQ(loop.scene().FindObjectOfType<Recorder>(), r);
    child->SetActive(false);
    // Inactive objects are left out by default; passing true, as below, brings them in.
    EXPECT_EQ(loop.scene().FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(loop.scene().FindObjectOfType<Recorder>(true), r);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

// The finds skip inactive objects by a flag the scene keeps beside each object; every change of activity,
// destroy request and removal (which moves the last object into the hole) must keep it true.
TEST_F(LifecycleTest, FindsSeeExactlyTheActiveObjectsThatAreNotBeingDestroyed) {
    // References and not pointers, because objects die during the run and the list keeps its dead
    // entries.
    std::vector<Ref<GameObject>> made;
    // A fixed seed makes each run take the same steps, so a failing step number can be reproduced.
    uint32_t seed = 12345;
    // A linear congruential generator in wrapping 32-bit arithmetic. The low bits of such a
    // sequence repeat quickly: multiplier and increment are both odd, so the lowest bit just
    // alternates. Hence the shift by 8 before the remainder.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Goes round the list from pick and returns the first object still alive, or null if there is
    // none. An object asked to be destroyed still counts until a Step removes it.
    auto live = [&made](uint32_t pick) -> GameObject* {
        for (size_t i = 0; i < made.size(); ++i)
            if (GameObject* o = made[(pick + i) % made.size()].Get()) return o;
        return nullptr;
    };
    for (int step = 0; step < 600; ++step) {
        // Out of six values, 0 makes a root, 1 makes a child of the picked object, 2 and 3 flip
        // its activity, 4 asks for its destruction and 5 runs a frame. With nobody alive an object
        // is made whatever the value.
        const uint32_t op = made.empty() ? 0 : next(6);
        GameObject* o = made.empty() ? nullptr : live(next(static_cast<uint32_t>(made.size())));
        if (op <= 1 || !o) {
            // An object waiting to be destroyed is not used as a parent; the new object becomes a
            // root instead.
            GameObject* parent = op == 1 && o && !o->destroyRequested() ? o : nullptr;
            GameObject* created = GameObject::Create("o", parent ? &parent->transform() : nullptr);
            created->AddComponent<Recorder>();
            created->SetTag(next(2) ? "a" : "b");
            made.emplace_back(created);
        } else if (op == 2 || op == 3) {
            o->SetActive(!o->activeSelf());
        } else if (op == 4) {
            // The picked object may already have a request pending, so repeated requests are part
            // of the run.
            loop.scene().Destroy(o);
        } else {
            loop.Step(0.02f);
        }
        // The expected lists are worked out from each object's own state, independently of the
        // flags the finds use, and after every step, so a stale flag shows at the operation that
        // caused it.
        std::vector<const GameObject*> expected, tagged;
        for (const Ref<GameObject>& r : made)
            if (GameObject* g = r.Get(); g && g->activeInHierarchy() && !g->destroyRequested()) {
                expected.push_back(g);
                if (g->tag() == "a") tagged.push_back(g);
            }
        std::vector<Recorder*> found;
        // Each object carries exactly one Recorder, so the components found map one to one onto
        // objects.
        loop.scene().FindObjectsOfType(found);
        std::vector<const GameObject*> seen, seenTagged;
        for (Recorder* r : found) seen.push_back(&r->gameObject());
        std::vector<GameObject*> withTag;
        loop.scene().FindGameObjectsWithTag("a", withTag);
        seenTagged.assign(withTag.begin(), withTag.end());
        // The order in which the finds return objects is not checked, so all four lists are sorted
        // by address before they are compared.
        for (auto* list : {&expected, &tagged, &seen, &seenTagged}) std::sort(list->begin(), list->end());
        ASSERT_EQ(seen, expected) << "step " << step;
        ASSERT_EQ(seenTagged, tagged) << "step " << step;
        ASSERT_EQ(loop.scene().FindObjectOfType<Recorder>() != nullptr, !expected.empty()) << "step " << step;
    }
}

TEST(TransformTest, WorldPlacementThroughParents) {
    EngineLoop loop;
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about the up axis to (0, 0,
    // -2), then moved by the parent to (10, 0, -2).
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
    child->transform().SetPosition({0, 5, 0});
    EXPECT_NEAR(child->transform().position().y, 5, 1e-4);
    // Re-parenting keeps the world position by default.
    child->transform().SetParent(nullptr);
    // With no parent the local position is the world position, so the height of 5 set above must
    // now be stored locally.
    EXPECT_NEAR(child->transform().localPosition().y, 5, 1e-4);
}

// The navigation writes moved walkers with the one-call setter; it must store what SetPosition and then
// SetRotation store, bit for bit, whatever the chain above (walks are compared frame by frame).
TEST(TransformTest, PositionAndRotationInOneCallStoreWhatTheTwoSettersStore) {
    struct Level {
        Vec3 position, scale;
        Quat rotation;
    };
    const Quat turned = Quat::AngleAxis(37.5f, Vec3{0.3f, 1, -0.2f});
    const std::vector<std::vector<Level>> chains = {
        {},                                                                  // a root
        {{{0, 0, 0}, {1, 1, 1}, Quat::Identity()}},                          // an identity parent
        {{{10, -10, 3.5f}, {1, 1, 1}, Quat::Identity()}},                    // moved only
        {{{10, 0, -4}, {2, 0.5f, 3}, turned}},                               // moved, turned, scaled
        {{{1, 2, 3}, {1, 0, 1}, turned}},                                    // a zero scale
        {{{5, 0, 5}, {1, 1, 1}, Quat::AngleAxis(90, Vec3::Up())}, {{-3, 1, 2}, {1.5f, 1.5f, 1.5f}, turned}},
    };
    // Negative zeros are included because they equal zero under == but differ in their sign bit,
    // which the comparison below sees.
    const Vec3 worlds[] = {{0, 0, 0}, {-0.0f, 5.2f, -0.0f}, {123.456f, 5.2f, -78.9f}};
    const float yaws[] = {0, -0.0f, 45, -135.25f, 180, 359.9f};
    // Compares the bytes, so 0.0f and -0.0f count as different, as does any difference in
    // rounding.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (size_t c = 0; c < chains.size(); ++c) {
        EngineLoop loop;
        Transform* parent = nullptr;
        for (const Level& l : chains[c]) {
            GameObject* o = GameObject::Create("level", parent);
            o->transform().SetLocalPosition(l.position);
            o->transform().SetLocalScale(l.scale);
            o->transform().SetLocalRotation(l.rotation);
            // Each level becomes the parent of the next, so a chain is listed from the outermost
            // object inwards; an empty one leaves parent null.
            parent = &o->transform();
        }
        // Both objects hang from the same parent and get the same writes in turn, so any
        // difference comes from the setter used.
        Transform& two = GameObject::Create("two", parent)->transform();
        Transform& one = GameObject::Create("one", parent)->transform();
        for (const Vec3 w : worlds)
            for (const float yaw : yaws)
                for (const bool withRotation : {false, true}) {
                    const Quat q = Quat::AngleAxis(yaw, Vec3::Up());
                    two.SetPosition(w);
                    if (withRotation) two.SetRotation(q);
                    // A null rotation writes the position alone. The objects are reused through
                    // all the loops, so both must then still hold the rotation of an earlier
                    // round.
                    one.SetPositionAndRotation(w, withRotation ? &q : nullptr);
                    const Vec3 a = one.localPosition(), b = two.localPosition();
                    const Quat r = one.localRotation(), s = two.localRotation();
                    SCOPED_TRACE(testing::Message() << "chain " << c << ", yaw " << yaw << ", rotation " << withRotation);
                    EXPECT_TRUE(same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z));
                    EXPECT_TRUE(same(r.x, s.x) && same(r.y, s.y) && same(r.z, s.z) && same(r.w, s.w));
                }
    }
}

// A system that skips reading transforms whose watch stamp has not grown must see every write that can
// move a watched position, and may ignore only those that cannot (its own rotation and scale, a sibling).
TEST(TransformTest, AWatchedPositionIsStampedByEveryWriteThatCanMoveIt) {
    // One write and whether it must raise the stamp. What counts is that this kind of write can
    // move the watched object: turning or scaling the grandparent must stamp it although
    // everything here starts at the origin and stays there.
    struct Case {
        const char* what;
        std::function<void(Transform& grand, Transform& parent, Transform& watched, Transform& other)> write;
        bool moves;
    };
    const Quat turned = Quat::AngleAxis(30, Vec3::Up());
    const std::vector<Case> cases = {
        {"its local position", [](Transform&, Transform&, Transform& w, Transform&) { w.SetLocalPosition({1, 2, 3}); }, true},
        {"its world position", [](Transform&, Transform&, Transform& w, Transform&) { w.SetPosition({4, 0, 4}); }, true},
        {"its pose in one call",
         [](Transform&, Transform&, Transform& w, Transform&) { w.SetPositionAndRotation({4, 0, 4}, nullptr); }, true},
        {"a new parent", [](Transform&, Transform&, Transform& w, Transform& o) { w.SetParent(&o, false); }, true},
        {"a new parent, world kept", [](Transform&, Transform&, Transform& w, Transform& o) { w.SetParent(&o); }, true},
        {"its parent's position", [](Transform&, Transform& p, Transform&, Transform&) { p.SetLocalPosition({0, 0, 9}); }, true},
        {"its grandparent's rotation",
         [turned](Transform& g, Transform&, Transform&, Transform&) { g.SetLocalRotation(turned); }, true},
        {"its grandparent's scale", [](Transform& g, Transform&, Transform&, Transform&) { g.SetLocalScale({2, 2, 2}); }, true},
        {"its parent's world rotation", [turned](Transform&, Transform& p, Transform&, Transform&) { p.SetRotation(turned); }, true},
        {"its parent's new parent", [](Transform&, Transform& p, Transform&, Transform& o) { p.SetParent(&o); }, true},
        {"its own rotation", [turned](Transform&, Transform&, Transform& w, Transform&) { w.SetLocalRotation(turned); }, false},
        {"its own scale", [](Transform&, Transform&, Transform& w, Transform&) { w.SetLocalScale({3, 3, 3}); }, false},
        {"its own look", [](Transform&, Transform&, Transform& w, Transform&) { w.LookAt({5, 0, 5}); }, false},
        {"a sibling tree's root", [](Transform&, Transform&, Transform&, Transform& o) { o.SetLocalPosition({7, 0, 0}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case builds its own scene, so no parent or pose is left over from the one before.
        EngineLoop loop;
        Transform& grand = GameObject::Create("grand")->transform();
        Transform& parent = GameObject::Create("parent", &grand)->transform();
        Transform& watched = GameObject::Create("watched", &parent)->transform();
        Transform& other = GameObject::Create("other")->transform();
        uint64_t stamp = 0;
        watched.WatchPosition(&stamp);
        // Starting a watch already stores the current write count, so a reader's first comparison
        // has a valid value.
        ASSERT_EQ(stamp, Transform::PositionWrites());
        // The count just before the write. A position write that reaches the watched object must
        // leave a stamp above it; other writes must not.
        const uint64_t seen = Transform::PositionWrites();
        c.write(grand, parent, watched, other);
        EXPECT_EQ(stamp > seen, c.moves);
        // Once the watch ends, nothing is stored any more.
        watched.WatchPosition(nullptr);
        const uint64_t last = stamp;
        c.write(grand, parent, watched, other);
        // Added because some cases cannot move the object at all; this write surely does, so an
        // unchanged stamp proves that the watch has ended.
        watched.SetLocalPosition({-1, -1, -1});
        EXPECT_EQ(stamp, last);
    }
}

}  // namespace
}  // namespace engine
