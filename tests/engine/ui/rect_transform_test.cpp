// Layout on the 1080 x 1920 reference canvas: where anchored elements land on screen at different window
// sizes, and that UI world positions are screen pixels (what the coin flight relies on).

#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "ui_scene.h"

namespace engine::testing {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class RectTransformTest : public UIScene {};

TEST_F(RectTransformTest, AnchoredElementsFollowTheScreenSize) {
    Canvas* canvas = MakeCanvas("hud");
    // Top-right corner badge, 20 x 30 units in from the corner.
    RectTransform& badge = RectTransform::Of(*GameObject::Create("badge", &canvas->transform()));
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    badge.SetSizeDelta({200, 100});
    badge.SetAnchoredPosition({-20, -30});
    // Its content, padded 10 units on every side.
    RectTransform& inner = RectTransform::Of(*GameObject::Create("inner", &badge.transform()));
    inner.SetAnchors({0, 0}, {1, 1});
    inner.SetSizeDelta({-20, -20});
    inner.SetAnchoredPosition({0, 0});
    // A bar along the bottom, stretched to the width less 20 units each side, 10 units up.
    RectTransform& bar = RectTransform::Of(*GameObject::Create("bar", &canvas->transform()));
    bar.SetAnchors({0, 0}, {1, 0});
    bar.SetPivot({0.5f, 0});
    bar.SetSizeDelta({-40, 150});
    bar.SetAnchoredPosition({0, 10});

    struct Case {
        int width, height;
        float scale;
        Rect badge, inner, bar;
    };
    const Case cases[] = {
        // The reference at half size: half a pixel per unit.
        {540, 960, 0.5f, {430, 15, 100, 50}, {435, 20, 90, 40}, {10, 880, 520, 75}},
        // A tall phone: the reference width fits at one pixel per unit and the canvas gains height.
        {1080, 2340, 1.0f, {860, 30, 200, 100}, {870, 40, 180, 80}, {20, 2180, 1040, 150}},
        // A landscape window: the height fits (0.5625) and the canvas gains width.
        {1920,
         1080,
         0.5625f,
         {1796.25f, 16.875f, 112.5f, 56.25f},
         {1801.875f, 22.5f, 101.25f, 45},
         {11.25f, 990, 1897.5f, 84.375f}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        ExpectRect(badge.GetScreenRect(), c.badge, "badge");
        ExpectRect(inner.GetScreenRect(), c.inner, "inner");
        ExpectRect(bar.GetScreenRect(), c.bar, "bar");
        // The resize moved the elements with their anchors without touching their anchored positions.
        EXPECT_EQ(badge.anchoredPosition(), Vec2(-20, -30));
        EXPECT_EQ(bar.anchoredPosition(), Vec2(0, 10));
    }
}

TEST_F(RectTransformTest, MatchWidthOrHeightBlendsTheRatios) {
    Canvas* canvas = MakeCanvas("hud");
    canvas->SetScreenMatchMode(Canvas::ScreenMatchMode::MatchWidthOrHeight);
    Screen::SetSize(1080, 3840);  // width ratio 1, height ratio 2
    canvas->SetMatchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    canvas->SetMatchWidthOrHeight(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    canvas->SetMatchWidthOrHeight(0.5f);
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-5f);
    canvas->SetScreenMatchMode(Canvas::ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(RectTransformTest, CentreAnchoredPositionIsUpFromTheMiddle) {
    Canvas* canvas = MakeCanvas("hud");
    GameObject* o = MakeElement("panel", *canvas, {100, 200}, {300, 100});
    const Vec2 c = RectTransform::Of(*o).ScreenCenter();
    EXPECT_FLOAT_EQ(c.x, 270 + 50);
    EXPECT_FLOAT_EQ(c.y, 480 - 100);  // canvas y up is screen y down
}

TEST_F(RectTransformTest, InsetAndSizeFromTheTopEdge) {
    Canvas* canvas = MakeCanvas("hud");
    RectTransform& top = RectTransform::Of(*GameObject::Create("top", &canvas->transform()));
    top.SetAnchors({0, 0.5f}, {1, 0.5f});
    top.SetSizeDelta({0, 10});
    top.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 50, 200);
    EXPECT_EQ(top.anchorMin(), Vec2(0, 1));
    EXPECT_EQ(top.anchorMax(), Vec2(1, 1));
    ExpectRect(top.GetScreenRect(), {0, 25, 540, 100}, "top bar");
    top.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 100, 300);
    ExpectRect(top.GetScreenRect(), {50, 25, 150, 100}, "left-anchored");
}

TEST_F(RectTransformTest, WorldPositionIsScreenPixelsAcrossReparenting) {
    Canvas* canvas = MakeCanvas("hud");
    GameObject* target = MakeElement("coinTarget", *canvas, {-400, 800}, {80, 80});
    const Vec2 targetCentre = RectTransform::Of(*target).ScreenCenter();
    // A coin waiting in a pool panel elsewhere on the canvas, moved under the target keeping its world
    // placement, then put at a screen point.
    GameObject* pool = MakeElement("coinPool", *canvas, {300, -300}, {500, 500});
    GameObject* coin = MakeElement("coin", *pool->GetComponent<RectTransform>(), {10, 20}, {40, 40});
    const Vec2 before = RectTransform::Of(*coin).ScreenCenter();
    coin->transform().SetParent(&target->transform(), true);
    const Vec2 after = RectTransform::Of(*coin).ScreenCenter();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    coin->transform().SetPosition({300, 700, 0});
    const Vec2 c = RectTransform::Of(*coin).ScreenCenter();
    EXPECT_NEAR(c.x, 300, 1e-3f);
    EXPECT_NEAR(c.y, 700, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*coin).GetScreenRect().width, 20, 1e-3f);
    // Local (0, 0, 0) is the target's pivot.
    coin->transform().SetLocalPosition({0, 0, 0});
    const Vec2 home = RectTransform::Of(*coin).ScreenCenter();
    EXPECT_NEAR(home.x, targetCentre.x, 1e-3f);
    EXPECT_NEAR(home.y, targetCentre.y, 1e-3f);
}

TEST_F(RectTransformTest, ReparentKeepingLocalPlacementKeepsTheAnchoredPosition) {
    // A panel built on its own, then hung into the canvas: it takes its place by its anchors.
    GameObject* panel = GameObject::Create("panel");
    RectTransform& rt = RectTransform::Of(*panel);
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({200, 100});
    rt.SetAnchoredPosition({-20, -30});
    Canvas* canvas = MakeCanvas("hud");
    panel->transform().SetParent(&canvas->transform(), false);
    ExpectRect(rt.GetScreenRect(), {430, 15, 100, 50}, "panel in the canvas");
    EXPECT_EQ(rt.anchoredPosition(), Vec2(-20, -30));
}

TEST_F(RectTransformTest, ZeroScaleCollapsesTheElement) {
    Canvas* canvas = MakeCanvas("hud");
    GameObject* o = MakeElement("button", *canvas, {0, 0}, {200, 200});
    RectTransform& rt = RectTransform::Of(*o);
    EXPECT_TRUE(rt.ContainsScreenPoint({270, 480}));
    o->transform().SetLocalScale({0, 0, 0});  // a pop-in starts here
    EXPECT_FALSE(rt.ContainsScreenPoint({270, 480}));
    EXPECT_FALSE(rt.ScreenPointToLocal({270, 480}).has_value());
}

}  // namespace
}  // namespace engine::testing
