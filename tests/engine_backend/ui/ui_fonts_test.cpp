// The window's fonts without a window: ImGui's atlas is built on the CPU, emoji pictures by FreeType.

#include "engine_backend/ui/ui_fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

// Each test gets a fresh ImGui context and a UIFonts built from the default paths. The texture
// callback uploads nothing: it keeps the last bitmap and returns a running number as the handle,
// so a test can count the pictures made and look at their pixels.
class UIFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const UIFonts::Paths paths;
        // The check comes before anything is created. A skip leaves SetUp at once, but TearDown
        // still runs, which is why it tests for a context before destroying one.
        for (const std::string& path : {paths.regular, paths.bold, paths.emoji})
            if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
        ImGui::CreateContext();
        made = 0;
        fonts = std::make_unique<UIFonts>(paths, [this](const EmojiBitmap& bitmap) {
            lastBitmap = bitmap;
            // Counting up before the cast makes the first handle 1, so a made picture never looks
            // like a null texture.
            return reinterpret_cast<void*>(static_cast<intptr_t>(++made));
        });
    }
    void TearDown() override {
        // The fonts were built inside the context, so they are released before it goes.
        fonts.reset();
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    }

    std::unique_ptr<UIFonts> fonts;
    EmojiBitmap lastBitmap;
    int made = 0;
};

TEST_F(UIFontsTest, MeasuresLikeTheGlyphsItDraws) {
    EXPECT_GT(fonts->Advance('W', 36, false), fonts->Advance('i', 36, false));
    EXPECT_GT(fonts->Advance('W', 36, true), fonts->Advance('W', 36, false));
    // Twice the size should give twice the width. The slack is a tenth of the smaller width, since
    // glyphs may be rounded to pixels.
    EXPECT_NEAR(fonts->Advance('W', 72, false), 2 * fonts->Advance('W', 36, false), 0.1f * fonts->Advance('W', 36, false));
    EXPECT_GT(fonts->Ascent(40), 0.6f * 40);
    EXPECT_GT(fonts->LineHeight(40), fonts->Ascent(40));
    // A size between two baked ones draws from the larger; above the largest, from the largest.
    EXPECT_EQ(fonts->Font(20, false)->FontSize, 24);
    EXPECT_EQ(fonts->Font(500, true)->FontSize, UIFonts::kBakedSizes[4]);
    EXPECT_NE(fonts->Font(20, true), fonts->Font(20, false));
}

TEST_F(UIFontsTest, EmojiComeFromTheColourFont) {
    EXPECT_TRUE(fonts->IsEmoji(0x1F4B0));  // money bag
    EXPECT_TRUE(fonts->IsEmoji(0x2764));   // heart
    EXPECT_FALSE(fonts->IsEmoji('1')) << "digits stay text";
    EXPECT_FALSE(fonts->IsEmoji(0x4E00)) << "not in the emoji font";

    void* texture = fonts->EmojiTexture(0x1F4B0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(fonts->EmojiTexture(0x1F4B0), texture) << "made once";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(fonts->EmojiTexture(0x4E00), nullptr);
    EXPECT_EQ(made, 1);

    // The picture is in colour with straight alpha: a money bag is mostly yellow-brown, opaque in the middle.
    ASSERT_GT(lastBitmap.width, 32);
    // Four bytes per pixel with no padding between rows; the loop below relies on this when it
    // steps by 4.
    ASSERT_EQ(lastBitmap.rgba.size(), static_cast<size_t>(lastBitmap.width) * lastBitmap.height * 4);
    int opaque = 0, coloured = 0, transparent = 0;
    for (size_t i = 0; i < lastBitmap.rgba.size(); i += 4) {
        const uint8_t r = lastBitmap.rgba[i], b = lastBitmap.rgba[i + 2],
                      a = lastBitmap.rgba[i + 3];
        if (a == 0) ++transparent;
        if (a == 255) ++opaque;
        // Only fully opaque pixels count as coloured, and red must beat blue by more than 60, so
        // grey or white pixels don't pass.
        if (a == 255 && r > b + 60) ++coloured;
    }
    // The first division turns bytes into pixels, the second takes a quarter of them.
    EXPECT_GT(opaque, static_cast<int>(lastBitmap.rgba.size() / 4 / 4));
    EXPECT_GT(transparent, 0);
    EXPECT_GT(coloured, opaque / 2);
}

TEST(UIFontsErrorsTest, MissingFontsSayWhich) {
    ImGui::CreateContext();
    UIFonts::Paths paths;
    // Just the regular path is replaced, so the error must name this file and not one of the
    // others.
    paths.regular = "/nonexistent/Regular.ttf";
    try {
        UIFonts fonts(paths);
        ADD_FAILURE() << "a missing text font must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Regular.ttf"), std::string::npos) << e.what();
    }
    ImGui::DestroyContext();
    // By now there is no ImGui context, so the emoji font has to fail on the missing file by
    // itself.
    EXPECT_THROW(EmojiFont("/nonexistent/emoji.ttf"), std::runtime_error);
}

}  // namespace
}  // namespace engine
