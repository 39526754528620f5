/*
 * Byte offsets that the tests hand to VideoState::reg with a 16-bit value, so neighbouring
 * registers lie two bytes apart. Where registers form a regular bank, only the first may be named
 * and tests add an even offset to reach the others.
 */
#pragma once

#include <cstdint>

// VDP2 register offsets from the board's register map, for tests that set registers by hand.
namespace velmora::test::vdp2reg {

inline constexpr std::uint32_t TVMD = 0x00;
inline constexpr std::uint32_t RAMCTL = 0x0E;
inline constexpr std::uint32_t BGON = 0x20;
inline constexpr std::uint32_t CHCTLA = 0x28;
inline constexpr std::uint32_t CHCTLB = 0x2A;
inline constexpr std::uint32_t BMPNA = 0x2C;
inline constexpr std::uint32_t BMPNB = 0x2E;
inline constexpr std::uint32_t PNCN0 = 0x30;
inline constexpr std::uint32_t PNCR = 0x38;
inline constexpr std::uint32_t PLSZ = 0x3A;
inline constexpr std::uint32_t MPOFN = 0x3C;
inline constexpr std::uint32_t MPOFR = 0x3E;
inline constexpr std::uint32_t MPABN0 = 0x40;
inline constexpr std::uint32_t MPCDN0 = 0x42;
// Sixteen registers for parameter A run up to MPABRB, so a loop over offsets 0 to 0x1E from here
// fills A alone.
inline constexpr std::uint32_t MPABRA = 0x50;
inline constexpr std::uint32_t MPABRB = 0x60;
inline constexpr std::uint32_t SCXIN0 = 0x70;
inline constexpr std::uint32_t SCYIN0 = 0x74;
inline constexpr std::uint32_t ZMXIN0 = 0x78;
inline constexpr std::uint32_t ZMXDN0 = 0x7A;
inline constexpr std::uint32_t ZMYIN0 = 0x7C;
inline constexpr std::uint32_t SCXN2 = 0x90;
inline constexpr std::uint32_t SCRCTL = 0x9A;
inline constexpr std::uint32_t LSTA0U = 0xA0;
inline constexpr std::uint32_t LSTA0L = 0xA2;
inline constexpr std::uint32_t BKTAU = 0xAC;
inline constexpr std::uint32_t BKTAL = 0xAE;
inline constexpr std::uint32_t RPMD = 0xB0;
inline constexpr std::uint32_t RPRCTL = 0xB2;
inline constexpr std::uint32_t KTCTL = 0xB4;
inline constexpr std::uint32_t KTAOF = 0xB6;
inline constexpr std::uint32_t OVPNRA = 0xB8;
inline constexpr std::uint32_t OVPNRB = 0xBA;
// Supplies the bits above RPTAL's sixteen. The joined value counts 16-bit words: 0 here with
// 0x8000 in RPTAL puts the table at byte 0x10000.
inline constexpr std::uint32_t RPTAU = 0xBC;
inline constexpr std::uint32_t RPTAL = 0xBE;
inline constexpr std::uint32_t WPSX0 = 0xC0;
inline constexpr std::uint32_t WPSY0 = 0xC2;
// The unit depends on the screen mode: 8 ends the window at x 4 under TVMD 0x8000, but 10 ends it
// at x 10 under 0x80D3.
inline constexpr std::uint32_t WPEX0 = 0xC4;
inline constexpr std::uint32_t WPEY0 = 0xC6;
inline constexpr std::uint32_t WPSX1 = 0xC8;
inline constexpr std::uint32_t WPSY1 = 0xCA;
inline constexpr std::uint32_t WPEX1 = 0xCC;
inline constexpr std::uint32_t WPEY1 = 0xCE;
inline constexpr std::uint32_t WCTLA = 0xD0;
inline constexpr std::uint32_t WCTLB = 0xD2;
// RBG0 uses the low byte and sprites the high byte. In each, bit 1 enables window 0 and bit 0
// selects visible inside instead of outside.
inline constexpr std::uint32_t WCTLC = 0xD4;
inline constexpr std::uint32_t SPCTL = 0xE0;
inline constexpr std::uint32_t CRAOFA = 0xE4;
inline constexpr std::uint32_t CRAOFB = 0xE6;
// Two sprite groups share a register, the even one in the low byte: group 5 is the high byte at
// 0xF4.
inline constexpr std::uint32_t PRISA = 0xF0;
inline constexpr std::uint32_t PRINA = 0xF8;
inline constexpr std::uint32_t PRINB = 0xFA;
inline constexpr std::uint32_t PRIR = 0xFC;
inline constexpr std::uint32_t CLOFEN = 0x110;
inline constexpr std::uint32_t CLOFSL = 0x112;
// A nine-bit two's complement amount: 0x1F0 is -16, which turns red 0xFF into 0xEF.
inline constexpr std::uint32_t COAR = 0x114;
inline constexpr std::uint32_t COAG = 0x116;
inline constexpr std::uint32_t COAB = 0x118;
inline constexpr std::uint32_t COBR = 0x11A;
inline constexpr std::uint32_t COBG = 0x11C;
inline constexpr std::uint32_t COBB = 0x11E;

} // namespace velmora::test::vdp2reg
