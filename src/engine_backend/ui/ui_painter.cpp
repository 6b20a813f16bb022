/*
 * Turns the active canvases' graphics into draw commands, then hands those commands to Dear ImGui
 * as a separate step. Layout appends commands in draw order, and each one refers to its outline or
 * text by offset into the list's shared arrays, so the list must stay unchanged until Paint has
 * walked it. Shapes are built and cut in a unit square with v pointing up, and Frame maps them to
 * screen pixels with y pointing down. The painter's member vectors are scratch space reused
 * between elements and frames, so one painter can lay out only one list at a time.
 */
#include "engine_backend/ui/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event_system.h"
#include "engine_backend/ui/ui_fonts.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {
namespace {

constexpr int kCircleSegments = 48;
// Each corner takes both ends of its arc, so 8 segments give 9 points and a rounded shape has 36.
constexpr int kCornerSegments = 8;
constexpr float kRoundedCornerShare = 0.25f;  // corner radius as a share of the shorter side

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// The element's rectangle on screen: P(u, v) for u left to right, v bottom to top, both in [0, 1].
struct Frame {
    // The two edge vectors keep their length in pixels and any rotation. With bottomLeft (10, 90),
    // right (100, 0) and up (0, -40), At(0.5, 1) is (60, 50), the middle of the top edge.
    Vec2 bottomLeft, right, up;  // right: bottom-left to bottom-right; up: bottom-left to top-left
    Vec2 At(float u, float v) const { return bottomLeft + right * u + up * v; }
    Vec2 At(Vec2 uv) const { return At(uv.x, uv.y); }
};

// Three corners are enough because the fourth follows from the two edges; depth is dropped.
Frame FrameOf(const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    const Vec2 bl{c[0].x, c[0].y}, tl{c[1].x, c[1].y}, br{c[3].x, c[3].y};
    return {bl, br - bl, tl - bl};
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Keeps the part of the convex polygon `in` where a*u + b*v + c >= 0, into `out`.
void ClipHalfPlane(const std::vector<Vec2>& in, float a, float b, float c, std::vector<Vec2>& out) {
    // The output is emptied before the input is read, so the two must be different vectors.
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = in[i], q = in[(i + 1) % n];
        const float sp = a * p.x + b * p.y + c, sq = a * q.x + b * q.y + c;
        if (sp >= 0) out.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            // The edge crosses the line here. The signs differ, so the divisor can't be zero: sp =
            // 0.25 and sq = -0.75 give t = 0.25, a quarter of the way from p to q.
            const float t = sp / (sp - sq);
            out.push_back(p + (q - p) * t);
        }
    }
}

