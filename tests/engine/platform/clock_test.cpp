// Dates, their ISO 8601 text as the saved-value files hold it, time spans, and the wall clocks.

#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

using K = DateTimeKind;

// One row drives both directions of the test, so the text must be exactly what ToIso8601 writes,
// not merely a form the parser would accept.
struct IsoCase {
    DateTime date;
    const char* text;
};

// The rows fix the canonical form. A tick is 100 ns, so the fraction has up to seven digits with
// trailing zeros dropped: 1'230'000 ticks become ".123", 1 becomes ".0000001" and 0 gives no
// fraction at all. The suffix carries the kind: nothing for Unspecified, "Z" for Utc and a signed
// offset for Local. Local keeps "+00:00" even at offset zero, which tells it apart from Utc.
TEST(DateTimeTest, Iso8601TextAndBack) {
    const IsoCase cases[] = {
        {DateTime::MinValue(), "0001-01-01T00:00:00"},
        {DateTime::FromParts(2023, 5, 17, 14, 3, 22, 1'230'000, K::Local, 120),
         "2023-05-17T14:03:22.123+02:00"},
        {DateTime::FromParts(2023, 5, 17, 14, 3, 22, 1, K::Unspecified), "2023-05-17T14:03:22.0000001"},
        {DateTime::FromParts(2024, 2, 29, 0, 0, 0, 0, K::Utc), "2024-02-29T00:00:00Z"},
        {DateTime::FromParts(2000, 12, 31, 23, 59, 59, 5'000'000, K::Local, -330),
         "2000-12-31T23:59:59.5-05:30"},
        {DateTime::FromParts(1999, 1, 2, 3, 4, 5, 0, K::Local, 0), "1999-01-02T03:04:05+00:00"},
        {DateTime(DateTime::kMaxTicks, K::Unspecified), "9999-12-31T23:59:59.9999999"},
        {DateTime::FromUnixTicks(0), "1970-01-01T00:00:00Z"},
    };
    for (const IsoCase& c : cases) {
        EXPECT_EQ(c.date.ToIso8601(), c.text);
        std::optional<DateTime> back = DateTime::ParseIso8601(c.text);
        // This has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.date) << c.text;
    }
    // Fraction digits count from the decimal point: ".5" is half of the 10'000'000 ticks in a
    // second, not 5 ticks.
    EXPECT_EQ(DateTime::ParseIso8601("2023-05-17T14:03:22.5Z")->ToParts().subSecondTicks, 5'000'000);
}

// Refusal is an empty optional, not an exception. The list covers missing parts, fields without
// their leading zero, fractions of zero or eight digits, days the month lacks (2023 is no leap
// year), hour 24, second 60, offsets out of range or without a colon, and characters before or
// after an otherwise good date.
TEST(DateTimeTest, ParseRejectsAnythingElse) {
    for (const char* text : {"",
                             "2023-05-17",
                             "2023-05-17 14:03:22",
                             "2023-05-17T14:03",
                             "2023-05-17T14:03:22.",
                             "2023-05-17T14:03:22.12345678",
                             "2023-13-01T00:00:00",
                             "2023-02-29T00:00:00",
                             "2023-04-31T00:00:00",
                             "2023-05-17T24:00:00",
                             "2023-05-17T14:60:00",
                             "2023-05-17T14:03:60",
                             "2023-05-17T14:03:22+25:00",
                             "2023-05-17T14:03:22+02:60",
                             "2023-05-17T14:03:22+0200",
                             "2023-05-17T14:03:22Zjunk",
                             "0000-01-01T00:00:00",
                             "2023-05-17T14:03:22 ",
                             "-2023-05-17T14:03:22",
                             "2023-5-17T14:03:22"})
        EXPECT_FALSE(DateTime::ParseIso8601(text)) << '"' << text << '"';
}

TEST(DateTimeTest, TicksCountFromYearOneAndFieldsRoundTrip) {
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, K::Utc).ticks(), DateTime::kUnixEpochTicks);
    // Tick 0 is midnight on 1 January of year 1, so 2 January lies exactly 24 hours of ticks
    // later.
    EXPECT_EQ(DateTime::FromParts(1, 1, 2, 0, 0, 0, 0, K::Unspecified).ticks(), 24 * TimeSpan::kTicksPerHour);
    // The values take in both ends of the range, a single tick and times with a fraction. For
    // example, the epoch plus 123'456'789 ticks is 12.3456789 seconds past midnight, so it splits
    // into second 12 and 3'456'789 sub-second ticks.
    for (int64_t ticks : {int64_t{0}, int64_t{1}, DateTime::kUnixEpochTicks + 123'456'789,
                          DateTime::kMaxTicks, int64_t{638'200'000'000'000'000}}) {
        const DateTime d(ticks, K::Unspecified);
        const DateTime::Parts p = d.ToParts();
        EXPECT_EQ(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.subSecondTicks,
                                      K::Unspecified),
                  d);
    }
}

TEST(DateTimeTest, BadFieldsAreRefusedWithAMessage) {
    EXPECT_THROW(DateTime(-1, K::Unspecified), std::invalid_argument);
    EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1, K::Unspecified), std::invalid_argument);
    // Utc does not take a non-zero offset; an hour's shift belongs to a Local date.
    EXPECT_THROW(DateTime(0, K::Utc, 60), std::invalid_argument);
    // Fifteen hours is 900 minutes, which is beyond the offsets a Local date accepts.
    EXPECT_THROW(DateTime(0, K::Local, 15 * 60), std::invalid_argument);
    try {
        DateTime::FromParts(2023, 2, 29, 0, 0, 0, 0, K::Utc);
        // Reached only when FromParts accepts 29 February 2023, so a missing exception fails the
        // test instead of passing unnoticed.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("day"), std::string::npos);
    }
}

