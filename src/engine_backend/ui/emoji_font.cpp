/*
 * Looks up code points in a colour bitmap font through FreeType and converts their pictures to
 * straight-alpha RGBA. The constructor opens the face and selects its bitmap size, which Rasterize
 * depends on. Rasterize loads into the face's single glyph slot, replacing the previous glyph, so
 * pixels are copied out before it returns.
 */
#include "engine_backend/ui/emoji_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace engine {

// The face belongs to the library and must go first. This also cleans up when the constructor
// throws halfway, as impl_ is already built by then.
struct EmojiFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

EmojiFont::EmojiFont(const std::string& path) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("EmojiFont: FreeType did not start");
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0)
        throw std::runtime_error("EmojiFont: cannot open the emoji font " + path +
                                 " (Debian package fonts-noto-color-emoji)");
    // Colour bitmap fonts come in fixed strikes only; the first (and in Noto's case only) one is used and
    // the picture is scaled when drawn.
    if (!FT_HAS_COLOR(impl_->face) || impl_->face->num_fixed_sizes < 1 ||
        FT_Select_Size(impl_->face, 0) != 0)
        throw std::runtime_error("EmojiFont: " + path + " has no colour bitmaps");
}

EmojiFont::~EmojiFont() = default;

bool EmojiFont::Has(uint32_t codepoint) const {
    return FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

bool EmojiFont::Rasterize(uint32_t codepoint, EmojiBitmap& out) const {
    // Cleared first, so each early false return leaves it empty.
    out = {};
    const FT_UInt index = FT_Get_Char_Index(impl_->face, codepoint);
    if (index == 0) return false;
    if (FT_Load_Glyph(impl_->face, index, FT_LOAD_COLOR) != 0) return false;
    const FT_Bitmap& bitmap = impl_->face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return false;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // pitch is the distance in bytes between rows and may differ from width * 4, so rows are
        // addressed through it.
        const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x, src += 4, dst += 4) {
            // FreeType hands out premultiplied BGRA; the UI blends straight alpha.
            const unsigned a = src[3];
            // Divides the alpha back out, rounding to nearest: c = 64 at a = 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 gives 0 instead of a division by zero, and the cap holds
            // results to a byte.
            auto straight = [a](unsigned c) { return static_cast<uint8_t>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0u); };
            dst[0] = straight(src[2]);
            dst[1] = straight(src[1]);
            dst[2] = straight(src[0]);
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    return true;
}

}  // namespace engine
