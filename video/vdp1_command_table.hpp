/*
 * Turns the bytes of a VDP1 command table into words and names the masks and codes needed to
 * interpret them. readCommandTable fills a CommandTable, whose methods cut out the packed parts.
 * Coordinates stay raw words, because vertices need signed11 while the clipping and
 * local-coordinate commands read them differently.
 */
#pragma once

#include "aot/big_endian.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

// The 32-byte VDP1 command table in VDP1 VRAM and the bit fields of its words.
namespace velmora::vdp1 {

inline constexpr std::size_t kVramBytes = 0x80000;
// Serves as a wrap-around mask because the VRAM size is a power of two.
inline constexpr std::uint32_t kVramMask = 0x7FFFF;
inline constexpr std::uint32_t kTableBytes = 32;
inline constexpr std::uint32_t kLastTableAddress = kVramBytes - kTableBytes;

// CMDCTRL
inline constexpr std::uint16_t kCtrlEnd = 0x8000;
inline constexpr std::uint16_t kCtrlSkip = 0x4000;
inline constexpr std::uint16_t kCtrlFlipVertical = 0x0020;
inline constexpr std::uint16_t kCtrlFlipHorizontal = 0x0010;

// Values of ctrl bits 13-12; the skip and end flags lie just above them.
inline constexpr unsigned kJumpNext = 0;
inline constexpr unsigned kJumpAssign = 1;
inline constexpr unsigned kJumpCall = 2;
inline constexpr unsigned kJumpReturn = 3;

inline constexpr unsigned kCodeNormalSprite = 0x0;
inline constexpr unsigned kCodeScaledSprite = 0x1;
inline constexpr unsigned kCodeDistortedSprite = 0x2;
inline constexpr unsigned kCodePolygon = 0x4;
inline constexpr unsigned kCodePolyline = 0x5;
inline constexpr unsigned kCodeLine = 0x6;
inline constexpr unsigned kCodeUserClip = 0x8;
inline constexpr unsigned kCodeSystemClip = 0x9;
inline constexpr unsigned kCodeLocalCoordinates = 0xA;

// The fields follow the order of the words in VRAM, and readCommandTable fills them by position,
// so the two must change together. The last word, at 0x1E, is not read.
struct CommandTable {
    std::uint16_t ctrl;
    std::uint16_t link;
    std::uint16_t pmod;
    std::uint16_t colr;
    std::uint16_t srca;
    std::uint16_t size;
    std::uint16_t xa, ya, xb, yb, xc, yc, xd, yd;
    std::uint16_t grda;

    unsigned code() const { return ctrl & 0xF; }
    unsigned jumpMode() const { return (ctrl >> 12) & 3; }
    unsigned zoomPoint() const { return (ctrl >> 8) & 0xF; }
    // Links count units of 8 bytes: link 4 is address 32, the second table.
    std::uint32_t linkAddress() const { return (std::uint32_t{link} * 8) & kVramMask; }
    std::uint32_t characterAddress() const { return std::uint32_t{srca} * 8; }
    // Width is stored in units of 8 pixels, height in lines: size 0x0210 is 16 x 16.
    std::uint32_t characterWidth() const { return ((size >> 8) & 0x3F) * 8u; }
    std::uint32_t characterHeight() const { return size & 0xFFu; }
};

// Reads the table at a byte address; a table reaching past VRAM is refused.
inline CommandTable readCommandTable(std::span<const std::uint8_t> vram, std::uint32_t address) {
    if (std::uint64_t{address} + kTableBytes > vram.size()) {
        throw std::out_of_range("VDP1 command outside VRAM");
    }
    const std::uint8_t* p = vram.data() + address;
    auto word = [p](unsigned offset) { return loadBe16(p + offset); };
    return CommandTable{word(0x00), word(0x02), word(0x04), word(0x06), word(0x08),
                        word(0x0A), word(0x0C), word(0x0E), word(0x10), word(0x12),
                        word(0x14), word(0x16), word(0x18), word(0x1A), word(0x1C)};
}

// Vertex words carry an 11-bit two's-complement coordinate; the bits above are ignored.
inline std::int32_t signed11(std::uint16_t word) {
    // Flipping the sign bit and subtracting its weight extends the sign: 0x7FF gives 0x3FF - 0x400
    // = -1, and 0x3FF gives 0x7FF - 0x400 = 1023.
    return static_cast<std::int32_t>((word & 0x7FFu) ^ 0x400u) - 0x400;
}

} // namespace velmora::vdp1
