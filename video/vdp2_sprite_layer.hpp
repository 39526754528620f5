#pragma once

#include "video/vdp2_layer_pass.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"

#include <cstdint>
#include <span>

// The sprite layer: the VDP1 display framebuffer drawn over the layer passes with the sprite
// priorities, the sprite window byte and the sprite colour RAM offset.
namespace velmora::vdp2 {

void draw_sprite_layer(const Vdp2Registers& registers, const ScreenMode& mode,
                       std::span<const std::uint8_t> framebuffer,
                       std::span<const std::uint8_t> vdp1Registers, const Vdp2Palettes& palettes,
                       const Canvas& canvas);

} // namespace velmora::vdp2
