#include "session/calibrated_steady_clock.hpp"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace velmora {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kCalibrationNs = 1'000'000; // the first rate is measured over 1 ms
constexpr std::uint64_t kAnchorPeriodNs = 1'000'000;
// A counter reading and a steady reading pair up only when the two counter readings around the
// steady one lie this close together (before the rate is known: ticks of a 4 GHz counter).
constexpr std::uint64_t kPairWindowNs = 2'000;
constexpr std::uint64_t kFirstPairWindowTicks = 8'000;
constexpr int kPairAttempts = 3;
// Counters from 10 MHz to 10 GHz.
constexpr u128 kLeastScale = (u128{1} << 32) / 10;
constexpr u128 kGreatestScale = u128{100} << 32;

// The counter runs at one rate in every power state and on every core of the processor.
bool invariantCounter() {
#if defined(__x86_64__)
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    constexpr unsigned kPowerManagementLeaf = 0x80000007;
    constexpr unsigned kInvariantCounterBit = 1u << 8;
    if (__get_cpuid(0x80000000, &eax, &ebx, &ecx, &edx) == 0 || eax < kPowerManagementLeaf) {
        return false;
    }
    __get_cpuid(kPowerManagementLeaf, &eax, &ebx, &ecx, &edx);
    return (edx & kInvariantCounterBit) != 0;
#else
    return false;
#endif
}

} // namespace

CalibratedSteadyClock::CalibratedSteadyClock()
    : origin_(std::chrono::steady_clock::now()), counterUsable_(invariantCounter()) {
    baseTick_ = readCounter();
}

std::uint64_t CalibratedSteadyClock::steadyNow() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - origin_)
                                          .count());
}

std::uint64_t CalibratedSteadyClock::reanchor() {
    std::uint64_t ns = 0;
    if (!counterUsable_) {
        ns = steadyNow();
    }
    const std::uint64_t window =
        counting_ ? static_cast<std::uint64_t>((u128{kPairWindowNs} << kScaleBits) / scale_)
                  : kFirstPairWindowTicks;
    for (int attempt = 0; counterUsable_ && attempt < kPairAttempts; ++attempt) {
        const std::uint64_t before = readCounter();
        ns = steadyNow();
        const std::uint64_t after = readCounter();
        if (after - before > window) {
            continue; // interrupted between the readings: they do not pair
        }
        if (ns < kCalibrationNs || before <= baseTick_) {
            break; // too early to measure, or a core whose counter lags: the steady reading
        }
        const std::uint64_t tick = before + (after - before) / 2;
        const u128 scale = (u128{ns - baseNs_} << kScaleBits) / (tick - baseTick_);
        if (scale < kLeastScale || scale > kGreatestScale) {
            // Not a counter that keeps time: the steady clock it is, from now on.
            counterUsable_ = false;
            counting_ = false;
            break;
        }
        scale_ = static_cast<std::uint64_t>(scale);
        anchorTick_ = tick;
        anchorNs_ = ns;
        periodTicks_ = static_cast<std::uint64_t>((u128{kAnchorPeriodNs} << kScaleBits) / scale);
        counting_ = true;
        break;
    }
    last_ = ns > last_ ? ns : last_;
    return last_;
}

} // namespace velmora
