#pragma once

#include <array>
#include <cstdint>

// The VDP1 register file as the session stores it: 32 bytes, big-endian words.
namespace velmora::vdp1_registers {

inline constexpr std::uint32_t kTvmr = 0x00;
inline constexpr std::uint32_t kFbcr = 0x02;
inline constexpr std::uint32_t kPtmr = 0x04;
inline constexpr std::uint32_t kEwdr = 0x06;
inline constexpr std::uint32_t kEwlr = 0x08;
inline constexpr std::uint32_t kEwrr = 0x0A;

// TVMR: bit 0 8-bit framebuffer, bits 2-1 rotation modes, bit 3 VBE (erase at a change).
inline constexpr std::uint16_t kTvmrEightBit = 0x01;
inline constexpr std::uint16_t kTvmrRotation = 0x06;
inline constexpr std::uint16_t kTvmrVbe = 0x08;

// FBCR: bits 1-0 the change mode, bits 3-2 DIE and DIL.
inline constexpr std::uint16_t kFbcrModeMask = 0x03;
inline constexpr std::uint16_t kFbcrInterlaceMask = 0x0C;
inline constexpr std::uint16_t kFbcrDilWithoutDie = 0x04;

// PTMR low byte: 1 starts a list at once, 2 at every frame change.
inline constexpr std::uint8_t kPlotAtWrite = 1;
inline constexpr std::uint8_t kPlotAtFrameChange = 2;

// EDSR: bit 1 the current list has ended, bit 0 the previous frame's list had.
inline constexpr std::uint16_t kEdsrCurrentEnded = 0x02;
inline constexpr std::uint16_t kEdsrPreviousEnded = 0x01;

inline std::uint16_t word(const std::array<std::uint8_t, 32>& file, std::uint32_t offset) {
    return static_cast<std::uint16_t>(file[offset] << 8 | file[offset + 1]);
}

} // namespace velmora::vdp1_registers
