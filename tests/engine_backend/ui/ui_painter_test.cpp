// Interface layout: what the painter draws where, checked as draw commands without a GL context.

#include "engine_backend/ui/ui_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_scene.h"

namespace engine::testing {
namespace {

/// Every character half as wide as it is high; a line is exactly one size high.
class FixedMetrics : public TextMetrics {
public:
    // The character is ignored, so expected widths are plain arithmetic: at 20 px a regular
    // character takes 10 px and a bold one 12 px.
    float Advance(uint32_t, float px, bool bold) const override { return (bold ? 0.6f : 0.5f) * px; }
    float Ascent(float px) const override { return 0.8f * px; }
    float LineHeight(float px) const override { return px; }
    // Just these two code points count as emoji; tests use any other one as a picture the font
    // lacks.
    bool IsEmoji(uint32_t cp) const override { return cp == 0x1F4B0 || cp == 0x1F476; }
};

// Signed area by the shoelace formula. Since y grows downwards, clockwise corners give a positive
// sum: (0,0), (2,0), (2,1) add up to 0 + 2 + 0, halved to 1. The same corners in reverse give -1,
// so one number checks both size and winding.
float Area(std::span<const Vec2> pts) {
    float sum = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo joins the last point to the first, closing the outline.
        const Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;  // positive: clockwise on screen
}

void ExpectRectNear(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// Tests build elements on a canvas, call Draw() and read the resulting commands. There is one list
// for the whole test, and each layout replaces its contents, so references, spans and pointers
// taken from it must be used before the next Draw().
class UIPainterTest : public UIScene {
protected:
    // At the default 540 x 960 screen a canvas unit is half a pixel: a 400 x 200 element in the middle
    // covers (170, 430) to (370, 530).
    static constexpr Rect kBox{170, 430, 200, 100};

    // Without a parent the image goes straight on the canvas. Centre and size are in canvas units,
    // not pixels.
    UIImage* MakeImage(const std::string& name, Vec2 center = {}, Vec2 size = {400, 200}, Component* parent = nullptr) {
        return MakeElement(name, parent ? *parent : *canvas, center, size)->AddComponent<UIImage>();
    }
    UIText* MakeLabel(const std::string& text, Vec2 size = {400, 200}, float fontSize = 40) {
        UIText* t = MakeElement("label", *canvas, {0, 0}, size)->AddComponent<UIText>();
        t->SetFontSize(fontSize);
        t->SetText(text);
        return t;
    }
    const UIDrawList& Draw() {
        painter.Layout(metrics, list);
        return list;
    }
    // The pointers lead into the list's own command vector and keep its draw order; they are good
    // until the next Draw().
    std::vector<const UIDrawCommand*> OfKind(UIDrawCommand::Kind kind) {
        std::vector<const UIDrawCommand*> out;
        for (const UIDrawCommand& c : list.commands)
            if (c.kind == kind) out.push_back(&c);
        return out;
    }

    Canvas* canvas = MakeCanvas("hud");
    FixedMetrics metrics;
    UIPainter painter;
    UIDrawList list;
};

TEST_F(UIPainterTest, PlainImageIsAClockwiseRectangleInDrawOrder) {
    // The front canvas is made first on purpose: if creation order decided, its image would come
    // out first instead of last.
    Canvas* front = MakeCanvas("front", 5);
    UIImage* top = MakeImage("top", {}, {100, 100}, front);
    UIImage* below = MakeImage("below");
    below->SetColor({1, 0, 0, 0.5f});
    UIImage* child = MakeImage("child", {}, {50, 50}, below);
    // These three images must leave no command at all: one has an inactive object, one a disabled
    // component, one an alpha of zero. That leaves three commands from six images.
    MakeImage("hidden")->gameObject().SetActive(false);
    MakeImage("disabled")->SetEnabled(false);
    MakeImage("clear")->SetColor({1, 1, 1, 0});

    const UIDrawList& out = Draw();
    ASSERT_EQ(out.commands.size(), 3u);
    EXPECT_EQ(out.commands[0].source, below);
    EXPECT_EQ(out.commands[1].source, child);  // children over their parent
    EXPECT_EQ(out.commands[2].source, top);    // the higher sorting order last
    const UIDrawCommand& rect = out.commands[0];
    EXPECT_EQ(rect.kind, UIDrawCommand::Kind::Polygon);
    EXPECT_EQ(rect.color, (Color{1, 0, 0, 0.5f}));
    ASSERT_EQ(rect.pointCount, 4u);
    ExpectRectNear(out.BoundsOf(rect), kBox, "rectangle");
    // The bounds alone would also fit a counter-clockwise or crossed outline; the positive full
    // area rules both out.
    EXPECT_NEAR(Area(out.PointsOf(rect)), 200 * 100, 0.5f);
}

TEST_F(UIPainterTest, FollowsTheScreenSizeAndTheElementsTransform) {
    UIImage* image = MakeImage("box");
    Screen::SetSize(1080, 1920);  // one pixel per unit now
    // Calling Draw() on the left is sequenced before the argument is evaluated, so the list
    // already holds the new layout when its first command is read. The middle is now (540, 960),
    // and half of 400 x 200 off it gives (340, 860).
    ExpectRectNear(Draw().BoundsOf(list.commands[0]), {340, 860, 400, 200}, "bigger screen");

    // Turning about the same middle swaps the sides: 200 wide and 400 high, starting at (540 -
    // 100, 960 - 200) = (440, 760).
    image->transform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Forward()));
    Draw();
    ExpectRectNear(list.BoundsOf(list.commands[0]), {440, 760, 200, 400}, "quarter turn");
    EXPECT_GT(Area(list.PointsOf(list.commands[0])), 0) << "still clockwise";

