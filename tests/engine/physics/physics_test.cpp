// Picking: what a ray cast hits, in which order, and what it must never hit.

#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "support/expect_near.h"

namespace engine {
namespace {

const Ray kDown{{0, 100, 0}, {0, -1, 0}};

using game::testing::ExpectNear;

class PhysicsTest : public ::testing::Test {
protected:
    SphereCollider* Sphere(Vec3 at, float radius, const char* layer = "Default",
                           const char* name = "sphere") {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        o->SetLayer(Layers::NameToLayer(layer));
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        return s;
    }
    EngineLoop loop;
};

TEST_F(PhysicsTest, NearestOfTwoSpheresWithHitDetails) {
    Sphere({0, 10, 0}, 1, "Default", "low");
    SphereCollider* high = Sphere({0, 50, 0}, 2, "Default", "high");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_EQ(hit.collider, high);
    EXPECT_FLOAT_EQ(hit.distance, 48);
    ExpectNear(hit.point, {0, 52, 0});
    ExpectNear(hit.normal, {0, 1, 0});
    // The far one is out of reach of a short cast, and nothing lies behind the origin.
    EXPECT_FALSE(Physics::Raycast(kDown, hit, 47.9f));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 100, 0}, {0, 1, 0}), hit));
}

TEST_F(PhysicsTest, LayerMaskPicksOnlyTheNamedLayers) {
    SphereCollider* ground = Sphere({0, 50, 0}, 1, "clickvisual");
    SphereCollider* bubble = Sphere({0, 10, 0}, 1, "Bubble");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, LayerMask::GetMask("Bubble")));
    EXPECT_EQ(hit.collider, bubble);
    ASSERT_TRUE(
        Physics::Raycast(kDown, hit, Physics::kInfinity, LayerMask::GetMask("Bubble", "clickvisual")));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_FALSE(Physics::Raycast(kDown, hit, Physics::kInfinity, LayerMask::GetMask("Default")));
    // Moving an object to another layer takes effect at the next cast.
    bubble->gameObject().SetLayer(Layers::kDefault);
    EXPECT_TRUE(Physics::Raycast(kDown, hit, Physics::kInfinity, LayerMask::GetMask("Default")));
}

TEST_F(PhysicsTest, LayerNames) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_GT(Layers::NameToLayer("Bubble"), 0);
    EXPECT_GT(Layers::NameToLayer("clickvisual"), 0);
    EXPECT_EQ(Layers::NameToLayer("bubble"), -1);  // names are case-sensitive
    EXPECT_EQ(Layers::LayerToName(Layers::NameToLayer("Bubble")), "Bubble");
    const int extra = Layers::Add("Hazard");
    EXPECT_EQ(Layers::Add("Hazard"), extra);
    EXPECT_EQ(LayerMask::GetMask("Hazard"), LayerMask::OfLayer(extra));
    EXPECT_THROW(LayerMask::GetMask("Bubble", "Bubbel"), std::invalid_argument);
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    EXPECT_FALSE(LayerMask::Everything().Contains(-1));
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNeverHit) {
    SphereCollider* s = Sphere({0, 10, 0}, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));

    s->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
    s->gameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast(kDown, hit));

    s->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
    s->SetEnabled(true);

    GameObject* parent = GameObject::Create("parent");
    s->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
    parent->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(kDown, hit));

    // Destroyed: skipped at once, though the object lives until the end of the frame; gone from the world
    // after.
    Destroy(parent);
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
    loop.Step(0.1f);
    EXPECT_EQ(Physics::colliderCount(), 0);
}

TEST(PhysicsLoopTest, ANewLoopStartsWithAnEmptyWorld) {
    {
        EngineLoop loop;
        GameObject::Create("a")->AddComponent<SphereCollider>();
        GameObject* inactive = GameObject::Create("b");
        inactive->AddComponent<SphereCollider>();
        inactive->SetActive(false);
        EXPECT_EQ(Physics::colliderCount(), 1);
    }
    EngineLoop loop;
    EXPECT_EQ(Physics::colliderCount(), 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
}

TEST_F(PhysicsTest, RayStartingInsideAConvexColliderDoesNotHitIt) {
    Sphere({0, 100, 0}, 5);
    GameObject* o = GameObject::Create("box");
    o->transform().SetPosition({0, 100, 0});
    o->AddComponent<BoxCollider>()->SetSize({10, 10, 10});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(kDown, hit));
}

TEST_F(PhysicsTest, ScaledSphereUsesTheLargestAxis) {
    SphereCollider* s = Sphere({0, 10, 0}, 1);
    s->SetCenter({0, 1, 0});
    s->transform().SetLocalScale({1, 2, 3});  // center 2 up in world, radius 3
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kDown, hit));
    EXPECT_NEAR(hit.point.y, 15, 1e-4f);
}

