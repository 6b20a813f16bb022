// emoji-atlas: rasterises the emoji the game uses into one picture for the browser build, which ships
// neither the 11 MB colour font nor FreeType's PNG support. Every code point the colour font has a picture
// for that occurs in the given sources (UTF-8 text files, folders searched recursively), as a character or
// as an interface picture's name "emoji:<hex>", is laid out in a grid of equal cells; OUT.png.json lists
// each picture's place.
//
//   emoji-atlas OUT.png SOURCE...

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_backend/ui/emoji_font.h"

namespace {

// Decodes UTF-8 leniently: a broken sequence is skipped, it cannot name an emoji anyway.
void CollectCodepoints(const std::string& text, std::set<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d >> 6) != 2) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        i += ok ? extra + 1 : 1;
        if (ok && cp >= 0x2000) out.insert(cp);
    }
}

// Interface pictures are named by their code point: "emoji:1f4b0".
void CollectPictureNames(const std::string& text, std::set<uint32_t>& out) {
    static const std::regex kName("emoji:([0-9a-fA-F]{2,6})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
        out.insert(static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
}

void CollectFile(const std::filesystem::path& file, std::set<uint32_t>& out) {
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    CollectCodepoints(text, out);
    CollectPictureNames(text, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: emoji-atlas OUT.png SOURCE...\n");
        return 2;
    }
    try {
        std::set<uint32_t> codepoints;
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path source = argv[i];
            if (std::filesystem::is_directory(source)) {
                for (const auto& entry : std::filesystem::recursive_directory_iterator(source))
                    if (entry.is_regular_file()) CollectFile(entry.path(), codepoints);
            } else {
                CollectFile(source, codepoints);
            }
        }
        engine::EmojiFont font;
        std::vector<std::pair<uint32_t, engine::EmojiBitmap>> pictures;
        int cellW = 1, cellH = 1;
        for (uint32_t cp : codepoints) {
            engine::EmojiBitmap bitmap;
            if (!font.Has(cp) || !font.Rasterize(cp, bitmap)) continue;
            cellW = std::max(cellW, bitmap.width);
            cellH = std::max(cellH, bitmap.height);
            pictures.emplace_back(cp, std::move(bitmap));
        }
        const int columns = 16;
        const int rows = std::max(1, static_cast<int>((pictures.size() + columns - 1) / columns));
        const int width = columns * cellW, height = rows * cellH;
        std::vector<uint8_t> atlas(static_cast<size_t>(width) * height * 4, 0);
        nlohmann::json index = nlohmann::json::array();
        for (size_t n = 0; n < pictures.size(); ++n) {
            const auto& [cp, bitmap] = pictures[n];
            const int x0 = static_cast<int>(n % columns) * cellW, y0 = static_cast<int>(n / columns) * cellH;
            for (int y = 0; y < bitmap.height; ++y)
                std::copy_n(bitmap.rgba.data() + static_cast<size_t>(y) * bitmap.width * 4, bitmap.width * 4,
                            atlas.data() + (static_cast<size_t>(y0 + y) * width + x0) * 4);
            index.push_back({{"codepoint", cp}, {"x", x0}, {"y", y0}, {"w", bitmap.width}, {"h", bitmap.height}});
        }
        const std::string out = argv[1];
        if (stbi_write_png(out.c_str(), width, height, 4, atlas.data(), width * 4) == 0)
            throw std::runtime_error("cannot write " + out);
        std::ofstream(out + ".json") << index.dump();
        std::printf("emoji-atlas: %zu pictures in %dx%d\n", pictures.size(), width, height);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "emoji-atlas: %s\n", e.what());
        return 1;
    }
}
