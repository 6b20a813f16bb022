/*
 * Asks the ad service for a banner at start and then resizes the spacer, if one is set.
 */
#include "game/banner_controller.h"

#include "economy/outside_services.h"
#include "engine/ui/rect_transform.h"
#include "services/ad_service.h"

namespace game {

void BannerController::Start() { ShowBanner(); }

void BannerController::ShowBanner() {
    OutsideServices::Ads().ShowBannerAd();
    // Records that the banner was asked for, not that it is on screen.
    bannerRequested_ = true;
    if (engine::RectTransform* spacer = bannerSpacer_.Get())
        spacer->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kSpacerHeight);
}

}  // namespace game
