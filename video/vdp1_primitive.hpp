#pragma once

#include "video/vdp1_command_list.hpp"

#include <cstdint>
#include <span>

namespace velmora {

// The draw callback of the VDP1 command list: draws the sprite, polygon, polyline or line of the
// table at `address`. `eightBit` is TVMR bit 0; `fbcr` the FBCR low byte. Returns the points it
// walked (each row or line tried counts one more), the measure of its host work.
std::uint64_t draw_vdp1_primitive(std::span<const std::uint8_t> vram, std::uint32_t address,
                                  const CommandListState& state,
                                  std::span<std::uint8_t> framebuffer, bool eightBit,
                                  std::uint8_t fbcr);

} // namespace velmora