    image->transform().SetLocalScale({0, 0, 1});
    EXPECT_TRUE(Draw().commands.empty()) << "a collapsed element draws nothing";
}

// Each case gives the bounds and the share of the box that must be covered. With y growing
// downwards the bottom half starts at 480. The radial quarter from the top spans 100 x 50 px,
// which is 5000 of the box's 20000.
TEST_F(UIPainterTest, FilledImagesKeepTheirShare) {
    struct Case {
        const char* what;
        UIImage::FillMethod method;
        int origin;
        float amount;
        Rect bounds;
        float areaShare;
        size_t pieces;
    };
    using M = UIImage::FillMethod;
    const Case cases[] = {
        {"left quarter", M::Horizontal, 0, 0.25f, {170, 430, 50, 100}, 0.25f, 1},
        {"right quarter", M::Horizontal, 1, 0.25f, {320, 430, 50, 100}, 0.25f, 1},
        {"bottom half", M::Vertical, 0, 0.5f, {170, 480, 200, 50}, 0.5f, 1},
        {"top fifth", M::Vertical, 1, 0.2f, {170, 430, 200, 20}, 0.2f, 1},
        {"radial quarter from the top: the upper right", M::Radial360, 0, 0.25f, {270, 430, 100, 50}, 0.25f, 1},
        {"radial quarter from the right: the lower right", M::Radial360, 1, 0.25f, {270, 480, 100, 50}, 0.25f, 1},
        {"radial three quarters", M::Radial360, 0, 0.75f, {170, 430, 200, 100}, 0.75f, 2},
        {"radial whole", M::Radial360, 0, 1.0f, {170, 430, 200, 100}, 1.0f, 1},
    };
    UIImage* image = MakeImage("bar");
    image->SetType(UIImage::Type::Filled);
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        Draw();
        // The count is checked before the first command is read below. Three quarters of a turn
        // form a concave shape and come as two pieces; the full turn is a single one again.
        ASSERT_EQ(list.commands.size(), c.pieces) << c.what;
        float area = 0;
        // Starts from the first piece and is widened by each one, so a fill in several pieces is
        // compared as a whole.
        Rect bounds = list.BoundsOf(list.commands[0]);
        for (const UIDrawCommand& piece : list.commands) {
            EXPECT_GT(Area(list.PointsOf(piece)), 0) << c.what << ": clockwise";
            // Adding the pieces up also catches an overlap, which would push the sum above the
            // expected share while the bounds stayed right.
            area += Area(list.PointsOf(piece));
            const Rect b = list.BoundsOf(piece);
            bounds = Rect::MinMax(std::min(bounds.xMin(), b.xMin()), std::min(bounds.yMin(), b.yMin()),
                                  std::max(bounds.xMax(), b.xMax()), std::max(bounds.yMax(), b.yMax()));
        }
        ExpectRectNear(bounds, c.bounds, c.what);
        EXPECT_NEAR(area, c.areaShare * 200 * 100, 1.0f) << c.what;
    }
    image->SetFillAmount(0);
    EXPECT_TRUE(Draw().commands.empty()) << "an empty fill draws nothing";
}

