#include "session/calibrated_steady_clock.hpp"

#include <cstdint>
#include <gtest/gtest.h>

// The session's default host clock against the steady clock it stands for.
namespace velmora {
namespace {

// Far above what the clock allows itself (a microsecond or two), far below what a fault shows:
// a counter scaled wrongly drifts by milliseconds within the run.
constexpr std::uint64_t kToleranceNs = 200'000;
constexpr std::uint64_t kRunNs = 30'000'000; // past the first calibration and many re-anchors

TEST(CalibratedSteadyClock, NeverDecreasesAndStaysWithTheSteadyClock) {
    CalibratedSteadyClock clock;
    std::uint64_t previous = 0;
    std::uint64_t readings = 0;
    for (;;) {
        const std::uint64_t before = clock.steadyNow();
        const std::uint64_t now = clock.now();
        const std::uint64_t after = clock.steadyNow();
        ASSERT_GE(now, previous);
        ASSERT_GE(now + kToleranceNs, before) << "reading " << readings;
        ASSERT_LE(now, after + kToleranceNs) << "reading " << readings;
        previous = now;
        ++readings;
        if (before > kRunNs) {
            break;
        }
    }
}

} // namespace
} // namespace velmora
