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
    if (counterUsable_) {
        const Pair base = readPair(kFirstPairWindowTicks);
        counterUsable_ = base.paired;
        baseTick_ = base.tick;
        baseNs_ = base.ns;
    }
}

std::uint64_t CalibratedSteadyClock::steadyNow() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - origin_)
                                          .count());
}

// The counter read just before and just after a steady reading pairs with it when the two lie
// within `window` ticks: otherwise the thread was interrupted between them.
CalibratedSteadyClock::Pair CalibratedSteadyClock::readPair(std::uint64_t window) const {
    Pair pair;
    for (int attempt = 0; attempt < kPairAttempts && !pair.paired; ++attempt) {
        const std::uint64_t before = readCounter();
        pair.ns = steadyNow();
        const std::uint64_t after = readCounter();
        pair.paired = after - before <= window;
        pair.tick = before + (after - before) / 2;
    }
    return pair;
}

std::uint64_t CalibratedSteadyClock::reanchor() {
    if (!counterUsable_) {
        return keep(steadyNow());
    }
    const Pair pair = readPair(
        counting_ ? static_cast<std::uint64_t>((u128{kPairWindowNs} << kScaleBits) / scale_)
                  : kFirstPairWindowTicks);
    // Too early to measure the rate, or a core whose counter lags: the steady reading serves.
    if (!pair.paired || pair.ns - baseNs_ < kCalibrationNs || pair.tick <= baseTick_) {
        return keep(pair.ns);
    }
    const u128 scale = (u128{pair.ns - baseNs_} << kScaleBits) / (pair.tick - baseTick_);
    if (scale < kLeastScale || scale > kGreatestScale) {
        // Not a counter that keeps time: the steady clock it is, from now on.
        counterUsable_ = false;
        counting_ = false;
        return keep(pair.ns);
    }
    scale_ = static_cast<std::uint64_t>(scale);
    anchorTick_ = pair.tick;
    anchorNs_ = pair.ns;
    periodTicks_ = static_cast<std::uint64_t>((u128{kAnchorPeriodNs} << kScaleBits) / scale);
    counting_ = true;
    return keep(pair.ns);
}

} // namespace velmora
