#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velmora {

// A broken-down local time: month 1-12, weekday 0 = Sunday.
struct CalendarTime {
    int year;
    int month;
    int day;
    int weekday;
    int hour;
    int minute;
    int second;
};

// Where the system manager's calendar comes from: the wall clock in whole seconds since the
// epoch and its conversion to local time (empty when the conversion fails).
struct WallClock {
    std::function<std::int64_t()> now;
    std::function<std::optional<CalendarTime>(std::int64_t)> toLocal;
};

// The host's clock and local time zone.
WallClock hostWallClock();

// The calendar follows guest time from the wall-clock time taken when it was started.
class SmpcCalendar {
public:
    explicit SmpcCalendar(WallClock clock = hostWallClock()) : clock_(std::move(clock)) {}

    // Takes the wall-clock time that `guestTime` stands for.
    void start(std::uint64_t guestTime);

    // Raises "Native calendar unavailable" when the local time cannot be had.
    CalendarTime at(std::uint64_t guestTime) const;

    std::int64_t startWallClock() const { return startWallClock_; }
    std::uint64_t startGuestTime() const { return startGuestTime_; }

private:
    WallClock clock_;
    std::int64_t startWallClock_ = 0;
    std::uint64_t startGuestTime_ = 0;
};

// OREG1-OREG7 of a status block: century and year in BCD, weekday << 4 | month, then day, hour,
// minute and second in BCD.
std::array<std::uint8_t, 7> calendarBytes(const CalendarTime& time);

} // namespace velmora
