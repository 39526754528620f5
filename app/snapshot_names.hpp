#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The picture snapshots the UI thread saves during a run.
namespace velmora {

// "native-frame-<seconds>.bmp" every 5 s of a smoke run, or "native-frame-<seconds>.last-valid.bmp"
// when the newest composition result carried an error.
std::string smokeSnapshotName(std::uint64_t seconds, bool lastResultValid);
// The seconds of the smoke snapshot due at elapsedSeconds: 5 k once the run has entered a 5 s
// period k beyond lastPeriod, which then becomes k; nothing otherwise.
std::optional<std::uint64_t> smokeSnapshotDue(double elapsedSeconds, std::int32_t& lastPeriod);

// After a video row: a picture that is nearly all black more than 5 s into the run is saved as
// "native-near-black-<sequence>.bmp".
bool nearBlackSnapshotDue(double elapsedSeconds, double blackFraction);
std::string nearBlackSnapshotName(std::uint64_t sequence);

} // namespace velmora
