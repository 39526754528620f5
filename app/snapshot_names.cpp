/*
 * Decides when picture snapshots are due and builds their file names.
 */
#include "app/snapshot_names.hpp"

namespace velmora {
namespace {

constexpr double kNearBlackAfterSeconds = 5;
constexpr double kNearBlackFraction = 0.99;
constexpr double kSnapshotPeriodSeconds = 5;

} // namespace

std::string smokeSnapshotName(std::uint64_t seconds, bool lastResultValid) {
    return "native-frame-" + std::to_string(seconds) +
           (lastResultValid ? ".bmp" : ".last-valid.bmp");
}

std::optional<std::uint64_t> smokeSnapshotDue(double elapsedSeconds, std::int32_t& lastPeriod) {
    // Truncation gives the period: 12.4 s is period 2, returned as second 10. A lastPeriod of -1
    // makes second 0 due at once, while 0 waits until 5 s.
    const auto period = static_cast<std::int32_t>(elapsedSeconds / kSnapshotPeriodSeconds);
    if (period <= lastPeriod) {
        return std::nullopt;
    }
    lastPeriod = period;
    return static_cast<std::uint64_t>(period) * static_cast<std::uint64_t>(kSnapshotPeriodSeconds);
}

bool nearBlackSnapshotDue(double elapsedSeconds, double blackFraction) {
    // Both limits are exclusive: a fraction of exactly 0.99 is not enough.
    return elapsedSeconds > kNearBlackAfterSeconds && blackFraction > kNearBlackFraction;
}

std::string nearBlackSnapshotName(std::uint64_t sequence) {
    return "native-near-black-" + std::to_string(sequence) + ".bmp";
}

} // namespace velmora