TEST_F(UIPainterTest, ShapesFillTheirRectangle) {
    UIImage* circle = MakeImage("circle");
    circle->SetSprite("circle");
    Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    ExpectRectNear(list.BoundsOf(list.commands[0]), kBox, "ellipse");
    // The area of an ellipse with half axes 100 and 50 is about 15708. An outline of straight
    // edges falls a little short of that, hence the one per cent of slack.
    EXPECT_NEAR(Area(list.PointsOf(list.commands[0])), kPi * 100 * 50, 0.01f * kPi * 100 * 50);

    circle->SetPreserveAspect(true);
    // The largest square in the 200 x 100 box has sides of 100 and sits in the middle, 50 px in
    // from the left.
    ExpectRectNear(Draw().BoundsOf(list.commands[0]), {220, 430, 100, 100}, "kept round");

    // Preserving the aspect is still switched on here, yet the expected area is that of the full
    // 200 x 100 box: the rounded shape has no proportions of its own to keep.
    circle->SetSprite("rounded");
    Draw();
    const float r = 25;  // a quarter of the shorter side
    // Each rounded corner loses a square of side r less a quarter circle. Four of them lose (4 -
    // pi) * 625, about 537, leaving roughly 19463.
    EXPECT_NEAR(Area(list.PointsOf(list.commands[0])), 200 * 100 - (4 - kPi) * r * r, 20.0f);  // arcs as chords
}

// Warnings are counted per name, not per image or per layout: two images share "coin" and the
// screen is laid out twice, yet one warning is expected. Two commands for three images means the
// emoji the font lacks draws nothing, while an unknown plain name falls back to a rectangle.
TEST_F(UIPainterTest, UnknownSpritesAreRectanglesWithOneWarning) {
    LogCapture log;
    MakeImage("a")->SetSprite("coin");
    MakeImage("b")->SetSprite("coin");
    MakeImage("c")->SetSprite("emoji:1f600");  // an emoji the font lacks
    Draw();
    Draw();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].kind, UIDrawCommand::Kind::Polygon);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"coin\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"emoji:1f600\""), 1);
}

