// The browser build's EmojiFont: the pictures come from the atlas that tools/emoji_atlas rasterised from
// the colour font at build time (a PNG and its index, OUT.png.json), not from the font itself.

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine_backend/ui/emoji_font.h"

namespace engine {

// Holds the decoded atlas and its index together. The constructor fills both once, and Has and
// Rasterize only read them.
struct EmojiFont::Impl {
    struct Place {
        int x, y, w, h;
    };
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::unordered_map<uint32_t, Place> places;
};

EmojiFont::EmojiFont(const std::string& path) : impl_(std::make_unique<Impl>()) {
    int channels = 0;
    // The last argument makes stb deliver four bytes per pixel whatever the PNG stores, and the
    // offsets in Rasterize count on that; the file's own channel count lands in `channels` and
    // plays no part.
    stbi_uc* pixels = stbi_load(path.c_str(), &impl_->width, &impl_->height, &channels, 4);
    if (!pixels) throw std::runtime_error("EmojiFont: cannot read the emoji atlas " + path);
    impl_->rgba.assign(pixels, pixels + static_cast<size_t>(impl_->width) * impl_->height * 4);
    stbi_image_free(pixels);
    std::ifstream in(path + ".json", std::ios::binary);
    // With exceptions switched off, a missing or malformed index parses to a discarded value,
    // which is not an array, so the check below catches both cases.
    const nlohmann::json index = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr,
                                                       false);
    if (!index.is_array()) throw std::runtime_error("EmojiFont: the atlas index " + path + ".json is unreadable");
    for (const nlohmann::json& e : index) {
        // The defaults are chosen to fail the range check: an entry lacking x or y gets -1, one
        // lacking w or h gets 0.
        Impl::Place p{e.value("x", -1), e.value("y", -1), e.value("w", 0), e.value("h", 0)};
        // A place outside the picture would read past it.
        if (p.x < 0 || p.y < 0 || p.w <= 0 || p.h <= 0 || p.x + p.w > impl_->width || p.y + p.h > impl_->height)
            throw std::runtime_error("EmojiFont: the atlas index " + path + ".json has a place outside the picture");
        // If a codepoint is listed twice, the later place wins.
        impl_->places[e.value("codepoint", 0u)] = p;
    }
}

EmojiFont::~EmojiFont() = default;

bool EmojiFont::Has(uint32_t codepoint) const {
    return impl_->places.count(codepoint) != 0;
}

// Clears `out` before the lookup, so an unknown codepoint leaves an empty bitmap behind.
bool EmojiFont::Rasterize(uint32_t codepoint, EmojiBitmap& out) const {
    out = {};
    auto found = impl_->places.find(codepoint);
    if (found == impl_->places.end()) return false;
    const Impl::Place& p = found->second;
    out.width = p.w;
    out.height = p.h;
    out.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    // Copied row by row, because atlas rows are `width` pixels long while the output is packed. In
    // an atlas 100 wide, row 1 of a place at x 10, y 2 starts at byte (3 * 100 + 10) * 4 = 1240.
    for (int y = 0; y < p.h; ++y)
        std::copy_n(impl_->rgba.data() + (static_cast<size_t>(p.y + y) * impl_->width + p.x) * 4, p.w * 4,
                    out.rgba.data() + static_cast<size_t>(y) * p.w * 4);
    return true;
}

}  // namespace engine
