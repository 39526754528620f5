#pragma once

#include <cstdint>

// The two VDP2 memories that layer fetches read. Every read goes through these accessors, which
// wrap each byte address into the memory: plane bases, table addresses and line-scroll entries are
// computed from register fields that can point past the end (a plane base reaches 0xFF800, the
// rotation parameter table 0xFFFFE), and the chip itself only decodes the low address bits.
namespace velmora::vdp2 {

struct Vdp2Memory {
    static constexpr std::uint32_t kVramMask = 0x7FFFF;   // 512 KiB
    static constexpr std::uint32_t kColorRamMask = 0xFFF; // 4 KiB

    const std::uint8_t* vram;     // 0x80000 bytes
    const std::uint8_t* colorRam; // 0x1000 bytes

    std::uint8_t vram8(std::uint32_t address) const { return vram[address & kVramMask]; }

    std::uint16_t vram16(std::uint32_t address) const {
        return static_cast<std::uint16_t>((vram8(address) << 8) | vram8(address + 1));
    }

    std::uint32_t vram32(std::uint32_t address) const {
        return (std::uint32_t{vram16(address)} << 16) | vram16(address + 2);
    }

    std::uint8_t colorRam8(std::uint32_t address) const {
        return colorRam[address & kColorRamMask];
    }

    std::uint16_t colorRam16(std::uint32_t address) const {
        return static_cast<std::uint16_t>((colorRam8(address) << 8) | colorRam8(address + 1));
    }

    std::uint32_t colorRam32(std::uint32_t address) const {
        return (std::uint32_t{colorRam16(address)} << 16) | colorRam16(address + 2);
    }
};

} // namespace velmora::vdp2
