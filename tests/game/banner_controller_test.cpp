// The banner: requested once when the scene starts; the spacer gives up the banner's height.

#include "game/banner_controller.h"

#include <gtest/gtest.h>

#include "economy/economy_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game::testing {
namespace {

TEST_F(EconomyTest, TheBannerIsRequestedOnceAtStartAndTheSpacerMakesRoom) {
    engine::GameObject* spacerObject = engine::GameObject::Create("Spacer");
    engine::RectTransform& spacer = engine::RectTransform::Of(*spacerObject);
    auto* banner = engine::GameObject::Create("Banner")->AddComponent<BannerController>();
    banner->SetBannerSpacer(&spacer);
    EXPECT_EQ(ads.banners, 0);
    loop.Run(3, kDt);
    EXPECT_EQ(ads.banners, 1);
    EXPECT_TRUE(banner->bannerRequested());
    EXPECT_FLOAT_EQ(spacer.rect().size().y, BannerController::kSpacerHeight);
}

}  // namespace
}  // namespace game::testing
