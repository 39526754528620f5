#pragma once

#include "video/native_frame.hpp"

namespace velmora {

// The Direct3D presenter's input: 1..4096 pixels each way, exactly width x height pixels and a
// filter of 0..2 (nearest, bilinear, Scale2x); anything else raises "Invalid GPU presentation
// input".
void check_gpu_presentation_input(const NativeFrame& frame, int filter);

// The GDI presenter's input: a width and height that are not negative as signed 32-bit values
// and exactly width x height pixels. A frame of width or height 0 with no pixels is usable (it
// paints black).
bool gdi_frame_usable(const NativeFrame& frame);

} // namespace velmora
