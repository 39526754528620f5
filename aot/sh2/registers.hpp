/*
 * Reads and writes the SH-2 registers held as bytes in the Context. General registers go by number
 * and the system registers by offset, both as whole big-endian words, while T, S, Q and M are
 * reached as single bits inside SR's own bytes. The flags have no second copy, so setSr replaces
 * them all and sr sees a preceding setT at once.
 */
#pragma once

#include "aot/big_endian.hpp"
#include "aot/context.hpp"

#include <cstdint>

// Register access for the SH-2 templates: the register area is big-endian, values are host order.
namespace velmora::aot::sh2 {

// Bit positions in the whole 32-bit SR value; the accessors for Q and M shift their masks down by
// 8 to fit one byte.
inline constexpr std::uint32_t kSrT = 1u << 0;
inline constexpr std::uint32_t kSrS = 1u << 1;
inline constexpr std::uint32_t kSrQ = 1u << 8;
inline constexpr std::uint32_t kSrM = 1u << 9;

// R0 starts at byte 0 and R15 at byte 60; n is not checked, so it must be 0-15.
inline std::uint32_t r(const Context& c, unsigned n) {
    return loadBe32(c.registers + 4 * n);
}
inline void setR(Context& c, unsigned n, std::uint32_t v) {
    storeBe32(c.registers + 4 * n, v);
}

// SR, GBR, VBR, MACH, MACL, PR and the PC copy by their ABI offset.
template <std::uint32_t Offset> std::uint32_t field(const Context& c) {
    return loadBe32(c.registers + Offset);
}
template <std::uint32_t Offset> void setField(Context& c, std::uint32_t v) {
    storeBe32(c.registers + Offset, v);
}

inline std::uint32_t sr(const Context& c) {
    return field<kOffsetSr>(c);
}
inline void setSr(Context& c, std::uint32_t v) {
    setField<kOffsetSr>(c, v);
}
inline std::uint32_t gbr(const Context& c) {
    return field<kOffsetGbr>(c);
}
inline std::uint32_t vbr(const Context& c) {
    return field<kOffsetVbr>(c);
}
inline std::uint32_t mach(const Context& c) {
    return field<kOffsetMach>(c);
}
inline void setMach(Context& c, std::uint32_t v) {
    setField<kOffsetMach>(c, v);
}
inline std::uint32_t macl(const Context& c) {
    return field<kOffsetMacl>(c);
}
inline void setMacl(Context& c, std::uint32_t v) {
    setField<kOffsetMacl>(c, v);
}
inline std::uint32_t pr(const Context& c) {
    return field<kOffsetPr>(c);
}
inline void setPr(Context& c, std::uint32_t v) {
    setField<kOffsetPr>(c, v);
}
inline void setPcCopy(Context& c, std::uint32_t v) {
    setField<kOffsetPc>(c, v);
}

// T and S live in SR's lowest byte, Q and M in the byte above it; a flag update rewrites only
// its own byte.
inline bool t(const Context& c) {
    // In big-endian order the byte at offset 3 holds bits 0-7 and the one at offset 2 holds bits
    // 8-15.
    return (c.registers[kOffsetSr + 3] & kSrT) != 0;
}
inline void setT(Context& c, bool value) {
    c.registers[kOffsetSr + 3] =
        static_cast<std::uint8_t>((c.registers[kOffsetSr + 3] & ~kSrT) | (value ? kSrT : 0));
}
inline bool s(const Context& c) {
    return (c.registers[kOffsetSr + 3] & kSrS) != 0;
}
inline bool q(const Context& c) {
    return (c.registers[kOffsetSr + 2] & (kSrQ >> 8)) != 0;
}
inline bool m(const Context& c) {
    return (c.registers[kOffsetSr + 2] & (kSrM >> 8)) != 0;
}
// Replaces both bits and keeps the other six: with Q true and M false, 0xF3 becomes 0xF1.
inline void setQM(Context& c, bool qValue, bool mValue) {
    const std::uint32_t qm = (kSrQ | kSrM) >> 8;
    c.registers[kOffsetSr + 2] = static_cast<std::uint8_t>(
        (c.registers[kOffsetSr + 2] & ~qm) | (qValue ? kSrQ >> 8 : 0) | (mValue ? kSrM >> 8 : 0));
}
// M is read back and passed through unchanged, since a DIV1 step updates Q but still needs M for
// the next step.
inline void setQ(Context& c, bool value) {
    setQM(c, value, m(c));
}

// Bits 8-31 of the input are ignored, so callers need not mask: 0x80 and 0x1280 both give
// 0xFFFFFF80.
inline std::uint32_t signExtend8(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)));
}
inline std::uint32_t signExtend16(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v)));
}
inline bool msb(std::uint32_t v) {
    return (v >> 31) != 0;
}

} // namespace velmora::aot::sh2
