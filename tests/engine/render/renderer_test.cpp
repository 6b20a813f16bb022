// Renderers' world bounds and shared materials, and the trail's fixed ring of points.

#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "support/expect_near.h"

namespace engine {
namespace {

using game::testing::ExpectNear;

// Checks bounds, shared materials and trail points through the public calls of the renderers.
// Bounds are compared right after a transform or mesh changes, with no loop step between, so they
// must be current when read. Trails do depend on the loop: a test moves the object, steps, and the
// trail then records a point and drops those that are too old.
TEST(MeshRendererTest, WorldBoundsFollowTheMeshThroughParentScaleAndRotation) {
    EngineLoop loop;
    auto mesh = std::make_shared<GroundMesh>();
    mesh->positions = {{-2, 4, 1}, {3, 5, 1}, {3, 5, 6}, {-2, 4, 6}};
    GameObject* parent = GameObject::Create("area");
    parent->transform().SetLocalPosition({10, -10, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* ground = GameObject::Create("ground", &parent->transform());
    auto* renderer = ground->AddComponent<MeshRenderer>();
    renderer->SetMesh(mesh);
    EXPECT_EQ(renderer->localBounds(), Bounds({-2, 4, 1}, {3, 5, 6}));
    // Scale comes first, then the parent's offset: x runs from -2 * 2 + 10 = 6 to 3 * 2 + 10 = 16,
    // and y from 4 * 2 - 10 = -2 to 0.
    ExpectNear(renderer->bounds().min, {6, -2, 2});
    ExpectNear(renderer->bounds().max, {16, 0, 12});

    ground->transform().SetLocalEulerAngles({0, 90, 0});  // x turns into -z
    // After the turn, local z 1..6 becomes x, giving 12..22 in the world, and local x -2..3
    // becomes z as -3..2, giving -6..4.
    ExpectNear(renderer->bounds().min, {12, -2, -6});
    ExpectNear(renderer->bounds().max, {22, 0, 4});

    renderer->SetMesh(nullptr);
    EXPECT_EQ(renderer->bounds().size(), Vec3::Zero());
}

TEST(MaterialTest, FloatPropertiesReadZeroUntilSetAndAreSharedByTheirRenderers) {
    EngineLoop loop;
    auto material = std::make_shared<Material>("country");
    EXPECT_EQ(material->GetFloat("Fade"), 0);
    // Reading an unset property doesn't create it, and HasProperty tells unset apart from a stored
    // 0.
    EXPECT_FALSE(material->HasProperty("Fade"));
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(material);
    b->SetSharedMaterial(material);
    a->sharedMaterial()->SetFloat("Fade", 0.25f);
    a->sharedMaterial()->SetFloat("Fade", 1);
    EXPECT_EQ(b->sharedMaterial()->GetFloat("Fade"), 1);
    EXPECT_EQ(material->GetFloat("fade"), 0) << "names are case-sensitive";
}

TEST(TrailRendererTest, KeepsTheRecentPathOldestFirstAndStartsAfreshOnClear) {
    EngineLoop loop;
    GameObject* object = GameObject::Create("trail");
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    // Well below the 1 unit moved per step, so each step adds a point.
    trail->SetMinVertexDistance(0.1f);
    for (int i = 0; i < 10; ++i) {
        object->transform().SetPosition({static_cast<float>(i), 0, 0});
        loop.Step(0.1f);
    }
    // Points older than 0.5 s are gone: the last six positions remain (x = 4..9).
    ASSERT_EQ(trail->positionCount(), 6);
    EXPECT_EQ(trail->GetPosition(0).x, 4);
    EXPECT_EQ(trail->GetPosition(5).x, 9);

    loop.Step(0.1f);  // standing still adds nothing
    // The point at x = 4 is now 0.6 s old and drops out, leaving x = 5..9.
    EXPECT_EQ(trail->positionCount(), 5);

    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    loop.Step(0.1f);
    // The first point after Clear needs no movement, as there is no earlier point to measure from.
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST(TrailRendererTest, AFastFingerOverwritesTheOldestPointsInsteadOfGrowing) {
    EngineLoop loop;
    GameObject* object = GameObject::Create("trail");
    auto* trail = object->AddComponent<TrailRenderer>();
    // A long lifetime keeps age from removing points, so the capacity is what limits the trail.
    trail->SetTime(100);
    for (int i = 0; i < TrailRenderer::kMaxPoints + 10; ++i) {
        object->transform().SetPosition({static_cast<float>(i), 0, 0});
        loop.Step(0.01f);
    }
    ASSERT_EQ(trail->positionCount(), TrailRenderer::kMaxPoints);
    // The ten extra points pushed out x = 0..9.
    EXPECT_EQ(trail->GetPosition(0).x, 10);
    EXPECT_EQ(trail->GetPosition(TrailRenderer::kMaxPoints - 1).x, TrailRenderer::kMaxPoints + 9);
}

}  // namespace
}  // namespace engine