TEST_F(PhysicsTest, BoxFollowsRotationScaleAndParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* o = GameObject::Create("box", &parent->transform());
    o->transform().SetLocalRotation(Quat::AngleAxis(45, Vec3::Up()));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});  // world: a 4 x 4 x 4 cube at (10, 0, 0) turned 45 degrees about y

    // Along x the turned cube's nearest point is its vertical edge, 2 * sqrt(2) from the centre.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0.0f}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 10 - 2 * std::sqrt(2.0f), 1e-3f);
    // Slightly off the edge the face normal shows the turn: (-1, 0, -1) / sqrt 2 for a ray a bit towards -z.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -0.5f}, {1, 0, 0}), hit));
    ExpectNear(hit.normal, Vec3{-1, 0, -1}.Normalized(), 1e-3f);
    // Unturned it would span z in [-2, 2]; turned, a ray at z = 2.5 still grazes it (corner reaches 2.83).
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 2.5f}, {1, 0, 0}), hit));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 2.9f}, {1, 0, 0}), hit));

    // Non-uniform scale with a turn about z: a 1 x 1 x 1 box stretched to 6 along its local x, stood up.
    GameObject* post = GameObject::Create("post");
    post->transform().SetPosition({0, 0, 50});
    post->transform().SetRotation(Quat::AngleAxis(90, Vec3::Forward()));
    post->transform().SetLocalScale({6, 1, 1});
    post->AddComponent<BoxCollider>();
    ASSERT_TRUE(Physics::Raycast(Ray({0, 100, 50}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-3f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Ray({0.6f, 100, 50}, {0, -1, 0}), hit));
}

/// A flat grid of quads at height y over [x0, x0 + size] x [z0, z0 + size], wound up or down by row.
void FlatGround(float x0, float z0, float size, int cells, float y, std::vector<Vec3>& positions,
                std::vector<uint32_t>& indices) {
    const float step = size / static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            positions.push_back({x0 + step * static_cast<float>(i), y, z0 + step * static_cast<float>(j)});
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            if (j % 2 == 0)
                indices.insert(indices.end(), {a, c, b, b, c, d});  // faces up
            else
                indices.insert(indices.end(), {a, b, c, b, d, c});  // faces down: both faces must count
        }
}

TEST_F(PhysicsTest, GroundMeshHitAtTheRightHeight) {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    FlatGround(-190, -190, 190, 40, 5, positions, indices);  // 3,200 triangles
    GameObject* ground = GameObject::Create("ground");
    ground->SetLayer(Layers::NameToLayer("clickvisual"));
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->SetMesh(positions, indices);

    const LayerMask mask = LayerMask::GetMask("clickvisual");
    RaycastHit hit;
    for (Vec3 at : {Vec3{-100.3f, 0, -42.7f}, Vec3{-4.75f, 0, -185.5f}, Vec3{-189.9f, 0, -0.1f}}) {
        ASSERT_TRUE(Physics::Raycast(Ray({at.x, 300, at.z}, {0, -1, 0}), hit, 500, mask));
        ExpectNear(hit.point, {at.x, 5, at.z}, 1e-3f);
        EXPECT_NEAR(hit.distance, 295, 1e-3f);
        ExpectNear(hit.normal, {0, 1, 0});
        EXPECT_EQ(hit.collider, mesh);
        EXPECT_GE(hit.triangleIndex, 0);
    }
    // A slanted camera ray: from (-150, 105, -50) towards -z and down at 45 degrees meets y = 5 100 units on.
    ASSERT_TRUE(Physics::Raycast(Ray({-150, 105, -50}, {0, -1, -1}), hit, 500, mask));
    ExpectNear(hit.point, {-150, 5, -150}, 1e-2f);
    // Beside the ground, or not far enough: no hit.
    EXPECT_FALSE(Physics::Raycast(Ray({10, 300, -50}, {0, -1, 0}), hit, 500, mask));
    EXPECT_FALSE(Physics::Raycast(Ray({-50, 300, -50}, {0, -1, 0}), hit, 290, mask));

    // The mesh moves with its object.
    ground->transform().SetPosition({0, 2, 0});
    ASSERT_TRUE(Physics::Raycast(Ray({-50, 300, -50}, {0, -1, 0}), hit, 500, mask));
    EXPECT_NEAR(hit.point.y, 7, 1e-3f);
}

