#pragma once

#include "video/vdp1_command_list.hpp"
#include "video/vdp1_command_table.hpp"
#include "video/vdp1_draw_mode.hpp"
#include "video/vdp1_framebuffer.hpp"

#include <cstdint>
#include <span>

// The segment plotter: every line and every span of the VDP1 primitives other than the normal
// sprite is one segment walked from vertex to vertex.
namespace velmora::vdp1 {

// A corner or a segment end: framebuffer position, Gouraud offsets (-16..15) and texel position.
// Positions come from 16-bit local coordinates plus 11-bit vertices, well inside the range of
// the exact walk (vdp1_step.hpp).
struct Vertex {
    std::int32_t x, y;
    std::int32_t r, g, b;
    std::int32_t u, v;
};

// What one command fixes for all of its segments.
struct SegmentContext {
    std::span<const std::uint8_t> vram;  // kVramBytes
    std::span<std::uint8_t> framebuffer; // kFramebufferBytes
    CommandListState state;
    FramebufferGeometry geometry;
    DrawMode mode;
    std::int32_t rightLimit;  // the smaller of systemClipX and the framebuffer width - 1
    std::int32_t bottomLimit; // the smaller of systemClipY and the last line
    bool textured;
    std::uint16_t colr;
    bool flipHorizontal;
    bool flipVertical;
    std::int32_t characterWidth;
    std::int32_t characterHeight;
    std::uint32_t characterBase;
};

// The context of `table`; the views must have been checked to hold kVramBytes and
// kFramebufferBytes.
SegmentContext makeSegmentContext(std::span<const std::uint8_t> vram, const CommandTable& table,
                                  const CommandListState& state,
                                  std::span<std::uint8_t> framebuffer, bool eightBit,
                                  std::uint8_t fbcr);

// Walks max(|dx|, |dy|) + 1 points from `start` to `end` and draws them. Returns the points it
// walked: those inside the clip window, and those before it when end codes are counted.
std::uint64_t plotSegment(const Vertex& start, const Vertex& end, const SegmentContext& context);

} // namespace velmora::vdp1
