// The command line's one rule for numbers, paths and repeats: every bad argument is refused with a reason
// naming its option, every good one is taken exactly.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// Feeds literal argument lists to ParseCommandLine and checks the ParseResult that comes back.
// Parse puts a program name in front of each list, since the parser takes a count and an array as
// main does, and the count includes that name. One test walks a table of bad lists and looks only
// at the error text. The other two first require an empty error and then read the options. The
// tests share no state, so they can run in any order.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tiny-nations");
    // Unlike main's argv, this array has no null entry after the last argument, so only the count
    // marks its end.
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

/// Arguments to refuse, and the option the one-line reason must name.
struct Refused {
    // Without the program name, which Parse adds. The pointers refer to string literals, so
    // copying the list into Parse is enough.
    std::vector<const char*> args;
    // Searched for as a substring of the error, so the message may hold other words around it.
    const char* option;
};

TEST(CommandLineTest, RefusesBadArgumentsWithOneLineNamingTheOption) {
    // Several rows sit just past a limit: the seed 18446744073709551616 is 2^64, one more than the
    // largest seed taken in the next test. The rows with a bad moment also pass --screenshot
    // x.png, so that the moment itself is what gets refused; a good moment such as debug is
    // refused too when it stands alone.
    const std::vector<Refused> cases = {
        // numbers: the whole text is the number, finite and in range
        {{"--dt", "1e-9"}, "--dt"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "1.5"}, "--dt"},
        {{"--dt", "-0.01"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "0x1p-4"}, "--dt"},
        {{"--dt", "0,05"}, "--dt"},
        {{"--seconds", " 5"}, "--seconds"},
        {{"--seconds", "5 "}, "--seconds"},
        {{"--seconds", "+5"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "1e308"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", ""}, "--seconds"},
        {{"--frames", " 5"}, "--frames"},
        {{"--frames", "5x"}, "--frames"},
        {{"--frames", "2.5"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "99999999999999999999"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "\t1"}, "--seed"},
        // a value that is the next option is a missing value
        {{"--remote-config", "--frames", "5"}, "--remote-config"},
        {{"--data-dir", "--headless"}, "--data-dir"},
        {{"--report", "--"}, "--report"},
        {{"--frames", "--seconds", "3"}, "--frames"},
        {{"--ads", "--headless"}, "--ads"},
        {{"--screenshot"}, "--screenshot"},
        {{"--data-dir", ""}, "--data-dir"},
        // a repeat is an error, never "the last one wins"
        {{"--frames", "5", "--frames", "6"}, "--frames"},
        {{"--seconds", "1", "--seconds", "1"}, "--seconds"},
        {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir"},
        {{"--headless", "--headless"}, "--headless"},
        {{"--help", "-h"}, "--help"},
        // words
        {{"--ads", "maybe"}, "--ads"},
        {{"--screenshot-on", "lunch", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--screenshot-on", "people:", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--screenshot-on", "people:0", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--screenshot-on", "people:-5", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--screenshot-on", "people: 5", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--screenshot-on", "people:12345678", "--screenshot", "x.png"}, "--screenshot-on"},
        {{"--frobnicate"}, "--frobnicate"},
        // debug keys: KEY@SECONDS, the debug letters and the panel's keys only
        {{"--keys", ""}, "--keys"},
        {{"--keys", "J"}, "--keys"},
        {{"--keys", "J@"}, "--keys"},
        {{"--keys", "@5"}, "--keys"},
        {{"--keys", "j@5"}, "--keys"},
        {{"--keys", "X@5"}, "--keys"},
        {{"--keys", "J@-1"}, "--keys"},
        {{"--keys", "J@ 5"}, "--keys"},
        {{"--keys", "J@5,"}, "--keys"},
        {{"--keys", "J@5,,R@6"}, "--keys"},
        {{"--keys", "J@2e9"}, "--keys"},
        {{"--keys", "J@1", "--keys", "R@2"}, "--keys"},
        {{"--screenshot-on", "debug"}, "--screenshot-on"},
        {{"--intro", "--intro"}, "--intro"},
    };
    for (const Refused& c : cases) {
        std::string shown;
        // Brackets make blanks and empty values visible: the row with " 5" prints as [--seconds] [
        // 5].
        for (const char* a : c.args) shown += std::string("[") + a + "] ";
        const ParseResult r = Parse(c.args);
        // An accepted row ends the whole test here, so later rows are not tried; the two checks
        // below let the loop go on.
        ASSERT_FALSE(r.error.empty()) << shown << "was accepted";
        EXPECT_NE(r.error.find(c.option), std::string::npos) << shown << "-> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << shown << "-> " << r.error;
    }
}

TEST(CommandLineTest, TakesGoodValuesExactly) {
    // Holds edge values that must pass: no frames at all, and 2^64 - 1 as the seed, which needs
    // the full unsigned 64-bit range.
    const ParseResult r = Parse({"--headless", "--dt", "0.0001", "--frames", "0", "--seconds", "86400", "--seed",
                                 "18446744073709551615", "--data-dir", "-odd-name", "--remote-config", "rc.json",
                                 "--report", "r.json", "--ads", "fail", "--autoplay"});
    ASSERT_EQ(r.error, "");
    const CommandLine& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.dtGiven);
    // 0.0001 has no exact binary form, so this allows a few units of float rounding, while 86400
    // below is exact and compared as such.
    EXPECT_FLOAT_EQ(o.dt, 0.0001f);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seconds, 86400.0);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.dataDir, "-odd-name");  // one dash is a name, not an option
    EXPECT_EQ(o.remoteConfig, "rc.json");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.ads, AdsMode::Fail);

    // The upper side of the same ranges: a step of 1 passes where 1.5 is refused, and the frame
    // count is 2^63 - 1, the largest signed 64-bit value.
    const ParseResult upper = Parse({"--dt", "1", "--seconds", "1e9", "--frames", "9223372036854775807"});
    ASSERT_EQ(upper.error, "");
    EXPECT_EQ(upper.options.dt, 1.0f);
    EXPECT_EQ(upper.options.frames, 9223372036854775807ll);

    const ParseResult people = Parse({"--screenshot-on", "people:400", "--screenshot", "x.png"});
    ASSERT_EQ(people.error, "");
    EXPECT_EQ(people.options.screenshotOn, ScreenshotMoment::People);
    EXPECT_EQ(people.options.screenshotPeople, 400);
}

