#pragma once

#include "video/vdp2_memory.hpp"
#include "video/vdp2_registers.hpp"

#include <array>
#include <cstdint>
#include <vector>

// Colour RAM palettes and the colour offset. The offset is folded into one palette per layer once
// per composition, so the per-pixel path is a single table read.
namespace velmora::vdp2 {

inline constexpr std::uint32_t kPaletteEntries = 2048;
// Modes 0, 2 and 3 repeat their 1024 entries in the upper half, so masking every index with
// 0x7FF picks the same colour as the mode's own 0x3FF mask.
inline constexpr std::uint32_t kPaletteIndexMask = kPaletteEntries - 1;

// Bits of CLOFEN/CLOFSL, one per layer.
inline constexpr unsigned kOffsetBitNbg0 = 0; // NBG1..NBG3 follow
inline constexpr unsigned kOffsetBitRbg0 = 4;
inline constexpr unsigned kOffsetBitBackScreen = 5;
inline constexpr unsigned kOffsetBitSprite = 6;
inline constexpr unsigned kOffsetBitCount = 7;

// RGB555 (red in bits 4-0) to 0x00RRGGBB; bit 15 is ignored.
inline std::uint32_t expand_rgb555(std::uint16_t word) {
    const auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen(word & 0x1F) << 16) | (widen((word >> 5) & 0x1F) << 8) |
           widen((word >> 10) & 0x1F);
}

// One colour offset, each component in -256..255.
struct ColorOffset {
    int red;
    int green;
    int blue;
};

std::uint32_t apply_color_offset(std::uint32_t color, const ColorOffset& offset);

// How one layer turns codes and direct colours into output colours.
struct LayerColors {
    const std::uint32_t* palette; // the layer's offset palette; null for the back screen
    bool offsetEnabled;
    ColorOffset offset;
    bool paletteRefused; // CRMD 3: every palette lookup is refused

    std::uint32_t lookup(std::uint32_t index) const { return palette[index & kPaletteIndexMask]; }

    std::uint32_t direct(std::uint32_t color) const {
        return offsetEnabled ? apply_color_offset(color, offset) : color;
    }
};

class Vdp2Palettes {
public:
    Vdp2Palettes(const Vdp2Registers& registers, const Vdp2Memory& memory);
    Vdp2Palettes(const Vdp2Palettes&) = delete; // colors_ points into palettes_
    Vdp2Palettes& operator=(const Vdp2Palettes&) = delete;

    // The colours of the layer with this CLOFEN/CLOFSL bit.
    const LayerColors& colors(unsigned offsetBit) const { return colors_[offsetBit]; }

private:
    std::array<std::vector<std::uint32_t>, kOffsetBitCount> palettes_;
    std::array<LayerColors, kOffsetBitCount> colors_;
};

// The message of every palette lookup made while CRMD is 3.
[[noreturn]] void raise_reserved_color_ram_mode();

} // namespace velmora::vdp2
