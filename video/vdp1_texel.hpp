#pragma once

#include "aot/big_endian.hpp"
#include "video/vdp1_command_table.hpp"

#include <cstdint>

// Character texels of the six colour modes: the raw texel value, its end code and transparency,
// and the colour it stands for.
namespace velmora::vdp1 {

inline constexpr unsigned kModeBank16 = 0;
inline constexpr unsigned kModeLookup16 = 1;
inline constexpr unsigned kModeBank64 = 2;
inline constexpr unsigned kModeBank128 = 3;
inline constexpr unsigned kModeBank256 = 4;
inline constexpr unsigned kModeRgb = 5;

inline bool isReservedColourMode(unsigned mode) {
    return mode > kModeRgb;
}

inline std::uint16_t endCode(unsigned mode) {
    if (mode <= kModeLookup16) {
        return 0xF;
    }
    return mode == kModeRgb ? 0x7FFF : 0xFF;
}

// Zero in the palette modes, bit 15 clear in RGB mode.
inline bool isTransparent(unsigned mode, std::uint16_t raw) {
    return mode == kModeRgb ? (raw & 0x8000) == 0 : raw == 0;
}

struct Texel {
    std::uint16_t raw;
    std::uint16_t colour;
};

// Texel `index` of the character at byte `base`; addresses wrap inside VRAM.
inline Texel fetchTexel(const std::uint8_t* vram, unsigned mode, std::uint32_t base,
                        std::uint32_t index, std::uint16_t colr) {
    switch (mode) {
    case kModeBank16:
    case kModeLookup16: {
        const std::uint8_t pair = vram[(base + index / 2) & kVramMask];
        const auto raw = static_cast<std::uint16_t>((index & 1) ? pair & 0xF : pair >> 4);
        if (mode == kModeBank16) {
            return {raw, static_cast<std::uint16_t>((colr & 0xFFF0) | raw)};
        }
        return {raw, loadBe16(vram + ((std::uint32_t{colr} * 8 + raw * 2u) & (kVramMask & ~1u)))};
    }
    case kModeBank64:
    case kModeBank128:
    case kModeBank256: {
        const std::uint16_t raw = vram[(base + index) & kVramMask];
        const std::uint16_t low = mode == kModeBank64 ? 0x3F : mode == kModeBank128 ? 0x7F : 0xFF;
        return {raw, static_cast<std::uint16_t>((colr & ~low) | (raw & low))};
    }
    default: {
        const std::uint16_t raw = loadBe16(vram + ((base + index * 2) & (kVramMask & ~1u)));
        return {raw, raw};
    }
    }
}

} // namespace velmora::vdp1
