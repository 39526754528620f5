/*
 * Builds the colour tables that layer fetches read. The Vdp2Palettes constructor expands colour
 * RAM once according to its mode, then gives every layer except the back screen its own copy with
 * that layer's offset applied. The tables are a snapshot, so later changes to colour RAM or the
 * offset registers need a new object.
 */
#include "video/vdp2_palette.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kCoar = 0x114; // COAG, COAB, then COBR, COBG, COBB follow
constexpr std::uint32_t kOffsetBOffset = 6;

constexpr std::uint32_t kRgb555Entries = 1024;

// Nine-bit two's complement: bit 8 weighs -256, so 0x1F0 gives 240 - 256 = -16.
int signed_nine_bits(std::uint16_t value) {
    return static_cast<int>(value & 0xFF) - static_cast<int>(value & 0x100);
}

ColorOffset read_color_offset(const Vdp2Registers& registers, bool offsetB) {
    const std::uint32_t base = kCoar + (offsetB ? kOffsetBOffset : 0);
    return {signed_nine_bits(registers[base]), signed_nine_bits(registers[base + 2]),
            signed_nine_bits(registers[base + 4])};
}

std::vector<std::uint32_t> base_palette(std::uint32_t mode, const Vdp2Memory& memory) {
    std::vector<std::uint32_t> palette(kPaletteEntries);
    for (std::uint32_t i = 0; i < kPaletteEntries; ++i) {
        switch (mode) {
        case 1:
            palette[i] = expand_rgb555(memory.colorRam16(2 * i));
            break;
        case 2: {
            // A colour takes four bytes here, with blue, green and red in bytes 1 to 3; byte 0 is
            // skipped. Entry 1025 repeats entry 1 at byte 4.
            const std::uint32_t at = 4 * (i & (kRgb555Entries - 1));
            palette[i] = (std::uint32_t{memory.colorRam8(at + 3)} << 16) |
                         (std::uint32_t{memory.colorRam8(at + 2)} << 8) | memory.colorRam8(at + 1);
            break;
        }
        default: // 0, and 3 whose colours are never shown
            palette[i] = expand_rgb555(memory.colorRam16(2 * (i & (kRgb555Entries - 1))));
            break;
        }
    }
    return palette;
}

} // namespace

std::uint32_t apply_color_offset(std::uint32_t color, const ColorOffset& offset) {
    const auto channel = [](std::uint32_t value, int add) {
        // The sum saturates instead of wrapping, so 0xF8 with an offset of 16 stays at 255 and
        // does not spill into the next channel.
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(value) + add, 0, 255));
    };
    return (channel((color >> 16) & 0xFF, offset.red) << 16) |
           (channel((color >> 8) & 0xFF, offset.green) << 8) | channel(color & 0xFF, offset.blue);
}

Vdp2Palettes::Vdp2Palettes(const Vdp2Registers& registers, const Vdp2Memory& memory) {
    const std::uint32_t mode = color_ram_mode(registers);
    const std::vector<std::uint32_t> base = base_palette(mode, memory);
    const std::uint16_t enable = registers[kClofen];
    const std::uint16_t select = registers[kClofsl];
    for (unsigned bit = 0; bit < kOffsetBitCount; ++bit) {
        LayerColors& colors = colors_[bit];
        colors.offsetEnabled = ((enable >> bit) & 1) != 0;
        colors.offset = read_color_offset(registers, ((select >> bit) & 1) != 0);
        // Mode 3 is only flagged here, so composing succeeds as long as no pixel needs a palette;
        // fetch_pixel raises the error on the first one that does.
        colors.paletteRefused = mode == kReservedColorRamMode;
        colors.palette = nullptr;
        if (bit == kOffsetBitBackScreen) {
            continue; // the back screen never reads colour RAM
        }
        std::vector<std::uint32_t>& palette = palettes_[bit];
        palette = base;
        if (colors.offsetEnabled) {
            for (std::uint32_t& entry : palette) {
                entry = apply_color_offset(entry, colors.offset);
            }
        }
        // The pointer stays valid because the vector is not resized after this and the object
        // cannot be copied.
        colors.palette = palette.data();
    }
}

void raise_reserved_color_ram_mode() {
    throw std::runtime_error("Reserved VDP2 color RAM mode");
}

} // namespace velmora::vdp2
