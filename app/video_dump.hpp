#pragma once

#include "video/native_video_view.hpp"

#include <array>
#include <cstddef>

// The video-state dump: one file per view of a NativeVideoView, in view order, each holding the
// view's bytes as the session stores them. The replay mode reads the same six files.
namespace velmora {

struct VideoDumpFile {
    const char* name;
    std::size_t size;
};

inline constexpr std::array<VideoDumpFile, 6> kVideoDumpFiles{{
    {"native-display.bin", NativeVideoView::kFramebufferBytes},
    {"native-draw.bin", NativeVideoView::kFramebufferBytes},
    {"native-vdp2.bin", NativeVideoView::kVdp2VramBytes},
    {"native-cram.bin", NativeVideoView::kColorRamBytes},
    {"native-vdp1-regs.bin", NativeVideoView::kVdp1RegisterBytes},
    {"native-vdp2-regs.bin", NativeVideoView::kVdp2RegisterBytes},
}};

// Writes the six files, created or truncated, in view order.
void dumpVideo(const NativeVideoView& view);

} // namespace velmora
