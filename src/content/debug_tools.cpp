/*
 * Places the debug objects in the current scene and ties them together by pointer. The key source
 * is handed the canvas, and the frame-rate component is handed the label, so both links stand
 * before the scene's components are injected.
 */
#include "content/debug_tools.h"

#include "debug/debug_key_source.h"
#include "debug/money_cheater.h"
#include "debug/show_fps.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace game {

DebugTools DebugTools::Build() {
    using engine::GameObject;
    DebugTools tools;
    GameObject* debug = GameObject::Create("Debug");
    tools.keySource = debug->AddComponent<DebugKeySource>();
    debug->AddComponent<MoneyCheater>();
    tools.showFps = debug->AddComponent<ShowFps>();

    GameObject* canvas = GameObject::Create("DebugCanvas");
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(kCanvasOrder);
    // Top left, below the money: the top bar's frames end 350 units down.
    GameObject* frame = GameObject::Create("Fps", &canvas->transform());
    engine::RectTransform& r = engine::RectTransform::Of(*frame);
    r.SetAnchors({0, 1}, {0, 1});
    r.SetPivot({0, 1});
    r.SetSizeDelta({260, 80});
    // Anchor and pivot are both the top left corner, so the frame covers 30 to 290 across and 380
    // to 460 down, which leaves 30 units below the bar that ends at 350.
    r.SetAnchoredPosition({30, -380});
    auto* back = frame->AddComponent<engine::UIImage>();
    back->SetColor(engine::Color(0, 0, 0, 0.6f));
    back->SetRaycastTarget(false);
    GameObject* labelObject = GameObject::Create("Text", &frame->transform());
    engine::RectTransform& lr = engine::RectTransform::Of(*labelObject);
    lr.SetAnchors({0, 0}, {1, 1});
    lr.SetSizeDelta({0, 0});
    lr.SetAnchoredPosition({0, 0});
    auto* label = labelObject->AddComponent<engine::UIText>();
    label->SetFontSize(48);
    label->SetBold(true);
    label->SetColor(engine::Color(0.6f, 1.0f, 0.4f, 1));
    label->SetText("FPS");
    tools.showFps->fpsText = label;
    tools.keySource->shownWithPanel = canvas;
    // Switched off last, when the label and the key source already hold their references, so the
    // canvas starts hidden.
    canvas->SetActive(false);
    return tools;
}

}  // namespace game
