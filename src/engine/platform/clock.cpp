/*
 * Converts between tick counts, calendar fields and ISO 8601 text, and supplies the current time
 * from the system or from a clock set by hand. Calendar work goes through day counts relative to
 * 1970, which kEpochDays shifts to the count from year 1 that ticks use. Parsing ends in
 * FromParts, and FromParts in the constructor; both throw on values out of range, and the parser
 * turns that into an empty result. WallClock and SetWallClock share one pointer that selects the
 * clock in use.
 */
#include "engine/platform/clock.h"

#include <time.h>

#include <cstdio>
#include <stdexcept>

namespace engine {
namespace {
constexpr int64_t kTicksPerDay = 24 * TimeSpan::kTicksPerHour;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / kTicksPerDay;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Starting years in March puts the leap day last, so it shifts no other month. For 1970-01-01:
    // y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. For z = 0: era = 4, doe = 135080,
// yoe = (135080 - 92 + 3 - 0) / 365 = 369, doy = 306 and mp = 10, which gives day 1, month 1 and
// year 369 + 1600 + 1 = 1970.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 lands on the right year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Reads exactly `n` decimal digits at text[pos].
bool Digits(std::string_view text, size_t pos, size_t n, int64_t& out) {
    if (pos + n > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

IWallClock* g_installed = nullptr;
}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind, int utcOffsetMinutes) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > kMaxTicks)
        throw std::invalid_argument("DateTime ticks out of range: " + std::to_string(ticks));
    if (utcOffsetMinutes != 0 && kind != DateTimeKind::Local)
        throw std::invalid_argument("only a Local DateTime has a UTC offset");
    if (utcOffsetMinutes < -kMaxOffsetMinutes || utcOffsetMinutes > kMaxOffsetMinutes)
        throw std::invalid_argument("UTC offset out of range: " + std::to_string(utcOffsetMinutes) +
                                    " minutes");
    offsetMinutes_ = static_cast<int16_t>(utcOffsetMinutes);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int64_t subSecondTicks, DateTimeKind kind, int utcOffsetMinutes) {
    auto bad = [](const char* field, int64_t v) {
        throw std::invalid_argument(std::string("DateTime ") + field + " out of range: " + std::to_string(v));
    };
    if (year < 1 || year > 9999) bad("year", year);
    if (month < 1 || month > 12) bad("month", month);
    // Must follow the month check, as DaysInMonth uses the month as a table index.
    if (day < 1 || day > DaysInMonth(year, month)) bad("day", day);
    if (hour < 0 || hour > 23) bad("hour", hour);
    if (minute < 0 || minute > 59) bad("minute", minute);
    if (second < 0 || second > 59) bad("second", second);
    if (subSecondTicks < 0 || subSecondTicks >= TimeSpan::kTicksPerSecond) bad("fraction", subSecondTicks);
    const int64_t days = DaysFromCivil(year, month, day) + kEpochDays;
    const int64_t ticks = days * kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                          minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                          subSecondTicks;
    return DateTime(ticks, kind, utcOffsetMinutes);
}

DateTime DateTime::FromUnixTicks(int64_t unixTicks) {
    return DateTime(unixTicks + kUnixEpochTicks, DateTimeKind::Utc);
}

