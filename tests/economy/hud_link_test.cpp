// The HUD's shared coin target forgets a destroyed object.

#include "economy/hud_link.h"

#include <gtest/gtest.h>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"

namespace game {
namespace {

TEST(HudLinkTest, TheCoinTargetReadsNullOnceItsObjectIsDestroyed) {
    engine::EngineLoop loop;
    engine::GameObject* target = engine::GameObject::Create("CoinTarget");
    HudLink::SetCoinTarget(&target->transform());
    EXPECT_EQ(HudLink::CoinTarget(), &target->transform());
    engine::Destroy(target);
    loop.Step(0.1f);
    EXPECT_EQ(HudLink::CoinTarget(), nullptr);
}

}  // namespace
}  // namespace game
