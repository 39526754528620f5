#pragma once

#include "aot/big_endian.hpp"

#include <cstddef>
#include <cstdint>

// Layout of the VDP1 draw framebuffer: 256 rows of 1024 bytes, holding 512 big-endian 16-bit
// pixels or 1024 8-bit pixels; with double interlace the 512 lines of a frame share the rows, one
// field at a time.
namespace velmora::vdp1 {

inline constexpr std::size_t kFramebufferBytes = 0x40000;
inline constexpr std::uint32_t kRowBytes = 1024;
inline constexpr std::uint8_t kFbcrDoubleInterlace = 0x08; // DIE
inline constexpr std::uint8_t kFbcrField = 0x04;           // DIL

struct FramebufferGeometry {
    bool eightBit;
    bool doubleInterlace;
    std::int32_t field;  // DIL: the parity of the lines drawn with double interlace
    std::int32_t width;  // pixels per row
    std::int32_t height; // lines

    static FramebufferGeometry of(bool eightBit, std::uint8_t fbcr) {
        const bool die = (fbcr & kFbcrDoubleInterlace) != 0;
        return FramebufferGeometry{eightBit, die, (fbcr & kFbcrField) ? 1 : 0,
                                   eightBit ? 1024 : 512, die ? 512 : 256};
    }

    bool lineInField(std::int32_t y) const { return !doubleInterlace || (y & 1) == field; }

    std::uint32_t offset(std::int32_t x, std::int32_t y) const {
        const auto row = static_cast<std::uint32_t>(doubleInterlace ? y / 2 : y);
        return row * kRowBytes + static_cast<std::uint32_t>(x) * (eightBit ? 1u : 2u);
    }

    std::uint16_t read(const std::uint8_t* framebuffer, std::uint32_t offset) const {
        return eightBit ? framebuffer[offset] : loadBe16(framebuffer + offset);
    }

    // MON sets bit 15 of 16-bit pixels; an 8-bit framebuffer takes the low byte only.
    void write(std::uint8_t* framebuffer, std::uint32_t offset, std::uint16_t value,
               bool msbOn) const {
        if (eightBit) {
            framebuffer[offset] = static_cast<std::uint8_t>(value);
        } else {
            storeBe16(framebuffer + offset,
                      msbOn ? static_cast<std::uint16_t>(value | 0x8000) : value);
        }
    }
};

} // namespace velmora::vdp1
