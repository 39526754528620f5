#pragma once

#include "video/vdp1_draw_mode.hpp"

#include <algorithm>
#include <cstdint>

// Gouraud shading and the colour-calculation modes of VDP1 drawing, on 15-bit RGB words
// (red bits 4-0, green 9-5, blue 14-10).
namespace velmora::vdp1 {

inline constexpr std::uint16_t kMsb = 0x8000;
inline constexpr std::uint16_t kHalfMask = 0x3DEF; // each channel halved, no carries between them

// Adds the offsets to each channel, clamped to 0..31; bit 15 stays as it was.
inline std::uint16_t applyGouraud(std::uint16_t colour, std::int32_t r, std::int32_t g,
                                  std::int32_t b) {
    auto channel = [colour](unsigned shift, std::int32_t offset) {
        const std::int32_t value = static_cast<std::int32_t>((colour >> shift) & 0x1F) + offset;
        return static_cast<std::uint16_t>(std::clamp(value, 0, 31) << shift);
    };
    return static_cast<std::uint16_t>((colour & kMsb) | channel(0, r) | channel(5, g) |
                                      channel(10, b));
}

// The word to write for colour `k` over framebuffer pixel `f`; false when nothing is drawn (a
// shadow over a pixel without bit 15). An 8-bit framebuffer pixel never has bit 15.
inline bool calculateColour(unsigned calculation, std::uint16_t k, std::uint16_t f,
                            std::uint16_t& result) {
    switch (calculation) {
    case kCalcShadow:
        if (!(f & kMsb)) {
            return false;
        }
        result = static_cast<std::uint16_t>(((f >> 1) & kHalfMask) | kMsb);
        return true;
    case kCalcHalfLuminance:
        result = static_cast<std::uint16_t>(((k >> 1) & kHalfMask) | kMsb);
        return true;
    case kCalcHalfTransparency:
        if (f & kMsb) {
            auto half = [k, f](unsigned shift) {
                return static_cast<std::uint16_t>(
                    ((((k >> shift) & 0x1F) + ((f >> shift) & 0x1F)) / 2) << shift);
            };
            result = static_cast<std::uint16_t>(half(0) | half(5) | half(10) | kMsb);
        } else {
            result = k;
        }
        return true;
    default:
        result = k;
        return true;
    }
}

} // namespace velmora::vdp1
