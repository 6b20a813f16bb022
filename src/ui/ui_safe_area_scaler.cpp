#include "ui/ui_safe_area_scaler.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/utils/log_utils.h"

namespace game {

void UISafeAreaScaler::Start() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) throw std::logic_error("Script not attached to UI element!");
    engine::Canvas* canvas = rect->rootCanvas();
    const float screenHeight = static_cast<float>(engine::Screen::height());
    if (canvas) canvas->FitToScreen();
    const float canvasHeight = canvas ? canvas->rectTransform().size().y : screenHeight;
    const engine::Rect safe = engine::Screen::safeArea();
    // The screen's y grows downwards: the safe area's top edge, counted from the bottom as the log line
    // names it, is the screen height less its top margin.
    const float top = screenHeight - safe.y;
    LogUtils::Log(top, "ymax: {0}");
    LogUtils::Log(safe.height, "height: {0}");
    const float unitsPerPixel = canvasHeight / screenHeight;
    rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Top, unitsPerPixel * (screenHeight - top),
                                        unitsPerPixel * safe.height - kBottomReserve);
}

}  // namespace game
