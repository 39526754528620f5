/*
 * Keeps a calendar that advances with guest time and packs it into status bytes. start() pairs a
 * wall-clock second with a guest time, and at() adds the guest seconds since then before
 * converting to local time. Without start(), both origins are zero and the count begins at the
 * epoch.
 */
#include "devices/smpc/smpc_calendar.hpp"

#include <ctime>
#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kUnavailable = "Native calendar unavailable";
constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

std::uint8_t bcd(int n) {
    // Each ten adds 6 to move into the high nibble: 59 + 5 * 6 = 89, which is 0x59. This holds for
    // 0 to 99.
    return static_cast<std::uint8_t>(n + (n / 10) * 6);
}

std::optional<CalendarTime> hostLocalTime(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &t) != 0) {
        return std::nullopt;
    }
#else
    if (localtime_r(&t, &tm) == nullptr) {
        return std::nullopt;
    }
#endif
    return CalendarTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                        tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

} // namespace

WallClock hostWallClock() {
    return {[] { return static_cast<std::int64_t>(std::time(nullptr)); }, hostLocalTime};
}

void SmpcCalendar::start(std::uint64_t guestTime) {
    startWallClock_ = clock_.now();
    startGuestTime_ = guestTime;
}

CalendarTime SmpcCalendar::at(std::uint64_t guestTime) const {
    // A guest time before the start counts as zero instead of wrapping; 2,900,000,000 ns after it
    // adds 2 seconds.
    const std::uint64_t elapsed =
        guestTime > startGuestTime_ ? (guestTime - startGuestTime_) / kNanosecondsPerSecond : 0;
    const std::optional<CalendarTime> local =
        clock_.toLocal(startWallClock_ + static_cast<std::int64_t>(elapsed));
    if (!local) {
        throw std::runtime_error(kUnavailable);
    }
    return *local;
}

std::array<std::uint8_t, 7> calendarBytes(const CalendarTime& time) {
    return {bcd(time.year / 100),
            bcd(time.year % 100),
            static_cast<std::uint8_t>(time.weekday << 4 | time.month),
            bcd(time.day),
            bcd(time.hour),
            bcd(time.minute),
            bcd(time.second)};
}

} // namespace velmora