// Zero means that the name is no emoji. Hex digits may be in either case. 110000 is one past the
// last Unicode code point, 10FFFF, so it and the longer number are refused rather than cut down to
// something valid.
TEST_F(UIPainterTest, EmojiSpriteNames) {
    struct Case {
        const char* sprite;
        uint32_t codepoint;
    };
    const Case cases[] = {
        {"emoji:1f4b0", 0x1F4B0}, {"emoji:1F476", 0x1F476}, {"emoji:2764", 0x2764},
        {"emoji:1f469-200d-1f4bb", 0x1F469},  // a sequence: its first picture
        {"emoji:", 0}, {"emoji:xyz", 0}, {"emoji:110000", 0}, {"emoji:1234567", 0}, {"coin", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UIPainter::EmojiOfSprite(c.sprite), c.codepoint) << c.sprite;
}

TEST_F(UIPainterTest, EmojiImageQuadTintAndCut) {
    UIImage* image = MakeImage("money");
    image->SetSprite("emoji:1f4b0");
    image->SetColor({1, 1, 1, 0.5f});
    Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    // This reference and the span below point into the list, so everything about this layout is
    // checked before the next Draw() replaces it.
    const UIDrawCommand& e = list.commands[0];
    EXPECT_EQ(e.kind, UIDrawCommand::Kind::Emoji);
    EXPECT_EQ(e.codepoint, 0x1F4B0u);
    EXPECT_EQ(e.color.a, 0.5f);
    std::span<const Vec2> quad = list.PointsOf(e);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_EQ(quad[0], (Vec2{170, 430}));  // top-left first, then clockwise
    EXPECT_EQ(quad[2], (Vec2{370, 530}));

    image->SetPreserveAspect(true);
    ExpectRectNear(Draw().BoundsOf(list.commands[0]), {220, 430, 100, 100}, "square picture");

    image->SetType(UIImage::Type::Filled);
    image->SetFillMethod(UIImage::FillMethod::Horizontal);
    image->SetFillAmount(0.5f);
    Draw();
    // The cut applies to the square picture, not to the 200 px box: half of 100 px leaves 50. The
    // texture's right edge moves to 0.5 along with it, so the picture is cut off rather than
    // squeezed.
    ExpectRectNear(list.BoundsOf(list.commands[0]), {220, 430, 50, 100}, "left half");
    EXPECT_EQ(list.commands[0].uvMax.x, 0.5f);
    EXPECT_EQ(list.commands[0].uvMin.x, 0.0f);
}

TEST_F(UIPainterTest, ButtonImagesShowPressedAndDisabled) {
    UIButton* button = MakeButton("buy", *canvas, {0, 0}, {400, 200}, nullptr);
    // Lays out anew on every call and returns the colour by value, so the results don't depend on
    // the list afterwards. With no commands at(0) throws, which fails the test instead of reading
    // past the end.
    auto colour = [&] { return Draw().commands.at(0).color; };
    EXPECT_EQ(colour(), Color::White());
    // The middle of the box in screen pixels, so the press surely lands on the button.
    Press({270, 480});
    EXPECT_EQ(colour(), UIPainter::kPressedTint);
    Release({270, 480});
    EXPECT_EQ(colour(), Color::White());
    // No press is involved here: the tint has to follow from the button's state at the next layout
    // alone.
    button->SetInteractable(false);
    EXPECT_EQ(colour(), UIPainter::kDisabledTint);
}

// The text leaves 160 px free across and 80 px down. Left, centre and right therefore start at
// 170, 170 + 80 and 170 + 160; upper, middle and lower at 430, 430 + 40 and 430 + 80.
TEST_F(UIPainterTest, LabelAlignment) {
    // "abcd" at 40 units = 20 px high, 40 px wide, in the 200 x 100 px box.
    struct Case {
        TextAnchor anchor;
        Vec2 topLeft;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {170, 430}},   {TextAnchor::UpperCenter, {250, 430}},
        {TextAnchor::UpperRight, {330, 430}},  {TextAnchor::MiddleLeft, {170, 470}},
        {TextAnchor::MiddleCenter, {250, 470}}, {TextAnchor::MiddleRight, {330, 470}},
        {TextAnchor::LowerLeft, {170, 510}},   {TextAnchor::LowerCenter, {250, 510}},
        {TextAnchor::LowerRight, {330, 510}},
    };
    // One label serves all the cases, so a change of alignment must take effect on text that has
    // already been laid out.
    UIText* label = MakeLabel("abcd");
    label->SetColor({0, 1, 0, 1});
    for (const Case& c : cases) {
        label->SetAlignment(c.anchor);
        Draw();
        ASSERT_EQ(list.commands.size(), 1u);
        const UIDrawCommand& t = list.commands[0];
        EXPECT_EQ(t.kind, UIDrawCommand::Kind::Text);
        EXPECT_EQ(list.TextOf(t), "abcd");
        EXPECT_EQ(t.pixelSize, 20);
        EXPECT_EQ(t.color, (Color{0, 1, 0, 1}));
        EXPECT_NEAR(t.position.x, c.topLeft.x, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(t.position.y, c.topLeft.y, 0.01f) << static_cast<int>(c.anchor);
    }
}

// The first two words with their space are 10 + 1 + 9 = 20 characters, just the width of the box,
// so an exact fit must not wrap. A run of 25 without spaces is split into 20 and 5. An empty line
// gives no command, so the case with three lines expects two.
TEST_F(UIPainterTest, LabelWrapping) {
    // 20 px text: 10 px per character; the box is 200 px wide, so 20 characters fit on a line.
    struct Case {
        const char* what;
        const char* text;
        bool wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits", "short words", true, {"short words"}},
        {"wraps at the last space", "aaaaaaaaaa bbbbbbbbb ccccc", true, {"aaaaaaaaaa bbbbbbbbb", "ccccc"}},
        {"breaks a word wider than the line", "xxxxxxxxxxxxxxxxxxxxxxxxx", true,
         {"xxxxxxxxxxxxxxxxxxxx", "xxxxx"}},
        {"new lines", "one\n\nthree", true, {"one", "three"}},
        {"no wrapping", "aaaaaaaaaa bbbbbbbbb ccccc", false, {"aaaaaaaaaa bbbbbbbbb ccccc"}},
    };
    UIText* label = MakeLabel("");
    label->SetAlignment(TextAnchor::UpperLeft);
    for (const Case& c : cases) {
        label->SetText(c.text);
        label->SetWordWrap(c.wrap);
        Draw();
        // One command per line that has text; a wrong count stops here, before the loop would
        // index past the commands.
        ASSERT_EQ(list.commands.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            std::string_view drawn = list.TextOf(list.commands[i]);
            while (!drawn.empty() && drawn.back() == ' ') drawn.remove_suffix(1);  // trailing space may stay
            EXPECT_EQ(drawn, c.lines[i]) << c.what;
            // A wrapped line must start at the left edge again, not after the space at which it
            // was broken.
            EXPECT_NEAR(list.commands[i].position.x, 170, 0.01f) << c.what;
        }
    }
    label->SetText("one\n\nthree");
    Draw();
    // Two line heights of 20 px: "three" is on the third line although it is the second command.
    EXPECT_NEAR(list.commands[1].position.y - list.commands[0].position.y, 40, 0.01f) << "the empty line counts";
}

// Runs with different style become commands of their own, placed one after another by a shared pen
// and on a shared baseline. Four texts are expected and not five, because the space before the
// emoji moves the pen without drawing anything.
TEST_F(UIPainterTest, RichTextRunsAndInlineEmoji) {
    UIText* label = MakeLabel("a<b>B</b><color=red><size=80>c</size></color> \xF0\x9F\x92\xB0\xEF\xB8\x8F!");
    label->SetAlignment(TextAnchor::UpperLeft);
    Draw();
    auto texts = OfKind(UIDrawCommand::Kind::Text);
    auto emoji = OfKind(UIDrawCommand::Kind::Emoji);
    ASSERT_EQ(texts.size(), 4u);
    ASSERT_EQ(emoji.size(), 1u) << "the variation selector draws nothing";
    EXPECT_EQ(list.TextOf(*texts[0]), "a");
    EXPECT_FALSE(texts[0]->bold);
    EXPECT_EQ(list.TextOf(*texts[1]), "B");
    EXPECT_TRUE(texts[1]->bold);
    EXPECT_EQ(list.TextOf(*texts[2]), "c");
    EXPECT_EQ(texts[2]->color, (Color{1, 0, 0, 1}));
    // Sizes in tags are canvas units like the label's own: 80 units are 40 px on this screen.
    EXPECT_EQ(texts[2]->pixelSize, 40);
    EXPECT_EQ(list.TextOf(*texts[3]), "!");
    // Pen: a 10, B 12, c 20 (the large size), a space 10 (drawn as nothing), the emoji 20.
    EXPECT_NEAR(texts[1]->position.x, 180, 0.01f);
    EXPECT_NEAR(texts[2]->position.x, 192, 0.01f);
    EXPECT_EQ(emoji[0]->codepoint, 0x1F4B0u);
    // After "c" the pen is at 212, after the space at 222. The emoji is a full 20 px square and
    // not the 10 px of an ordinary character, so the "!" follows at 242. Its top lies 16 px down,
    // level with the top of the small text.
    ExpectRectNear(list.BoundsOf(*emoji[0]), {222, 430 + 16, 20, 20}, "emoji box");
    EXPECT_NEAR(texts[3]->position.x, 242, 0.01f);
    // Baselines line up: the line's ascent is the big run's (32 px), the small ones sit 16 px lower.
    EXPECT_NEAR(texts[2]->position.y, 430, 0.01f);
    EXPECT_NEAR(texts[0]->position.y, 446, 0.01f);
}

// The pixel size takes in the element's own scale as well as the canvas's: 40 units * 0.5 * 2 = 40
// px.
TEST_F(UIPainterTest, LabelsScaleWithTheirElement) {
    UIText* label = MakeLabel("x");
    label->transform().SetLocalScale({2, 2, 1});
    Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.commands[0].pixelSize, 40, 0.01f);
    label->SetColor({1, 1, 1, 0});
    EXPECT_TRUE(Draw().commands.empty()) << "invisible text is skipped";
}

}  // namespace
}  // namespace engine::testing
