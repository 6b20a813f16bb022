// Rich-text markup: the runs a label draws, and that malformed markup stays visible as text.

#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_text.h"

namespace engine {
namespace {

// Feeds markup to ParseRichText and compares the resulting runs, each a piece of text with its
// complete style, against a table. A run starts from the label's base style and takes on whatever
// the open tags change, while tags that cannot be read stay in the text. The last test goes
// through UIText, which has to rebuild its runs when a style property changes.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};

TextStyle Style(Color color = kBase, float size = 36, bool bold = false) {
    return {color, size, bold, false};
}

TEST(RichTextTest, ParseTable) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    const TextStyle base = Style();
    // Percent sizes scale the base size, so 50% of 36 is 18. Closing an inner colour returns to
    // the enclosing one, not to the base.
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"", {}},
        {"a <b>bold</b> word", {{"a ", base}, {"bold", Style(kBase, 36, true)}, {" word", base}}},
        {"<B>caps</B>", {{"caps", Style(kBase, 36, true)}}},
        {"<color=#ff0000>red</color>!", {{"red", Style(kRed)}, {"!", base}}},
        {"<color=red>x</color>", {{"x", Style(kRed)}}},
        {"<color=\"#F00\">x</color>", {{"x", Style(kRed)}}},
        {"<color=#ff000080>x", {{"x", Style({1, 0, 0, 128.0f / 255})}}},  // unclosed: to the end
        {"<size=72>big</size><size=50%>half</size>", {{"big", Style(kBase, 72)}, {"half", Style(kBase, 18)}}},
        {"<b><color=red>both</color> bold</b>",
         {{"both", Style(kRed, 36, true)}, {" bold", Style(kBase, 36, true)}}},
        {"<color=red>a<color=#00ff00>b</color>c</color>",
         {{"a", Style(kRed)}, {"b", Style({0, 1, 0, 1})}, {"c", Style(kRed)}}},
        {"<b></b>", {}},
        // Malformed or unknown markup shows as written.
        {"1 < 2", {{"1 < 2", base}}},
        {"</b>stray", {{"</b>stray", base}}},
        {"<u>under</u>", {{"<u>under</u>", base}}},
        {"<color=nocolor>x</color>", {{"<color=nocolor>x</color>", base}}},
        {"<size=-3>x", {{"<size=-3>x", base}}},
        {"<size=12px>x", {{"<size=12px>x", base}}},
        {"<<b>x", {{"<", base}, {"x", Style(kBase, 36, true)}}},
    };
    // One vector serves the whole table, so the parser must replace old contents: the empty string
    // has to leave no runs after the case before it left one.
    std::vector<TextRun> runs;
    for (const Case& c : cases) {
        ParseRichText(c.markup, base, runs);
        EXPECT_EQ(runs, c.runs) << c.markup;
    }
}

TEST(RichTextTest, TagAlphaMultipliesTheLabelsAlpha) {
    std::vector<TextRun> runs;
    ParseRichText("<color=#ff000080>x", Style({1, 1, 1, 0.5f}), runs);
    ASSERT_EQ(runs.size(), 1u);
    // Hex 80 is 128, so the result is 0.5 * 128 / 255, about 0.251.
    EXPECT_NEAR(runs[0].style.color.a, 0.5f * 128 / 255, 1e-6f);
}

TEST(RichTextTest, LabelKeepsPlainTextAndReparsesOnStyleChange) {
    UIText label;  // a label needs no object to parse
    label.SetText("<b>57</b> people");
    EXPECT_EQ(label.plainText(), "57 people");
    ASSERT_EQ(label.runs().size(), 2u);
    label.SetColor(kRed);
    // The second run lies outside the bold tag and names no colour, so it must follow the label's.
    EXPECT_EQ(label.runs()[1].style.color, kRed);
    label.SetRichText(false);
    EXPECT_EQ(label.plainText(), "<b>57</b> people");
    EXPECT_EQ(StripRichText("<size=40><color=yellow>12.5%</color></size>"), "12.5%");
}

}  // namespace
}  // namespace engine