TEST(CommandLineTest, TakesDebugKeysInOrderWithTheirRunTimes) {
    // The times are deliberately out of order: F1@0 follows R@30 and must still come third, so the
    // list keeps the written order and is not sorted by time.
    const ParseResult r = Parse({"--keys", "J@12.5,R@30,F1@0,`@1,V@1e9", "--intro", "--version"});
    ASSERT_EQ(r.error, "");
    const std::vector<KeyPress>& keys = r.options.keys;
    // Must stop the test on a wrong size, because the lines below index up to keys[4].
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].key, engine::Key::J);
    EXPECT_EQ(keys[0].at, 12.5);
    EXPECT_EQ(keys[1].key, engine::Key::R);
    EXPECT_EQ(keys[1].at, 30.0);
    EXPECT_EQ(keys[2].key, engine::Key::F1);
    EXPECT_EQ(keys[3].key, engine::Key::BackQuote);
    EXPECT_EQ(keys[4].key, engine::Key::V);
    // 1e9 seconds is still taken, while 2e9 is refused in the table above.
    EXPECT_EQ(keys[4].at, 1e9);
    EXPECT_TRUE(r.options.intro);
    EXPECT_TRUE(r.options.version);

    const ParseResult moment = Parse({"--screenshot-on", "debug", "--screenshot", "d.png"});
    ASSERT_EQ(moment.error, "");
    EXPECT_EQ(moment.options.screenshotOn, ScreenshotMoment::Debug);
}

}  // namespace
}  // namespace game
