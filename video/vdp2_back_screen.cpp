/*
 * Fills each canvas row with one colour, read from a VRAM table that two registers locate and
 * passed through the back screen's palette settings.
 */
#include "video/vdp2_back_screen.hpp"

#include <algorithm>

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kBktau = 0xAC;
constexpr std::uint32_t kBktal = 0xAE;

constexpr std::uint16_t kBackScreenPerLine = 0x8000;
constexpr std::uint32_t kBackScreenAddressMask = 0x7FFFE;

} // namespace

void draw_back_screen(const Vdp2Registers& registers, const Vdp2Memory& memory,
                      const Vdp2Palettes& palettes, const Canvas& canvas) {
    const std::uint16_t upper = registers[kBktau];
    // The low bits of the upper register become address bits 17 to 19: upper 1 and lower 0x10 give
    // 0x20020.
    const std::uint32_t table = ((upper & 7u) << 17) | (std::uint32_t{registers[kBktal]} << 1);
    const LayerColors& colors = palettes.colors(kOffsetBitBackScreen);
    for (std::uint32_t row = 0; row < canvas.height; ++row) {
        // Masked after the row is added, so a per-line table wraps and addresses stay even.
        const std::uint32_t address =
            (table + ((upper & kBackScreenPerLine) ? 2 * row : 0)) & kBackScreenAddressMask;
        const std::uint32_t color = colors.direct(expand_rgb555(memory.vram16(address)));
        std::uint32_t* pixels = canvas.pixels + std::size_t{row} * canvas.width;
        std::fill(pixels, pixels + canvas.width, color);
    }
}

} // namespace velmora::vdp2
