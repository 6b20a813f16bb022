#pragma once
// Rich-text markup of interface labels: <b>, <i>, <color=...> and <size=...>, each closed by its </tag>
// (an unclosed tag lasts to the end). Tag names are case-insensitive and values may be quoted. Colours are
// #rgb, #rrggbb, #rrggbbaa or a name (black, blue, brown, cyan, green, grey/gray, lime, magenta, maroon,
// navy, olive, orange, purple, red, silver, teal, white, yellow, aqua, fuchsia, darkblue, lightblue); the
// tag's alpha multiplies the label's own, so fading a label fades its coloured words too. Sizes are canvas
// units ("48") or a share of the size around them ("150%"). Anything that is not a well-formed known tag,
// including a closing tag with nothing open, stays in the text as written, so a typo shows on screen
// instead of eating words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// How a stretch of text is drawn.
struct TextStyle {
    Color color = Color::White();
    float size = 36;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

/// A stretch of text in one style, as the markup leaves it.
struct TextRun {
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

/// Splits `markup` into runs (adjacent runs of equal style merged, empty ones dropped) into `out`
/// (cleared), starting from `base`.
void ParseRichText(std::string_view markup, const TextStyle& base, std::vector<TextRun>& out);
/// The text without its markup.
std::string StripRichText(std::string_view markup);
/// A colour value as the color tag reads it, or none.
std::optional<Color> ParseTextColor(std::string_view value);

}  // namespace engine
