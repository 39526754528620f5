#pragma once

#include "aot/big_endian.hpp"
#include "aot/context.hpp"

#include <cstdint>

// Register and flag access for the 68000 templates. Registers are big-endian words in the
// register area; values here are host order. Operand sizes are template arguments in bytes
// (1, 2 or 4).
namespace velmora::aot_sound::m68k {

template <unsigned B>
inline constexpr std::uint32_t kMask = B == 4 ? 0xFFFFFFFFu : (1u << 8 * B) - 1;
template <unsigned B> inline constexpr std::uint32_t kSign = 1u << (8 * B - 1);

inline std::uint32_t d(const Context& c, unsigned n) {
    return loadBe32(c.registers + kOffsetD0 + 4 * n);
}
inline void setD(Context& c, unsigned n, std::uint32_t v) {
    storeBe32(c.registers + kOffsetD0 + 4 * n, v);
}
inline std::uint32_t a(const Context& c, unsigned n) {
    return loadBe32(c.registers + kOffsetA0 + 4 * n);
}
inline void setA(Context& c, unsigned n, std::uint32_t v) {
    storeBe32(c.registers + kOffsetA0 + 4 * n, v);
}

// Register number 0-15 as in a MOVEM list or an index word: D0-D7, then A0-A7.
inline std::uint32_t reg(const Context& c, unsigned r) {
    return r < 8 ? d(c, r) : a(c, r - 8);
}
inline void setReg(Context& c, unsigned r, std::uint32_t v) {
    if (r < 8) {
        setD(c, r, v);
    } else {
        setA(c, r - 8, v);
    }
}

// A byte or word write to Dn keeps the bytes above the operand.
template <unsigned B> inline void setDPart(Context& c, unsigned n, std::uint32_t v) {
    setD(c, n, (d(c, n) & ~kMask<B>) | (v & kMask<B>));
}

template <unsigned B> inline std::uint32_t signExtend(std::uint32_t v) {
    if constexpr (B == 1) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)));
    } else if constexpr (B == 2) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v)));
    } else {
        return v;
    }
}

template <unsigned B> inline bool negative(std::uint32_t v) {
    return (v & kSign<B>) != 0;
}

// The condition-code bytes, each 0 or 1.
inline std::uint8_t flag(const Context& c, std::uint32_t offset) {
    return c.registers[offset];
}
inline void setFlag(Context& c, std::uint32_t offset, bool v) {
    c.registers[offset] = v ? 1 : 0;
}
inline bool x(const Context& c) {
    return flag(c, kOffsetX) != 0;
}
inline bool n(const Context& c) {
    return flag(c, kOffsetN) != 0;
}
inline bool z(const Context& c) {
    return flag(c, kOffsetZ) != 0;
}
inline bool v(const Context& c) {
    return flag(c, kOffsetV) != 0;
}
inline bool carry(const Context& c) {
    return flag(c, kOffsetC) != 0;
}

// N and Z from a result, V = C = 0: the logical and move flags. X is left alone.
template <unsigned B> inline void setLogicFlags(Context& c, std::uint32_t result) {
    setFlag(c, kOffsetN, negative<B>(result));
    setFlag(c, kOffsetZ, (result & kMask<B>) == 0);
    setFlag(c, kOffsetV, false);
    setFlag(c, kOffsetC, false);
}

} // namespace velmora::aot_sound::m68k
