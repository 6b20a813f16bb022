#pragma once
// Draws the interface: every enabled graphic of every active canvas, in canvas draw order (see canvas.h),
// at its on-screen placement. Drawing is split in two so that the placement can be checked without a GL
// context: Layout turns the canvases into a list of draw commands in screen pixels, Paint hands that list
// to a Dear ImGui draw list.
//
// Images: sprite "" is a plain rectangle of the image's colour, "circle" an ellipse filling the rectangle,
// "rounded" a rectangle with corners rounded by a quarter of its shorter side, and "emoji:<hex>" the colour
// emoji with that code point (for example "emoji:1f4b0"; a sequence "1f469-200d-1f4bb" draws its first
// picture, as ZWJ sequences need a text shaper; one the emoji font lacks draws nothing). Other names draw
// as a plain rectangle. Both warn once per name. Filled images keep their fillAmount share: horizontal and
// vertical fills cut the shape (and an emoji's picture), radial fills cut a pie clockwise from the top
// (fillOrigin 0) or the right, bottom or left (1, 2, 3); an emoji picture ignores radial fills. An image on
// a button is tinted like a pressed or disabled button while it is one.
//
// Labels: rich-text runs in their colour, size and weight (italic draws upright), wrapped at spaces to the
// rectangle's width when wordWrap is on (a word wider than a line breaks between letters), "\n" breaks
// lines, aligned in the rectangle by alignment; emoji in the text draw as pictures one text size high.
// Text follows the element's position and scale but not its rotation (ImGui draws upright glyphs).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/screen.h"

struct ImDrawList;

namespace engine {

class TextMetrics;
class UIFonts;
class UIGraphic;
class UIImage;
class UIText;

/// One thing to draw, in screen pixels (top-left origin, y down).
struct UIDrawCommand {
    /// What the command draws.
    enum class Kind : uint8_t {
        Polygon,  ///< a convex outline filled with `color`
        Text,     ///< one line's stretch of text in one style
        Emoji,    ///< a colour emoji picture on a quad (top-left, top-right, bottom-right, bottom-left)
    };
    Kind kind = Kind::Polygon;
    Color color;                   // fill, glyph colour, or the emoji picture's tint
    uint32_t firstPoint = 0;       // Polygon and Emoji: their points in UIDrawList::points
    uint32_t pointCount = 0;
    uint32_t textOffset = 0;       // Text: its UTF-8 in UIDrawList::text
    uint32_t textLength = 0;
    Vec2 position;                 // Text: top-left corner of its line box
    float pixelSize = 0;           // Text: glyph height
    bool bold = false;             // Text
    uint32_t codepoint = 0;        // Emoji
    Vec2 uvMin{0, 0}, uvMax{1, 1};  // Emoji: the part of the picture shown
    const UIGraphic* source = nullptr;  // the graphic it was laid out from
};

/// A frame's interface as draw commands, back to front. Reused from frame to frame without reallocating.
struct UIDrawList {
    std::vector<UIDrawCommand> commands;
    std::vector<Vec2> points;
    std::string text;

    void Clear();
    std::span<const Vec2> PointsOf(const UIDrawCommand& command) const {
        return {points.data() + command.firstPoint, command.pointCount};
    }
    std::string_view TextOf(const UIDrawCommand& command) const {
        return std::string_view(text).substr(command.textOffset, command.textLength);
    }
    /// The bounding box of a Polygon's or Emoji's points (y = top edge).
    Rect BoundsOf(const UIDrawCommand& command) const;
};

/// Lays the canvases out as draw commands and paints them with Dear ImGui.
class UIPainter {
public:
    /// Multipliers of a button's image colour while it is held down / not interactable.
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Fills `out` (cleared first) with the commands for every graphic now on screen.
    void Layout(const TextMetrics& metrics, UIDrawList& out);
    /// Appends the commands to `drawList`, text from the fonts' glyphs and emoji from their textures.
    static void Paint(const UIDrawList& list, UIFonts& fonts, ImDrawList& drawList);

    /// The code point an "emoji:<hex>" sprite names, or 0 for any other name (or a malformed one).
    static uint32_t EmojiOfSprite(std::string_view sprite);

private:
    struct Glyph {  // one character of a label as placed on its line
        uint32_t run = 0, begin = 0, end = 0;  // its bytes in the run's text
        float x = 0, advance = 0, pixelSize = 0;
        uint32_t codepoint = 0;
        bool emoji = false, space = false;
    };
    struct Line {
        uint32_t first = 0, count = 0;  // its glyphs
        float width = 0, height = 0, ascent = 0;
    };

    void LayoutImage(const UIImage& image, const TextMetrics& metrics, UIDrawList& out);
    void LayoutText(const UIText& label, const TextMetrics& metrics, UIDrawList& out);
    void WarnUnknownSprite(const UIImage& image, const char* problem);

    std::vector<UIGraphic*> graphics_;
    std::vector<Vec2> shape_, clipped_, wedge_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    std::unordered_set<std::string> warnedSprites_;
};

}  // namespace engine
