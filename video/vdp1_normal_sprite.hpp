#pragma once

#include "video/vdp1_command_list.hpp"

#include <cstdint>
#include <span>

namespace velmora {

// Draws the normal sprite (command code 0) of the table at `address`: the character unscaled with
// its top-left corner at vertex A. `eightBit` is TVMR bit 0; `fbcr` the FBCR low byte. Returns the
// points it walked: every texel of the character.
std::uint64_t draw_vdp1_normal_sprite(std::span<const std::uint8_t> vram, std::uint32_t address,
                                      const CommandListState& state,
                                      std::span<std::uint8_t> framebuffer, bool eightBit,
                                      std::uint8_t fbcr);

} // namespace velmora
