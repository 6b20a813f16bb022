#pragma once
// The interface's fonts inside the current Dear ImGui context: DejaVu Sans regular and bold baked at a few
// pixel sizes (a request between two is drawn from the next larger one, scaled down), plus colour emoji
// rasterised on first use and kept as textures. Construct after ImGui::CreateContext and before the
// renderer back end builds the font texture (its first NewFrame).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine_backend/ui/emoji_font.h"
#include "engine/ui/text_metrics.h"

struct ImFont;

namespace engine {

/// Text fonts and emoji pictures for drawing the interface, and their measurements for laying it out.
class UIFonts : public TextMetrics {
public:
    /// Where the fonts come from; the defaults are Debian's fonts-dejavu-core and fonts-noto-color-emoji.
    struct Paths {
        std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        std::string emoji = EmojiFont::kDefaultPath;
    };
    /// Turns an emoji picture into a texture id for ImDrawList (the GL side lives in the shell); null
    /// keeps emoji pictures from being made at all (layout-only use).
    using TextureMaker = std::function<void*(const EmojiBitmap&)>;
    /// Releases a texture made by the TextureMaker.
    using TextureReleaser = std::function<void(void*)>;

    /// Pixel heights the text fonts are baked at.
    static constexpr float kBakedSizes[] = {16, 24, 36, 54, 80};

    /// Adds the text fonts to the current ImGui context's atlas. Throws std::runtime_error naming the file
    /// when a text font is missing; a missing emoji font only logs a warning (emoji then draw as nothing).
    explicit UIFonts(const Paths& paths, TextureMaker makeTexture = {}, TextureReleaser releaseTexture = {});
    ~UIFonts() override;
    UIFonts(const UIFonts&) = delete;
    UIFonts& operator=(const UIFonts&) = delete;

    /// The baked font to draw `pixelSize` text with: the smallest at least that big, else the largest.
    ImFont* Font(float pixelSize, bool bold) const;
    /// The emoji's texture (made on first use), or null when the font has no picture for it.
    void* EmojiTexture(uint32_t codepoint);
    /// The GL context that held the emoji textures was lost with them: forgets them without releasing
    /// them, so that each is made again on its next use.
    void ForgetEmojiTextures() { emojiTextures_.clear(); }
    bool hasEmojiFont() const { return emoji_ != nullptr; }

    float Advance(uint32_t codepoint, float pixelSize, bool bold) const override;
    float Ascent(float pixelSize) const override;
    float LineHeight(float pixelSize) const override;
    bool IsEmoji(uint32_t codepoint) const override;

private:
    static constexpr int kSizes = static_cast<int>(sizeof(kBakedSizes) / sizeof(kBakedSizes[0]));
    ImFont* regular_[kSizes] = {};
    ImFont* bold_[kSizes] = {};
    std::unique_ptr<EmojiFont> emoji_;
    TextureMaker makeTexture_;
    TextureReleaser releaseTexture_;
    std::unordered_map<uint32_t, void*> emojiTextures_;  // null entries: tried, no picture
};

}  // namespace engine
