#include "sound/native_scsp.hpp"
#include "sound/sample_clock.hpp"

#include <algorithm>

namespace velmora {
namespace {

using namespace scsp;

constexpr std::uint64_t kOverflowCount = 255; // the timer overflows on reaching 255, not 256

// The first guest time of `periods` whole audio periods after `startNs` (the inverse of
// audioPeriodsIn, which rounds down).
std::uint64_t timeOfPeriods(std::uint64_t startNs, std::uint64_t periods) {
    using u128 = unsigned __int128;
    constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
    return startNs + static_cast<std::uint64_t>(
                         (u128{periods} * kNsPerSecond + audioSampleRate - 1) / audioSampleRate);
}

} // namespace

void NativeScsp::pollFully(std::uint64_t nowNs) {
    renderUntil(nowNs);
    stepTimers(nowNs);
    polledNs = nowNs;
    dueNs = nextChangeNs();
}

std::uint64_t NativeScsp::nextChangeNs() const {
    std::uint64_t due = timeOfPeriods(clockOrigin, renderedFrames + 1);
    for (const Timer& timer : timers) {
        if (timer.running) {
            const std::uint64_t elapsed = polledNs > timer.startNs ? polledNs - timer.startNs : 0;
            const std::uint64_t steps = audioPeriodsIn(elapsed) / timer.divisor + 1;
            due = std::min(due, timeOfPeriods(timer.startNs, steps * timer.divisor));
        }
    }
    return due;
}

// Each running timer counts up at 44,100 / divisor steps per second of guest time from its
// written count; at 255 it stops and raises its pending bits. Only timer A reaches MCIPD.
void NativeScsp::stepTimers(std::uint64_t nowNs) {
    for (std::uint32_t i = 0; i < timers.size(); ++i) {
        Timer& timer = timers[i];
        if (!timer.running) {
            continue;
        }
        const std::uint64_t elapsed = nowNs > timer.startNs ? nowNs - timer.startNs : 0;
        const std::uint64_t count = audioPeriodsIn(elapsed) / timer.divisor + timer.startValue;
        std::uint16_t& reg = word(kTimerA + 2 * i);
        reg = static_cast<std::uint16_t>((reg & 0xFF00u) | std::min(count, kOverflowCount));
        if (count >= kOverflowCount) {
            timer.running = false;
            timer.overflowed = true;
            word(kScipd) |= kTimerAPending << i;
            if (i == 0) {
                word(kMcipd) |= kTimerAPending;
            }
        }
    }
}

// Bits 10-8 of the timer register are the divisor's exponent, bits 7-0 the starting count; a
// count of 0xFF leaves the timer stopped.
void NativeScsp::restartTimer(std::uint32_t index, std::uint16_t value, std::uint64_t nowNs) {
    dueNs = 0;
    Timer& timer = timers[index];
    timer.startNs = nowNs;
    timer.startValue = value & 0xFFu;
    timer.divisor = 1u << ((value >> 8) & 7u);
    timer.running = timer.startValue != 0xFFu;
    timer.overflowed = false;
}

} // namespace velmora
