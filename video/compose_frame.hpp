/*
 * Composes a video state into a caller's reusable frame or a new one.
 */
#pragma once

#include "video/native_frame.hpp"
#include "video/native_video_view.hpp"

namespace velmora {
void compose_native_frame_into(const NativeVideoView& view, NativeFrame& frame);
NativeFrame compose_native_frame(const NativeVideoView& view);
} // namespace velmora
