#include "app/snapshot_names.hpp"

namespace velmora {
namespace {

constexpr double kNearBlackAfterSeconds = 5;
constexpr double kNearBlackFraction = 0.99;

} // namespace

std::string smokeSnapshotName(std::uint64_t seconds, bool lastResultValid) {
    return "native-frame-" + std::to_string(seconds) +
           (lastResultValid ? ".bmp" : ".last-valid.bmp");
}

bool nearBlackSnapshotDue(double elapsedSeconds, double blackFraction) {
    return elapsedSeconds > kNearBlackAfterSeconds && blackFraction > kNearBlackFraction;
}

std::string nearBlackSnapshotName(std::uint64_t sequence) {
    return "native-near-black-" + std::to_string(sequence) + ".bmp";
}

} // namespace velmora
