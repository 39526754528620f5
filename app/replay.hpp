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

// Reads the dump, composes it without a presentation filter into `frame` and saves that as
// "native-replayed-frame.bmp". Returns the exit status, 0.
int runReplay(NativeFrame& frame);

} // namespace velmora
