// Number texts: the desktop's to_chars/from_chars forms and the browser build's printf/strtod forms give
// the same answers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {
namespace {

// The text must also read back as the same double. Since -0.0 == 0.0, that check cannot see a lost
// minus sign; only the comparison of the two texts can.
TEST(NumberTextTest, ShortestTextIsTheSameBothWays) {
    // Includes the smallest and largest positive doubles, 16777217, which a detour through float
    // would round, and 0.30000000000000004, which needs all 17 digits.
    const double doubles[] = {0,      -0.0,   0.1,     1.0 / 3,  2.5,     -3,      1200,
                              1234.5, 100000, 123456,  1e20,     1e21,    1e23,    1e-7,
                              0.001,  5e-324, 1.7976931348623157e308, 16777217, 0.30000000000000004};
    for (double d : doubles) {
        EXPECT_EQ(portable::ShortestText(d), ShortestText(d)) << d;
        EXPECT_EQ(std::strtod(ShortestText(d).c_str(), nullptr), d);
    }
    const float floats[] = {0.1f, 1.0f / 3, 16777216.0f, 1e-5f, 3.4028235e38f, 0.3f, 1200.0f};
    // Floats need their own shortest form: 0.1f widened to double would print many more digits
    // than 0.1.
    for (float f : floats) EXPECT_EQ(portable::ShortestText(f), ShortestText(f)) << f;
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(ShortestText(1e20), "1e+20");
}

TEST(NumberTextTest, ParseDecimalTakesTheSameTextsBothWays) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // strtod itself accepts leading spaces, a plus sign and hex, so a parser built on it has to
    // refuse those texts on its own. Parsing must also use up the whole text, which rules out "1 "
    // and "1.5.2".
    const Case cases[] = {{"0.05", true, 0.05}, {"-2", true, -2},    {"1e5", true, 1e5},  {".5", true, 0.5},
                          {"3.", true, 3},      {"", false, 0},      {" 1", false, 0},    {"+1", false, 0},
                          {"0x10", false, 0},   {"1 ", false, 0},    {"1,5", false, 0},   {"0x1p3", false, 0},
                          {"e5", false, 0},     {"1e", false, 0},    {"-", false, 0},     {"1.5.2", false, 0}};
    for (const Case& c : cases) {
        // No row expects -1, so a parser that reports success without writing its result is
        // caught.
        double native = -1, browser = -1;
        EXPECT_EQ(ParseDecimal(c.text, native), c.ok) << c.text;
        EXPECT_EQ(portable::ParseDecimal(c.text, browser), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(native, c.value) << c.text;
            EXPECT_EQ(browser, c.value) << c.text;
        }
    }
    // Out of range, infinity and NaN: refused, or read as not finite for the caller to refuse.
    for (const char* text : {"1e999", "inf", "-infinity", "nan"}) {
        double value = 0;
        // Passes if the parser refuses the text or if it yields infinity or NaN; only a finite
        // result fails.
        EXPECT_FALSE(portable::ParseDecimal(text, value) && std::isfinite(value)) << text;
        EXPECT_FALSE(ParseDecimal(text, value) && std::isfinite(value)) << text;
    }
}

}  // namespace
}  // namespace engine