// Local and Utc dates are reduced to UTC before subtracting: 11:00 at +120 minutes and 10:00 at
// +60 are both 09:00 UTC, so the difference is zero. Two Unspecified dates have no offset to
// apply, and their wall readings are subtracted as they stand.
TEST(DateTimeTest, DifferencesCompareInstantsWhenBothHaveAZone) {
    const DateTime berlin = DateTime::FromParts(2024, 3, 31, 11, 0, 0, 0, K::Local, 120);
    const DateTime sameInstantInWinter = DateTime::FromParts(2024, 3, 31, 10, 0, 0, 0, K::Local, 60);
    EXPECT_EQ((berlin - sameInstantInWinter).ticks, 0);
    EXPECT_EQ((berlin - DateTime::FromParts(2024, 3, 31, 9, 0, 0, 0, K::Utc)).ticks, 0);
    const DateTime wallA = DateTime::FromParts(2024, 1, 1, 12, 0, 0, 0, K::Unspecified);
    // The span is 2 h 35 min 10 s. Hours and MinutesOfHour give its parts, 2 and 35, while
    // TotalMinutes gives the whole span, 155 minutes and a sixth.
    const TimeSpan away = DateTime::FromParts(2024, 1, 1, 14, 35, 10, 0, K::Unspecified) - wallA;
    EXPECT_EQ(away.Hours(), 2);
    EXPECT_EQ(away.MinutesOfHour(), 35);
    EXPECT_DOUBLE_EQ(away.TotalMinutes(), 155.0 + 10.0 / 60);
    EXPECT_GT(wallA - DateTime::MinValue(), TimeSpan::FromMinutes(10));
    EXPECT_EQ(wallA + TimeSpan::FromHours(1), DateTime::FromParts(2024, 1, 1, 13, 0, 0, 0, K::Unspecified));
    // MinValue is tick 0, so the sum would be tick -1; arithmetic keeps the same range as the
    // constructor.
    EXPECT_THROW(DateTime::MinValue() + TimeSpan{-1}, std::invalid_argument);
}

TEST(WallClockTest, ManualClockSaysWhatItIsTold) {
    ManualWallClock clock(DateTime::FromParts(2024, 6, 1, 22, 30, 0, 0, K::Utc), 120);
    // 22:30 UTC plus 120 minutes passes midnight, so the local date moves on to 2 June while UTC
    // stays on 1 June.
    EXPECT_EQ(clock.Now().ToIso8601(), "2024-06-02T00:30:00+02:00");
    EXPECT_EQ(clock.UtcNow().ToIso8601(), "2024-06-01T22:30:00Z");
    clock.Advance(TimeSpan::FromMinutes(90));
    EXPECT_EQ(clock.Now().ToIso8601(), "2024-06-02T02:00:00+02:00");
    // A new offset changes only how the instant is shown. After the advance UTC stands at 00:00 on
    // 2 June, so -60 minutes reads 23:00 the day before.
    clock.SetUtcOffsetMinutes(-60);
    EXPECT_EQ(clock.Now().ToIso8601(), "2024-06-01T23:00:00-01:00");
    clock.SetUtcNow(DateTime::FromParts(2024, 1, 1, 12, 0, 0, 0, K::Local, 60));  // a local time is converted
    EXPECT_EQ(clock.UtcNow().ToIso8601(), "2024-01-01T11:00:00Z");
    EXPECT_THROW(clock.SetUtcOffsetMinutes(24 * 60), std::invalid_argument);
}

TEST(WallClockTest, TheInstalledClockIsTheOneTheGameReads) {
    ManualWallClock manual;
    // The installed clock is shared by the whole process and held by pointer. The earlier one is
    // kept and put back at the end, before the local manual clock goes out of scope.
    IWallClock* previous = SetWallClock(&manual);
    EXPECT_EQ(&WallClock(), &manual);
    EXPECT_EQ(WallClock().UtcNow(), manual.UtcNow());
    // Null does not leave the game without a clock: it selects the system clock, as the cast on
    // the next line checks.
    SetWallClock(nullptr);
    EXPECT_NE(dynamic_cast<SystemWallClock*>(&WallClock()), nullptr);
    SetWallClock(previous);
}

TEST(WallClockTest, SystemClockUsesTheLocalZonesOffset) {
    const char* oldTz = std::getenv("TZ");
    // The text is copied because setenv may overwrite or free what getenv returned. Afterwards
    // oldTz serves only as a flag for whether TZ was set at all.
    const std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "XYZ-3", 1);  // POSIX zone three hours east of UTC, no summer time
    ::tzset();
    SystemWallClock clock;
    const DateTime local = clock.Now();
    const DateTime utc = clock.UtcNow();
    EXPECT_EQ(local.kind(), K::Local);
    EXPECT_EQ(local.utcOffsetMinutes(), 180);
    EXPECT_EQ(utc.kind(), K::Utc);
    // The local reading is taken first, so the difference cannot be negative while the system
    // clock runs forward. Sixty seconds tolerates a slow machine yet would expose a three-hour
    // offset left in the subtraction.
    EXPECT_LT((utc - local).ticks, 60 * TimeSpan::kTicksPerSecond);  // two readings, one instant apart
    EXPECT_GE((utc - local).ticks, 0);
    EXPECT_GE(utc.ToParts().year, 2024);
    if (oldTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace engine
