/*
 * Keeps an image's fill amount within [0, 1].
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

void UIImage::SetFillAmount(float amount) {
    // std::clamp would return NaN unchanged, because comparisons with NaN are false.
    if (std::isnan(amount)) throw std::invalid_argument("UIImage::SetFillAmount: the fill amount is NaN");
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
