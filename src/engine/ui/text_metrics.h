#pragma once
// The little the interface layout needs to know about fonts, so that it can place text without a GL
// context: the window's fonts answer in production, a fixed-width stand-in in tests.

#include <cstdint>

namespace engine {

/// Font measurements in screen pixels for a given glyph height.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    /// How far the pen moves after `codepoint` (not an emoji) at `pixelSize` [Units: px].
    virtual float Advance(uint32_t codepoint, float pixelSize, bool bold) const = 0;
    /// From the top of a line box to its baseline at `pixelSize` [Units: px].
    virtual float Ascent(float pixelSize) const = 0;
    /// Height of one line box at `pixelSize` [Units: px].
    virtual float LineHeight(float pixelSize) const = 0;
    /// Whether `codepoint` is drawn as a colour emoji picture (a square `pixelSize` high) instead of a glyph.
    virtual bool IsEmoji(uint32_t codepoint) const = 0;
};

}  // namespace engine
