// LookatMain: on every enable the constraint's first source and world-up object become the main camera
// and the constraint is switched on, so the object faces the camera.

#include "events/lookat_main.h"

#include <gtest/gtest.h>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/look_at_constraint.h"

namespace game {
namespace {

TEST(LookatMainTest, EachEnableAimsTheConstraintAtTheMainCamera) {
    engine::EngineLoop loop;
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform().SetPosition({0, 50, -20});
    cam->AddComponent<engine::Camera>();
    engine::GameObject* other = engine::GameObject::Create("Other");

    engine::GameObject* label = engine::GameObject::Create("Label");
    auto* constraint = label->AddComponent<engine::LookAtConstraint>();
    constraint->AddSource(other->transform(), 0.5f);
    label->AddComponent<LookatMain>();
    ASSERT_EQ(constraint->sourceCount(), 1);
    EXPECT_EQ(constraint->GetSource(0).object.Get(), cam);
    EXPECT_FLOAT_EQ(constraint->GetSource(0).weight, 1);
    EXPECT_EQ(constraint->worldUpObject(), &cam->transform());
    EXPECT_TRUE(constraint->constraintActive());
    loop.Run(1);
    const engine::Vec3 f = label->transform().forward();
    const engine::Vec3 toCamera = engine::Vec3{0, 50, -20}.Normalized();
    EXPECT_NEAR(engine::Vec3::Dot(f, toCamera), 1, 1e-5f) << "faces the camera";

    // Switched off and retargeted meanwhile: the next enable puts it back on the camera.
    constraint->SetConstraintActive(false);
    constraint->SetSource(0, other->transform(), 1);
    label->SetActive(false);
    label->SetActive(true);
    EXPECT_EQ(constraint->GetSource(0).object.Get(), cam);
    EXPECT_TRUE(constraint->constraintActive());
}

TEST(LookatMainTest, WithoutAConstraintOrACameraItOnlyWarns) {
    engine::EngineLoop loop;
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    EXPECT_NO_THROW(bare->AddComponent<LookatMain>());
    engine::GameObject* label = engine::GameObject::Create("Label");
    auto* constraint = label->AddComponent<engine::LookAtConstraint>();
    label->AddComponent<LookatMain>();
    EXPECT_FALSE(constraint->constraintActive()) << "no main camera to face";
    EXPECT_EQ(constraint->sourceCount(), 0);
}

}  // namespace
}  // namespace game
