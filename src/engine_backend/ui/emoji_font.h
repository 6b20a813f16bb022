#pragma once
// Colour emoji pictures from a colour bitmap font (Noto Color Emoji). Dear ImGui's glyphs are 16-bit in
// Debian's build, so emoji outside the basic plane cannot be font glyphs there: they are rasterised here,
// one picture per code point, and drawn as textured quads. The browser build reads the same pictures from
// an atlas rasterised at build time instead (engine_backend/web/emoji_atlas_font.cpp, tools/emoji_atlas).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One emoji picture: straight-alpha RGBA, rows top to bottom.
struct EmojiBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

/// An open colour emoji font. Not copyable; cheap to query.
class EmojiFont {
public:
#ifdef __EMSCRIPTEN__
    /// The browser build's atlas of the game's emoji (tools/emoji_atlas), in the page's file system.
    static constexpr const char* kDefaultPath = "/emoji/atlas.png";
#else
    /// Where Debian's fonts-noto-color-emoji puts the font.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
#endif

    /// Opens the font; throws std::runtime_error naming the file when it is missing or has no colour
    /// bitmaps.
    explicit EmojiFont(const std::string& path = kDefaultPath);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    /// Whether the font has a picture for the code point.
    bool Has(uint32_t codepoint) const;
    /// Rasterises the code point's picture at the font's bitmap size into `out`; false (and `out` left
    /// empty) when the font has none.
    bool Rasterize(uint32_t codepoint, EmojiBitmap& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