DateTime::Parts DateTime::ToParts() const {
    Parts p{};
    const int64_t days = ticks_ / kTicksPerDay;
    int64_t rest = ticks_ % kTicksPerDay;
    CivilFromDays(days - kEpochDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(rest / TimeSpan::kTicksPerHour);
    rest %= TimeSpan::kTicksPerHour;
    p.minute = static_cast<int>(rest / TimeSpan::kTicksPerMinute);
    rest %= TimeSpan::kTicksPerMinute;
    p.second = static_cast<int>(rest / TimeSpan::kTicksPerSecond);
    p.subSecondTicks = rest % TimeSpan::kTicksPerSecond;
    return p;
}

std::string DateTime::ToIso8601() const {
    const Parts p = ToParts();
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                          p.minute, p.second);
    std::string out(buf, static_cast<size_t>(n));
    if (p.subSecondTicks != 0) {
        // Seven places make the last digit one tick: 50 ticks print as .0000050 and end up as
        // .000005. The fraction is non-zero here, so the trimming loop stops at a digit before it
        // reaches the point.
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(p.subSecondTicks));
        std::string fraction(buf);
        while (fraction.back() == '0') fraction.pop_back();
        out += fraction;
    }
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        // The sign is printed apart from the magnitude, so that -90 becomes -01:30.
        const int off = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes_ < 0 ? '-' : '+', off / 60, off % 60);
        out += buf;
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    int64_t year, month, day, hour, minute, second;
    // Digits checks its own bounds, but the separators are read directly, so the length test has
    // to come before the first of them.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
        text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return std::nullopt;
    size_t pos = 19;
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++digits > 7) return std::nullopt;
            fraction = fraction * 10 + (text[pos] - '0');
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales the fraction to ticks: .5 is read as 5 with one digit and becomes 5,000,000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        kind = DateTimeKind::Utc;
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int64_t oh, om;
        // Digits vouches for the characters up to pos + 2 only, so the colon needs its own bounds
        // check.
        if (!Digits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !Digits(text, pos + 4, 2, om) || om > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: -05:30 gives (5 * 60 + 30) * -1 = -330.
        offset = static_cast<int>(oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
        if (offset < -kMaxOffsetMinutes || offset > kMaxOffsetMinutes) return std::nullopt;
        kind = DateTimeKind::Local;
        pos += 6;
    }
    if (pos != text.size()) return std::nullopt;
    // Well-formed digits can still name an impossible time, such as 2023-02-29 or hour 24;
    // FromParts refuses these by throwing.
    try {
        return FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                         static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second), fraction,
                         kind, offset);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

TimeSpan operator-(const DateTime& a, const DateTime& b) {
    const bool zoned = a.kind() != DateTimeKind::Unspecified && b.kind() != DateTimeKind::Unspecified;
    // 12:00 at +02:00 minus 10:00 Utc is zero, while minus an Unspecified 10:00 it is two hours.
    return zoned ? TimeSpan{a.UtcTicks() - b.UtcTicks()} : TimeSpan{a.ticks() - b.ticks()};
}

DateTime operator+(const DateTime& a, TimeSpan span) {
    // The offset is carried over as it is, so a shift across a summer time change keeps the old
    // one.
    return DateTime(a.ticks() + span.ticks, a.kind(), a.utcOffsetMinutes());
}

DateTime SystemWallClock::UtcNow() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return DateTime::FromUnixTicks(static_cast<int64_t>(ts.tv_sec) * TimeSpan::kTicksPerSecond +
                                   ts.tv_nsec / 100);
}

DateTime SystemWallClock::Now() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    // Offsets of the past that are not whole minutes (local mean time) are cut to minutes.
    const int offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    const int64_t utcTicks = DateTime::kUnixEpochTicks +
                             static_cast<int64_t>(ts.tv_sec) * TimeSpan::kTicksPerSecond + ts.tv_nsec / 100;
    // The reading is built with the same cut offset that is stored, so UtcTicks() gives back the
    // instant read from the system.
    return DateTime(utcTicks + offsetMinutes * TimeSpan::kTicksPerMinute, DateTimeKind::Local, offsetMinutes);
}

ManualWallClock::ManualWallClock(DateTime utc, int utcOffsetMinutes) : offsetMinutes_(0) {
    SetUtcNow(utc);
    SetUtcOffsetMinutes(utcOffsetMinutes);
}

DateTime ManualWallClock::Now() const {
    return DateTime(utc_.ticks() + offsetMinutes_ * TimeSpan::kTicksPerMinute, DateTimeKind::Local,
                    offsetMinutes_);
}

void ManualWallClock::SetUtcNow(DateTime when) {
    // Normalises to Utc: 12:00 at +02:00 is stored as 10:00. Throws when the converted instant
    // falls outside the DateTime range.
    utc_ = DateTime(when.UtcTicks(), DateTimeKind::Utc);
}

void ManualWallClock::SetUtcOffsetMinutes(int minutes) {
    // Checked before the assignment, so a refused value leaves the old offset in force.
    if (minutes < -DateTime::kMaxOffsetMinutes || minutes > DateTime::kMaxOffsetMinutes)
        throw std::invalid_argument("UTC offset out of range: " + std::to_string(minutes) + " minutes");
    offsetMinutes_ = minutes;
}

IWallClock& WallClock() {
    static SystemWallClock system;
    return g_installed ? *g_installed : system;
}

IWallClock* SetWallClock(IWallClock* clock) {
    // Never null: with nothing installed this is the system clock's address, which can be passed
    // back later to restore it.
    IWallClock* previous = &WallClock();
    g_installed = clock;
    return previous;
}

}  // namespace engine
