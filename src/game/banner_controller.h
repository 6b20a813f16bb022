#pragma once
// Shows the banner advertisement once, when the game scene starts, and makes room for it.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace game {

/// Requests the banner on start; an optional spacer rectangle gives up the banner's height.
class BannerController : public engine::Component {
public:
    /// How far the spacer's height is reduced, canvas units (the banner strip's height).
    static constexpr float kSpacerHeight = -90.0f;

    /// Editor field: the layout rectangle that makes room for the banner (may stay unset).
    void SetBannerSpacer(engine::RectTransform* spacer) { bannerSpacer_ = spacer; }
    bool bannerRequested() const { return bannerRequested_; }

protected:
    void Start() override;

private:
    void ShowBanner();

    engine::Ref<engine::RectTransform> bannerSpacer_;
    bool bannerRequested_ = false;
};

}  // namespace game
