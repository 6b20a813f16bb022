#include "engine_backend/ui/ui_fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {
// Latin-1 and Latin Extended-A, punctuation, currency signs, arrows, a few maths and check signs, shapes and
// stars: what labels may hold besides emoji, which come from the emoji font. Every glyph is baked at every
// size in two weights, so the list stays short to keep the atlas texture small.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20BF, 0x2122, 0x2122,
                                    0x2190, 0x21FF, 0x2212, 0x221E, 0x25A0, 0x25FF, 0x2605, 0x2606,
                                    0x2713, 0x2717, 0};

void RequireFile(const std::string& path, const char* what) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error(std::string("UIFonts: the ") + what + " font " + path +
                                 " is missing (Debian package fonts-dejavu-core)");
}
}  // namespace

UIFonts::UIFonts(const Paths& paths, TextureMaker makeTexture, TextureReleaser releaseTexture)
    : makeTexture_(std::move(makeTexture)), releaseTexture_(std::move(releaseTexture)) {
    RequireFile(paths.regular, "text");
    RequireFile(paths.bold, "bold text");
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    atlas.TexDesiredWidth = 4096;
    for (int i = 0; i < kSizes; ++i) {
        ImFontConfig config;
        config.OversampleH = config.OversampleV = 1;
        // The first font added is ImGui's default, so the debug panel gets the smallest regular size.
        regular_[i] = atlas.AddFontFromFileTTF(paths.regular.c_str(), kBakedSizes[i], &config, kGlyphRanges);
        bold_[i] = atlas.AddFontFromFileTTF(paths.bold.c_str(), kBakedSizes[i], &config, kGlyphRanges);
        if (!regular_[i] || !bold_[i]) throw std::runtime_error("UIFonts: ImGui could not load " + paths.regular);
    }
    if (!atlas.Build()) throw std::runtime_error("UIFonts: the font atlas could not be built");
    Log::Info("UIFonts: text atlas " + std::to_string(atlas.TexWidth) + "x" + std::to_string(atlas.TexHeight));
    try {
        emoji_ = std::make_unique<EmojiFont>(paths.emoji);
    } catch (const std::exception& e) {
        Log::Warning(std::string(e.what()) + "; emoji are not drawn");
    }
}

UIFonts::~UIFonts() {
    if (!releaseTexture_) return;
    for (auto& [codepoint, texture] : emojiTextures_)
        if (texture) releaseTexture_(texture);
}

ImFont* UIFonts::Font(float pixelSize, bool bold) const {
    ImFont* const* fonts = bold ? bold_ : regular_;
    for (int i = 0; i < kSizes; ++i)
        if (kBakedSizes[i] >= pixelSize) return fonts[i];
    return fonts[kSizes - 1];
}

void* UIFonts::EmojiTexture(uint32_t codepoint) {
    auto found = emojiTextures_.find(codepoint);
    if (found != emojiTextures_.end()) return found->second;
    void* texture = nullptr;
    EmojiBitmap bitmap;
    if (emoji_ && makeTexture_ && emoji_->Rasterize(codepoint, bitmap)) texture = makeTexture_(bitmap);
    emojiTextures_.emplace(codepoint, texture);
    return texture;
}

float UIFonts::Advance(uint32_t codepoint, float pixelSize, bool bold) const {
    const ImFont* font = Font(pixelSize, bold);
    const float advance = codepoint <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(codepoint))
                                              : font->FallbackAdvanceX;
    return advance * pixelSize / font->FontSize;
}

float UIFonts::Ascent(float pixelSize) const {
    const ImFont* font = regular_[kSizes - 1];
    return font->Ascent * pixelSize / font->FontSize;
}

float UIFonts::LineHeight(float pixelSize) const {
    const ImFont* font = regular_[kSizes - 1];
    return (font->Ascent - font->Descent) * pixelSize / font->FontSize;
}

bool UIFonts::IsEmoji(uint32_t codepoint) const {
    // Digits, '#', '*', the copyright signs and general punctuation have emoji forms too, but in a label
    // they are text.
    if (codepoint < 0x2070) return false;
    return emoji_ && emoji_->Has(codepoint);
}

}  // namespace engine
