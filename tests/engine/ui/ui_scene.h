#pragma once
// A loop with a screen-sized canvas and helpers to build elements and to tap through the real input path.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"

namespace engine::testing {

class UIScene : public ::testing::Test {
protected:
    UIScene() { Context::ResetForTests(); }
    ~UIScene() override { Context::ResetForTests(); }

    static constexpr float kDt = 1.0f / 60.0f;

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Canvas* c = GameObject::Create(name)->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    /// An element with centred anchors: `center` is its offset from the parent's centre, in canvas units.
    static GameObject* MakeElement(const std::string& name, Component& parent, Vec2 center, Vec2 size) {
        GameObject* o = GameObject::Create(name, &parent.transform());
        RectTransform& rt = RectTransform::Of(*o);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(center);
        return o;
    }

    /// A button with an image, counting its clicks into `clicks`.
    static UIButton* MakeButton(const std::string& name, Component& parent, Vec2 center, Vec2 size,
                                int* clicks) {
        GameObject* o = MakeElement(name, parent, center, size);
        o->AddComponent<UIImage>();
        UIButton* b = o->AddComponent<UIButton>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Press(Vec2 p) {
        Input::Inject(InputEvent::PointerDown(p));
        loop.Step(kDt);
    }
    void Release(Vec2 p) {
        Input::Inject(InputEvent::PointerUp(p));
        loop.Step(kDt);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }

    EngineLoop loop;
};

}  // namespace engine::testing
