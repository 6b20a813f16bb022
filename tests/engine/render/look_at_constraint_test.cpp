// The look-at constraint: aims at the weighted sources, rolls with the world-up object, and does nothing
// while switched off or without a live source.

#include "engine/render/look_at_constraint.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "support/expect_near.h"

namespace engine {
namespace {

using game::testing::ExpectNear;

// Checks where a constrained object points after the engine loop has run. The constrained object
// stays at the origin with source a on +x and b on +z, so the expected directions can be read
// straight off the weights. The tests change sources or settings, run the loop so that the
// constraint is applied, and then compare the forward or up axis.
class LookAtConstraintTest : public ::testing::Test {
protected:
    LookAtConstraintTest() {
        constrained = GameObject::Create("Label")->AddComponent<LookAtConstraint>();
        a = GameObject::Create("a");
        a->transform().SetPosition({10, 0, 0});
        b = GameObject::Create("b");
        b->transform().SetPosition({0, 0, 10});
    }
    Vec3 Forward() const { return constrained->transform().forward(); }

    EngineLoop loop;
    LookAtConstraint* constrained = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

TEST_F(LookAtConstraintTest, AimsAtTheWeightedSourcesOnlyWhileActive) {
    constrained->AddSource(a->transform(), 1);
    loop.Run(1);
    ExpectNear(Forward(), {0, 0, 1}, 1e-5f, "inactive: untouched");

    constrained->SetConstraintActive(true);
    loop.Run(1);
    ExpectNear(Forward(), {1, 0, 0}, 1e-5f, "one source");

    // The aim point is the mean of the two positions, (5, 0, 5), seen from the origin.
    constrained->AddSource(b->transform(), 1);
    loop.Run(1);
    ExpectNear(Forward(), Vec3{1, 0, 1}.Normalized(), 1e-5f, "the mean of two equal sources");
    constrained->SetSource(1, b->transform(), 0);
    loop.Run(1);
    ExpectNear(Forward(), {1, 0, 0}, 1e-5f, "weight 0 does not count");

    // Giving b its weight back first matters: with a gone, b is the one source left to aim at.
    constrained->SetSource(1, b->transform(), 1);
    Destroy(a);
    loop.Run(2);
    ExpectNear(Forward(), {0, 0, 1}, 1e-5f, "a destroyed source is skipped");
    Destroy(b);
    loop.Run(1);
    // Apply reports whether there was something to aim at. When there wasn't, it leaves the
    // rotation as it is.
    EXPECT_FALSE(constrained->Apply()) << "no live source left";
    ExpectNear(Forward(), {0, 0, 1}, 1e-5f, "the last aim is kept");
}

TEST_F(LookAtConstraintTest, RollsWithTheWorldUpObject) {
    GameObject* up = GameObject::Create("up");
    // The up object lends its orientation only: its position plays no part in the expected result.
    up->transform().SetRotation(Quat::AngleAxis(90, Vec3::Forward()));  // its up points along -x
    constrained->AddSource(b->transform(), 1);
    constrained->SetWorldUpObject(&up->transform());
    constrained->SetConstraintActive(true);
    loop.Run(1);
    ExpectNear(Forward(), {0, 0, 1}, 1e-5f, "aims at b");
    ExpectNear(constrained->transform().up(), {-1, 0, 0}, 1e-5f, "up follows the up object");

    constrained->SetWorldUpObject(nullptr);
    loop.Run(1);
    ExpectNear(constrained->transform().up(), {0, 1, 0}, 1e-5f, "the world's up without one");
}

TEST_F(LookAtConstraintTest, RejectsBadSourcesAndIndices) {
    EXPECT_THROW(constrained->AddSource(a->transform(), -1), std::invalid_argument);
    // Index 0 is out of range because the refused AddSource above added nothing.
    EXPECT_THROW(constrained->SetSource(0, a->transform(), 1), std::out_of_range);
    EXPECT_THROW(constrained->RemoveSource(0), std::out_of_range);
    constrained->AddSource(a->transform(), 1);
    constrained->RemoveSource(0);
    EXPECT_EQ(constrained->sourceCount(), 0);
}

}  // namespace
}  // namespace engine