/// The shape of a plain sprite in the unit square (u right, v up), counter-clockwise.
void ShapeOf(std::string_view sprite, float widthPx, float heightPx, std::vector<Vec2>& out) {
    out.clear();
    if (sprite == "circle") {
        for (int i = 0; i < kCircleSegments; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / kCircleSegments;
            out.push_back({0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
        }
        return;
    }
    // The radius is chosen in pixels and then divided by each side, so that corners stay round
    // once the unit square is stretched. A 200 x 100 element gets r = 25, ru = 0.125 and rv =
    // 0.25.
    if (sprite == "rounded" && widthPx > 0 && heightPx > 0) {
        const float r = kRoundedCornerShare * std::min(widthPx, heightPx);
        const float ru = r / widthPx, rv = r / heightPx;
        const Vec2 centres[4] = {{1 - ru, rv}, {1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}};
        for (int corner = 0; corner < 4; ++corner) {
            // Corner 0 is the bottom right and sweeps from -90 to 0 degrees; each next arc starts
            // at the angle where the last one ended. The straight sides need no points of their
            // own, as they join one arc's end to the next arc's start.
            const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
            for (int i = 0; i <= kCornerSegments; ++i) {
                const float t = start + 0.5f * kPi * static_cast<float>(i) / kCornerSegments;
                out.push_back({centres[corner].x + ru * std::cos(t), centres[corner].y + rv * std::sin(t)});
            }
        }
        return;
    }
    out = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

/// The sub-square of the unit rectangle an aspect-kept picture of aspect 1 takes, centred.
void FitSquare(float widthPx, float heightPx, float& u0, float& v0, float& u1, float& v1) {
    u0 = v0 = 0;
    u1 = v1 = 1;
    // Without a usable size the whole unit square is kept, which also avoids dividing by zero
    // below. For 200 x 100 the share is 0.5, so u runs from 0.25 to 0.75 and v stays 0 to 1.
    if (widthPx <= 0 || heightPx <= 0) return;
    if (widthPx > heightPx) {
        const float share = heightPx / widthPx;
        u0 = 0.5f - share / 2;
        u1 = 0.5f + share / 2;
    } else {
        const float share = widthPx / heightPx;
        v0 = 0.5f - share / 2;
        v1 = 0.5f + share / 2;
    }
}

bool IsIgnorable(uint32_t cp) {
    // Joiners, variation selectors and skin-tone modifiers only steer a shaper, which ImGui is not.
    return cp == '\r' || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

/// The code point at `text[i]` (advancing i); malformed bytes read as U+FFFD one at a time.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead. The caller must pass i inside the text.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < length; ++k) {
        const uint8_t b = byte(i + k);
        // Only the lead byte is consumed on a broken sequence, so the byte that broke it is
        // decoded again as a possible start.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: F0 9F 92 B0 goes through 0, 0x1F and 0x7D2 to
        // 0x1F4B0.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += length;
    return cp;
}

ImU32 ToImColor(Color c) {
    // Clamping comes before packing because a channel above 255 would spill into its neighbour's
    // bits. 0.5 becomes 128.
    const auto channel = [](float v) { return static_cast<ImU32>(std::lround(mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

}  // namespace

// All three are emptied together since the commands hold offsets into the other two.
void UIDrawList::Clear() {
    commands.clear();
    points.clear();
    text.clear();
}

Rect UIDrawList::BoundsOf(const UIDrawCommand& command) const {
    std::span<const Vec2> pts = PointsOf(command);
    // Text commands own no points, so they come back as an empty rectangle at their position.
    if (pts.empty()) return {command.position.x, command.position.y, 0, 0};
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

uint32_t UIPainter::EmojiOfSprite(std::string_view sprite) {
    constexpr std::string_view kPrefix = "emoji:";
    if (sprite.substr(0, kPrefix.size()) != kPrefix) return 0;
    std::string_view hex = sprite.substr(kPrefix.size());
    // Only the first code point of a sequence is kept: "1f469-200d-1f4bb" becomes "1f469". Without
    // a dash, find returns npos and the whole string stays.
    hex = hex.substr(0, hex.find('-'));
    // Six hex digits reach at most 0xFFFFFF, so the sum below can't overflow 32 bits.
    if (hex.empty() || hex.size() > 6) return 0;
    uint32_t cp = 0;
    for (char ch : hex) {
        int digit = ch >= '0' && ch <= '9' ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
        if (digit < 0) return 0;
        cp = cp * 16 + static_cast<uint32_t>(digit);
    }
    // Zero doubles as the answer for \"not an emoji\", so a sprite naming code point 0 counts as
    // malformed.
    return cp > 0 && cp <= 0x10FFFF ? cp : 0;
}

void UIPainter::Layout(const TextMetrics& metrics, UIDrawList& out) {
    out.Clear();
    Canvas::CollectGraphicsInDrawOrder(graphics_);
    // Graphics of any other type add no commands. The commands keep raw pointers to their
    // graphics, so source is valid only while the graphic lives.
    for (UIGraphic* graphic : graphics_) {
        if (auto* image = dynamic_cast<UIImage*>(graphic)) {
            LayoutImage(*image, metrics, out);
        } else if (auto* label = dynamic_cast<UIText*>(graphic)) {
            LayoutText(*label, metrics, out);
        }
    }
}

void UIPainter::WarnUnknownSprite(const UIImage& image, const char* problem) {
    // The set is keyed by sprite name, so many images sharing one bad name log a single line for
    // this painter's lifetime.
    if (!warnedSprites_.insert(image.sprite()).second) return;
    Log::Warning("UIPainter: the sprite \"" + image.sprite() + "\" of \"" + image.name() + "\" " + problem);
}

void UIPainter::LayoutImage(const UIImage& image, const TextMetrics& metrics, UIDrawList& out) {
    Color color = image.color();
    if (const UIButton* button = image.gameObject().GetComponent<UIButton>()) {
        // Disabled is tested first and wins over pressed, so the two tints never multiply
        // together.
        if (!button->interactable())
            color = Multiply(color, kDisabledTint);
        else if (UIEventSystem::pressedHandler() == button)
            color = Multiply(color, kPressedTint);
    }
    // Tested after the tint, and before the sprite is looked at, so an invisible image doesn't
    // warn about its name either.
    if (color.a <= 0) return;
    const Frame frame = FrameOf(image.rectTransform());
    // Measured along the element's own edges rather than its bounding box, so a rotated image
    // keeps its true size.
    const float widthPx = frame.right.Length(), heightPx = frame.up.Length();
    if (widthPx <= 0 || heightPx <= 0) return;
    const bool filled = image.type() == UIImage::Type::Filled;
    const float fill = filled ? image.fillAmount() : 1.0f;
    if (fill <= 0) return;

    const std::string& sprite = image.sprite();
    if (const uint32_t emoji = EmojiOfSprite(sprite)) {
        if (!metrics.IsEmoji(emoji)) {
            WarnUnknownSprite(image, "names no emoji the emoji font has; nothing is drawn");
            return;
        }
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (image.preserveAspect()) FitSquare(widthPx, heightPx, u0, v0, u1, v1);
        UIDrawCommand cmd;
        cmd.kind = UIDrawCommand::Kind::Emoji;
        cmd.codepoint = emoji;
        cmd.color = color;
        // A partial fill shrinks the quad and the picture's shown part by the same share, so the
        // picture is cropped and not squeezed. The share is taken of the fitted square: with u
        // from 0.25 to 0.75, a fill of 0.5 from the right gives u0 = 0.5 and uvMin.x = 0.5.
        if (filled && fill < 1) {
            const bool fromEnd = image.fillOrigin() == 1;
            if (image.fillMethod() == UIImage::FillMethod::Horizontal) {
                if (fromEnd) {
                    u0 = u1 - (u1 - u0) * fill;
                    cmd.uvMin.x = 1 - fill;
                } else {
                    u1 = u0 + (u1 - u0) * fill;
                    cmd.uvMax.x = fill;
                }
            } else if (image.fillMethod() == UIImage::FillMethod::Vertical) {
                if (fromEnd) {  // from the top: the picture's upper part
                    v0 = v1 - (v1 - v0) * fill;
                    cmd.uvMax.y = fill;
                } else {
                    v1 = v0 + (v1 - v0) * fill;
                    // Picture coordinates run downwards while v runs upwards, so the lower part of
                    // the picture starts at 1 - fill.
                    cmd.uvMin.y = 1 - fill;
                }
            }
        }
        cmd.firstPoint = static_cast<uint32_t>(out.points.size());
        cmd.pointCount = 4;
        // Paint pairs these four points with the picture's corners by index, so their order must
        // not change.
        out.points.push_back(frame.At(u0, v1));
        out.points.push_back(frame.At(u1, v1));
        out.points.push_back(frame.At(u1, v0));
        out.points.push_back(frame.At(u0, v0));
        cmd.source = &image;
        out.commands.push_back(cmd);
        return;
    }
    if (!sprite.empty() && sprite != "circle" && sprite != "rounded")
        WarnUnknownSprite(image, "is not a known shape; drawn as a plain rectangle");

    ShapeOf(sprite, widthPx, heightPx, shape_);
    if (sprite == "circle" && image.preserveAspect()) {
        float u0, v0, u1, v1;
        FitSquare(widthPx, heightPx, u0, v0, u1, v1);
        // On a 200 x 100 element this moves the circle's rightmost point from (1, 0.5) to (0.75,
        // 0.5), leaving it 100 pixels across.
        for (Vec2& p : shape_) p = {u0 + (u1 - u0) * p.x, v0 + (v1 - v0) * p.y};
    }
    auto emit = [&](const std::vector<Vec2>& polygon) {
        // A cut can leave nothing or a sliver without area; returning before anything is appended
        // leaves the list untouched.
        if (polygon.size() < 3) return;
        UIDrawCommand cmd;
        cmd.kind = UIDrawCommand::Kind::Polygon;
        cmd.color = color;
        cmd.source = &image;
        cmd.firstPoint = static_cast<uint32_t>(out.points.size());
        cmd.pointCount = static_cast<uint32_t>(polygon.size());
        for (Vec2 p : polygon) out.points.push_back(frame.At(p));
        // ImGui's anti-aliased fill wants the outline clockwise on screen (a positive shoelace sum, y down).
        std::span<Vec2> placed(out.points.data() + cmd.firstPoint, cmd.pointCount);
        float area = 0;
        for (size_t i = 0; i < placed.size(); ++i) area += Cross(placed[i], placed[(i + 1) % placed.size()]);
        // An unmirrored element turns the counter-clockwise shape into a negative sum: (0,10),
        // (10,10), (10,0), (0,0) gives -200 and is reversed. A mirrored one already comes out
        // positive and stays as it is.
        if (area < 0) std::reverse(placed.begin(), placed.end());
        out.commands.push_back(cmd);
    };
    // A full image skips the cutting, whatever its fill method.
    if (!filled || fill >= 1) {
        emit(shape_);
        return;
    }
    const int origin = image.fillOrigin();
    switch (image.fillMethod()) {
        case UIImage::FillMethod::Horizontal:
            if (origin == 1)
                ClipHalfPlane(shape_, 1, 0, fill - 1, clipped_);  // u >= 1 - fill
            else
                ClipHalfPlane(shape_, -1, 0, fill, clipped_);  // u <= fill
            emit(clipped_);
            break;
        case UIImage::FillMethod::Vertical:
            if (origin == 1)
                ClipHalfPlane(shape_, 0, 1, fill - 1, clipped_);  // v >= 1 - fill
            else
                ClipHalfPlane(shape_, 0, -1, fill, clipped_);  // v <= fill
            emit(clipped_);
            break;
        case UIImage::FillMethod::Radial360: {
            // Clockwise on screen from the origin's direction; at most 180 degrees per convex piece.
            static constexpr float kStartDegrees[4] = {90, 0, -90, 180};
            const float start = kStartDegrees[std::clamp(origin, 0, 3)] * kDeg2Rad;
            const float sweep = fill * 2 * kPi;
            // Two half-planes can only cut out a wedge of up to 180 degrees, so a larger sweep is
            // split. A fill of 0.75 from the top gives one piece from 90 to -90 degrees and one
            // from -90 to -180, leaving the upper left quarter empty.
            const int pieces = sweep > kPi ? 2 : 1;
            for (int k = 0; k < pieces; ++k) {
                const float a = start - kPi * static_cast<float>(k);
                const float b = start - std::min(sweep, kPi * static_cast<float>(k + 1));
                // Angles are measured in the unit square, so on a wide element a fill of 0.125
                // from the top still ends at the top right corner.
                const Vec2 da{std::cos(a), std::sin(a)}, db{std::cos(b), std::sin(b)};
                // Keep points counter-clockwise of db and clockwise of da, about the centre (0.5, 0.5).
                ClipHalfPlane(shape_, -db.y, db.x, 0.5f * db.y - 0.5f * db.x, clipped_);
                // The second cut writes to its own vector because shape_ is needed again for the
                // next piece.
                ClipHalfPlane(clipped_, da.y, -da.x, -0.5f * da.y + 0.5f * da.x, wedge_);
                emit(wedge_);
            }
            break;
        }
    }
}

void UIPainter::LayoutText(const UIText& label, const TextMetrics& metrics, UIDrawList& out) {
    const std::vector<TextRun>& runs = label.runs();
    if (runs.empty()) return;
    const RectTransform& rt = label.rectTransform();
    const Frame frame = FrameOf(rt);
    const Rect local = rt.rect();
    const float widthPx = frame.right.Length(), heightPx = frame.up.Length();
    // Pixels per canvas unit along the element, so that text grows and shrinks with its scale.
    float scale = local.height > 0 ? heightPx / local.height : local.width > 0 ? widthPx / local.width : 0;
    // Written as a negation so that NaN also falls back to the canvas scale, as does a rectangle
    // with no width and no height.
    if (!(scale > 0)) {
        const Canvas* canvas = label.canvas();
        scale = canvas ? canvas->scaleFactor() : 1.0f;
    }
    if (local.height > 0 && heightPx <= 0) return;  // collapsed
    // Unit vectors along and down the element: up (0, -40) with height 40 gives ey = (0, 1). The
    // fallbacks keep a rectangle without width or height from dividing by zero.
    const Vec2 ex = widthPx > 0 ? frame.right / widthPx : Vec2{1, 0};
    const Vec2 ey = heightPx > 0 ? frame.up / -heightPx : Vec2{0, 1};  // down the element
    const Vec2 topLeft = frame.bottomLeft + frame.up;
    const bool wrap = label.wordWrap() && widthPx > 0;

    // Place every character on a line, breaking after the last space that keeps the line within the width
    // (or before the character when the line has no space).
    glyphs_.clear();
    lines_.clear();
    uint32_t lineStart = 0;
    float x = 0;
    int lastSpace = -1;
    // Closes the line before glyph `end` and moves the glyphs after it to the start of the next.
    // With glyphs 10 wide at 0, 10, 20 and 30 and a space at index 2, ending at 3 moves the last
    // one to 0 and leaves x at 10 for the next character.
    auto endLine = [&](uint32_t end) {
        lines_.push_back({lineStart, end - lineStart});
        lineStart = end;
        const float shift = end < glyphs_.size() ? glyphs_[end].x : 0;
        x = 0;
        for (size_t i = end; i < glyphs_.size(); ++i) {
            glyphs_[i].x -= shift;
            x = glyphs_[i].x + glyphs_[i].advance;
        }
        lastSpace = -1;
    };
    for (uint32_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        const float px = runs[r].style.size * scale;
        // Skips the run whole, including its line breaks.
        if (!(px > 0) || !std::isfinite(px)) continue;
        for (size_t i = 0; i < text.size();) {
            const size_t begin = i;
            const uint32_t cp = DecodeUtf8(text, i);
            if (cp == '\n') {
                endLine(static_cast<uint32_t>(glyphs_.size()));
                continue;
            }
            if (IsIgnorable(cp)) continue;
            Glyph g;
            g.run = r;
            g.begin = static_cast<uint32_t>(begin);
            g.end = static_cast<uint32_t>(i);
            g.codepoint = cp;
            g.pixelSize = px;
            g.space = cp == ' ' || cp == '\t';
            g.emoji = !g.space && metrics.IsEmoji(cp);
            // An emoji takes a square one text size wide, and a tab is measured as a space.
            g.advance = g.emoji ? px : metrics.Advance(g.space ? ' ' : cp, px, runs[r].style.bold);
            // Spaces never start a new line, so they may hang past the edge. The small slack
            // absorbs rounding, and requiring a glyph on the line keeps a very narrow label from
            // producing empty lines.
            if (wrap && !g.space && x + g.advance > widthPx + 0.01f && glyphs_.size() > lineStart) {
                if (lastSpace >= static_cast<int>(lineStart))
                    endLine(static_cast<uint32_t>(lastSpace + 1));
                else
                    endLine(static_cast<uint32_t>(glyphs_.size()));
            }
            g.x = x;
            x += g.advance;
            // Must run before the push, while the size is still this glyph's index.
            if (g.space) lastSpace = static_cast<int>(glyphs_.size());
            glyphs_.push_back(g);
        }
    }
    // Closes the last line even when it is empty, so text ending in a line break gets a blank line
    // below it.
    endLine(static_cast<uint32_t>(glyphs_.size()));
    if (glyphs_.empty()) return;

    const float basePx = label.fontSize() * scale;
    float totalHeight = 0;
    for (Line& line : lines_) {
        line.width = 0;
        line.height = 0;
        line.ascent = 0;
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const Glyph& g = glyphs_[i];
            // Trailing spaces don't count, so centred and right-aligned lines sit by their visible
            // text.
            if (!g.space) line.width = std::max(line.width, g.x + g.advance);
            line.height = std::max(line.height, metrics.LineHeight(g.pixelSize));
            line.ascent = std::max(line.ascent, metrics.Ascent(g.pixelSize));
        }
        // A blank line has no glyphs to measure, so it takes its height from the label's own font
        // size.
        if (line.count == 0) {
            line.height = metrics.LineHeight(basePx);
            line.ascent = metrics.Ascent(basePx);
        }
        totalHeight += line.height;
    }

    const int anchor = static_cast<int>(label.alignment());
    // Relies on the alignment values running row by row: 5 gives column 2 and row 1, the middle
    // right.
    const int column = anchor % 3, row = anchor / 3;  // left/centre/right, upper/middle/lower
    // Text taller than the rectangle isn't cut: 60 pixels in a height of 40 starts at -10 when
    // centred and at -20 when aligned to the bottom.
    float y = row == 0 ? 0 : row == 1 ? (heightPx - totalHeight) / 2 : heightPx - totalHeight;
    for (const Line& line : lines_) {
        const float lineX = column == 0 ? 0 : column == 1 ? (widthPx - line.width) / 2 : widthPx - line.width;
        for (uint32_t i = line.first; i < line.first + line.count;) {
            const Glyph& g = glyphs_[i];
            const TextRun& run = runs[g.run];
            // Puts mixed sizes on one baseline: with a line ascent of 30, a glyph whose ascent is
            // 12 starts 18 pixels below the line's top.
            const float top = y + line.ascent - metrics.Ascent(g.pixelSize);
            if (g.emoji) {
                const float emojiTop = top + (metrics.LineHeight(g.pixelSize) - g.pixelSize) / 2;
                UIDrawCommand cmd;
                cmd.kind = UIDrawCommand::Kind::Emoji;
                cmd.codepoint = g.codepoint;
                // White keeps the picture's own colours; only the run's opacity carries over.
                cmd.color = Color{1, 1, 1, run.style.color.a};
                cmd.source = &label;
                cmd.firstPoint = static_cast<uint32_t>(out.points.size());
                cmd.pointCount = 4;
                const Vec2 corner = topLeft + ex * (lineX + g.x) + ey * emojiTop;
                out.points.push_back(corner);
                out.points.push_back(corner + ex * g.pixelSize);
                out.points.push_back(corner + ex * g.pixelSize + ey * g.pixelSize);
                out.points.push_back(corner + ey * g.pixelSize);
                out.commands.push_back(cmd);
                ++i;
                continue;
            }
            // A stretch of adjacent characters of one run becomes one text command.
            uint32_t j = i + 1;
            bool onlySpaces = g.space;
            // Skipped characters and line breaks leave a gap between byte offsets, which ends the
            // stretch; that way its bytes can be copied from the run in one piece.
            while (j < line.first + line.count && !glyphs_[j].emoji && glyphs_[j].run == g.run &&
                   glyphs_[j].begin == glyphs_[j - 1].end) {
                onlySpaces = onlySpaces && glyphs_[j].space;
                ++j;
            }
            // Blank or invisible stretches add no command, yet i still moves past them below.
            if (!onlySpaces && run.style.color.a > 0) {
                UIDrawCommand cmd;
                cmd.kind = UIDrawCommand::Kind::Text;
                cmd.color = run.style.color;
                cmd.bold = run.style.bold;
                cmd.pixelSize = g.pixelSize;
                cmd.position = topLeft + ex * (lineX + g.x) + ey * top;
                cmd.textOffset = static_cast<uint32_t>(out.text.size());
                cmd.textLength = glyphs_[j - 1].end - g.begin;
                out.text.append(run.text, g.begin, cmd.textLength);
                cmd.source = &label;
                out.commands.push_back(cmd);
            }
            i = j;
        }
        y += line.height;
    }
}

void UIPainter::Paint(const UIDrawList& list, UIFonts& fonts, ImDrawList& drawList) {
    // Shared by all calls, so two Paint calls must not run at the same time.
    static std::vector<ImVec2> points;  // reused: the window paints every frame
    for (const UIDrawCommand& cmd : list.commands) {
        const ImU32 color = ToImColor(cmd.color);
        std::span<const Vec2> pts = list.PointsOf(cmd);
        switch (cmd.kind) {
            case UIDrawCommand::Kind::Polygon:
                points.clear();
                for (Vec2 p : pts) points.push_back({p.x, p.y});
                drawList.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), color);
                break;
            case UIDrawCommand::Kind::Text: {
                std::string_view text = list.TextOf(cmd);
                // The end pointer is passed because the text is a slice of one shared string with
                // no terminator of its own.
                drawList.AddText(fonts.Font(cmd.pixelSize, cmd.bold), cmd.pixelSize, {cmd.position.x, cmd.position.y},
                                 color, text.data(), text.data() + text.size());
                break;
            }
            case UIDrawCommand::Kind::Emoji: {
                // May create the texture on first use, so painting needs a renderer that is ready
                // to make one.
                void* texture = fonts.EmojiTexture(cmd.codepoint);
                if (!texture || pts.size() != 4) break;
                drawList.AddImageQuad(texture, {pts[0].x, pts[0].y}, {pts[1].x, pts[1].y}, {pts[2].x, pts[2].y},
                                      {pts[3].x, pts[3].y}, {cmd.uvMin.x, cmd.uvMin.y}, {cmd.uvMax.x, cmd.uvMin.y},
                                      {cmd.uvMax.x, cmd.uvMax.y}, {cmd.uvMin.x, cmd.uvMax.y}, color);
                break;
            }
        }
    }
}

}  // namespace engine
