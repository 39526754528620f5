#pragma once

#include "video/native_frame.hpp"

#include <array>
#include <cstdint>
#include <vector>

// "--replay": composes the picture of a video-state dump in the current directory.
namespace velmora {

inline constexpr const char* kReplayedFrameFile = "native-replayed-frame.bmp";

// The six dump files in view order, each of exactly its size; a missing, short or longer file
// raises runtime error "Invalid video snapshot".
std::array<std::vector<std::uint8_t>, 6> readVideoDump();

// Reads the dump, composes it without a presentation filter and saves the picture as
// "native-replayed-frame.bmp", then hands it to `frame`. Returns the exit status, 0. A picture
// not written whole raises runtime error "Cannot write native-replayed-frame.bmp" and leaves
// `frame` as it was, so that the top-level handler writes no picture of its own.
int runReplay(NativeFrame& frame);

} // namespace velmora
