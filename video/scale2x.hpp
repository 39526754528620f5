#pragma once

#include "video/native_frame.hpp"

namespace velmora {

// Doubles the source in both directions with the Scale2x rule. The target's pixel storage is
// resized, never released, so a recycled target is reused; the source may be the target itself. On
// a source outside 1..4096 in either direction, or whose pixel count is not width x height, raises
// "Invalid source for pixel scaling" and leaves the target unchanged.
void scale2x(const NativeFrame& source, NativeFrame& target);

// The same rule one pixel at a time: the edges of the vector version, and its reference.
void scale2x_scalar(const NativeFrame& source, NativeFrame& target);

} // namespace velmora