TEST(TriangleBvhTest, MatchesABruteForceSearch) {
    // A soup of random triangles: the tree must find exactly the nearest triangle a full scan finds.
    Random random(7);
    auto R = [&random](float lo, float hi) { return random.Range(lo, hi); };
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    for (uint32_t t = 0; t < 2000; ++t) {
        Vec3 c{R(-100, 100), R(-20, 20), R(-100, 100)};
        for (int k = 0; k < 3; ++k) {
            positions.push_back(c + Vec3{R(-4, 4), R(-4, 4), R(-4, 4)});
            indices.push_back(3 * t + static_cast<uint32_t>(k));
        }
    }
    TriangleBvh bvh(positions, indices);
    std::vector<TriangleBvh> singles;
    singles.reserve(2000);
    for (uint32_t t = 0; t < 2000; ++t)
        singles.emplace_back(std::span<const Vec3>(positions).subspan(3 * t, 3),
                             std::vector<uint32_t>{0, 1, 2});
    int hits = 0;
    for (int r = 0; r < 500; ++r) {
        Vec3 o{R(-120, 120), R(-60, 60), R(-120, 120)};
        Vec3 d = Vec3{R(-1, 1), R(-1, 1), R(-1, 1)}.Normalized();
        if (d.SqrLength() == 0) continue;
        // Brute force with the same test, one triangle at a time.
        float best = 1e30f;
        int bestTri = -1;
        for (uint32_t t = 0; t < 2000; ++t) {
            TriangleBvh::Hit h;
            if (singles[t].Raycast(o, d, best, h) && h.t < best) {
                best = h.t;
                bestTri = static_cast<int>(t);
            }
        }
        TriangleBvh::Hit h;
        const bool found = bvh.Raycast(o, d, 1e30f, h);
        ASSERT_EQ(found, bestTri >= 0) << "ray " << r;
        if (found) {
            ++hits;
            EXPECT_EQ(h.triangle, bestTri) << "ray " << r;
            EXPECT_FLOAT_EQ(h.t, best) << "ray " << r;
        }
    }
    EXPECT_GT(hits, 50);  // the rays must actually exercise the tree
}

TEST(TriangleBvhTest, BadMeshesAreRefusedWithAReason) {
    std::vector<Vec3> p{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    auto message = [&](std::vector<uint32_t> idx, std::vector<Vec3> pos) -> std::string {
        try {
            TriangleBvh bvh(pos, idx);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_NE(message({0, 1}, p).find("multiple of 3"), std::string::npos);
    EXPECT_NE(message({0, 1, 3}, p).find("index 2 (3) is out of range"), std::string::npos);
    EXPECT_NE(message({0, 1, 2}, {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}).find("position 1"), std::string::npos);
    TriangleBvh empty(std::span<const Vec3>{}, std::span<const uint32_t>{});
    TriangleBvh::Hit h;
    EXPECT_FALSE(empty.Raycast({0, 1, 0}, {0, -1, 0}, 10, h));
}

TEST_F(PhysicsTest, RaycastNonAllocSortsAndRespectsCapacity) {
    std::vector<SphereCollider*> spheres;
    // Created out of order, so the world's order is not the distance order.
    for (float y : {30.0f, 10.0f, 50.0f, 20.0f, 40.0f}) spheres.push_back(Sphere({0, y, 0}, 1));
    Sphere({5, 60, 0}, 1);  // beside the ray

    RaycastHit buffer[8];
    ASSERT_EQ(Physics::RaycastNonAlloc(kDown, buffer, 8), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(buffer[i].distance, 100 - (50 - 10 * static_cast<float>(i)) - 1);

    // Capacity 3 keeps the three nearest and writes nothing past them.
    RaycastHit sentinel;
    sentinel.distance = -7;
    for (auto& h : buffer) h = sentinel;
    ASSERT_EQ(Physics::RaycastNonAlloc(kDown, buffer, 3), 3);
    EXPECT_EQ(buffer[0].collider, spheres[2]);  // y = 50
    EXPECT_EQ(buffer[1].collider, spheres[4]);  // y = 40
    EXPECT_EQ(buffer[2].collider, spheres[0]);  // y = 30
    EXPECT_FLOAT_EQ(buffer[3].distance, -7);

    EXPECT_EQ(Physics::RaycastNonAlloc(kDown, buffer, 0), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc(kDown, nullptr, 4), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc(kDown, buffer, 8, 65), 2);  // the reach cuts off the lower three
    EXPECT_EQ(Physics::RaycastNonAlloc(kDown, buffer, 8, Physics::kInfinity, LayerMask::GetMask("Bubble")),
              0);
}

TEST_F(PhysicsTest, DegenerateRaysHitNothing) {
    Sphere({0, 10, 0}, 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 100, 0}, {0, 0, 0}), hit));
    EXPECT_FALSE(Physics::Raycast(Ray({NAN, 100, 0}, {0, -1, 0}), hit));
    EXPECT_FALSE(Physics::Raycast(kDown, hit, 0));
    EXPECT_FALSE(Physics::Raycast(kDown, hit, NAN));
    // A hand-filled, unnormalised direction is still measured in world units.
    Ray raw;
    raw.origin = {0, 100, 0};
    raw.direction = {0, -10, 0};
    ASSERT_TRUE(Physics::Raycast(raw, hit));
    EXPECT_FLOAT_EQ(hit.distance, 89);
}

}  // namespace
}  // namespace engine
