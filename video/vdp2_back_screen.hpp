#pragma once

#include "video/vdp2_layer_pass.hpp"
#include "video/vdp2_memory.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"

// The back screen: one RGB555 colour for the whole picture or one per row, from a VRAM table. It
// has no priority and no window; it shows wherever no layer or sprite pixel is written.
namespace velmora::vdp2 {

void draw_back_screen(const Vdp2Registers& registers, const Vdp2Memory& memory,
                      const Vdp2Palettes& palettes, const Canvas& canvas);

} // namespace velmora::vdp2
