#pragma once
// The wall clock: local date and time for "last online" stamps and save time stamps. Game code reads
// "now" only through IWallClock, so tests install a ManualWallClock and never see the real time.
// Game time (scaled, paused) is a different thing and lives in engine/core/time.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Whether a DateTime is a local time (with its UTC offset), a UTC time, or of unknown zone.
enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };

/// A length of time in ticks of 100 ns; the difference of two DateTimes.
struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

    int64_t ticks = 0;

    static constexpr TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
    static constexpr TimeSpan FromMinutes(double m) { return {static_cast<int64_t>(m * kTicksPerMinute)}; }
    static constexpr TimeSpan FromHours(double h) { return {static_cast<int64_t>(h * kTicksPerHour)}; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
    /// Whole hours, truncated towards zero.
    constexpr int64_t Hours() const { return ticks / kTicksPerHour; }
    /// Minutes beyond the whole hours (-59..59, same sign as the span).
    constexpr int64_t MinutesOfHour() const { return ticks / kTicksPerMinute % 60; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr TimeSpan operator-() const { return {-ticks}; }
};

/// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00:00, proleptic Gregorian.
/// For a Local time the ticks are the local wall-clock reading and the offset says how far local is
/// ahead of UTC; for Utc and Unspecified the offset is 0. The default value is the minimum date.
class DateTime {
public:
    /// Ticks of 0001-01-01 through 9999-12-31 23:59:59.9999999.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Ticks at 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    /// Offsets beyond +-14:00 do not exist on Earth.
    static constexpr int kMaxOffsetMinutes = 14 * 60;

    constexpr DateTime() = default;
    /// Throws std::invalid_argument when ticks or the offset are out of range, or an offset is given for a
    /// kind other than Local.
    DateTime(int64_t ticks, DateTimeKind kind, int utcOffsetMinutes = 0);
    /// From calendar fields; throws std::invalid_argument naming the bad field.
    static DateTime FromParts(int year, int month, int day, int hour, int minute, int second,
                              int64_t subSecondTicks, DateTimeKind kind, int utcOffsetMinutes = 0);
    /// The instant `unixTicks` (100 ns since 1970 UTC) as a UTC time.
    static DateTime FromUnixTicks(int64_t unixTicks);
    static constexpr DateTime MinValue() { return {}; }

    int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    int utcOffsetMinutes() const { return offsetMinutes_; }
    /// The instant on the UTC time line; an Unspecified time is taken as if it were UTC.
    int64_t UtcTicks() const {
        return ticks_ - static_cast<int64_t>(offsetMinutes_) * TimeSpan::kTicksPerMinute;
    }

    /// Calendar fields of the wall-clock reading.
    struct Parts {
        int year, month, day, hour, minute, second;
        int64_t subSecondTicks;  // 0..9,999,999
    };
    Parts ToParts() const;

    /// ISO 8601 extended form: yyyy-MM-ddTHH:mm:ss, up to seven digits of fractional seconds with trailing
    /// zeros dropped (and no point when they are all zero), then +hh:mm/-hh:mm for Local, Z for Utc, nothing
    /// for Unspecified.
    std::string ToIso8601() const;
    /// The inverse of ToIso8601 (1 to 7 fraction digits); nothing when the text is not exactly that form or
    /// names an impossible date.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    /// Same reading, same kind and same offset.
    bool operator==(const DateTime&) const = default;

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    int16_t offsetMinutes_ = 0;
};

/// Time between two readings. When both carry a zone (Local or Utc) the instants are compared, so a
/// change of UTC offset (summer time) in between does not count; otherwise the wall readings are.
TimeSpan operator-(const DateTime& a, const DateTime& b);
/// The same kind and offset, shifted by `span`; throws std::invalid_argument when it leaves the range.
DateTime operator+(const DateTime& a, TimeSpan span);

/// Source of the current date and time.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    /// The local time, with the UTC offset in force now.
    virtual DateTime Now() const = 0;
    virtual DateTime UtcNow() const = 0;
};

/// The operating system's clock and time zone.
class SystemWallClock final : public IWallClock {
public:
    DateTime Now() const override;
    DateTime UtcNow() const override;
};

/// A clock that says what it is told (tests, replays): a UTC instant and a local offset.
class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(DateTime utc = DateTime::FromParts(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc),
                             int utcOffsetMinutes = 0);
    DateTime Now() const override;
    DateTime UtcNow() const override { return utc_; }
    /// Any kind: a Local time is converted with its own offset, an Unspecified one is taken as UTC.
    void SetUtcNow(DateTime when);
    void SetUtcOffsetMinutes(int minutes);
    void Advance(TimeSpan span) { utc_ = utc_ + span; }

private:
    DateTime utc_;
    int offsetMinutes_;
};

/// The clock the game reads; the system clock unless one was installed.
IWallClock& WallClock();
/// Installs a clock (not owned; it must outlive its use) and returns the previous one; null restores the
/// system clock.
IWallClock* SetWallClock(IWallClock* clock);

}  // namespace engine
