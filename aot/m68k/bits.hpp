#pragma once

#include "aot/m68k/operands.hpp"

#include <cstdint>

// 68000 single-bit operations and the byte-setting forms Scc and TAS. A bit number addresses a
// data register modulo 32 and a memory byte modulo 8.
namespace velmora::aot_sound::m68k {

enum class Bit { Test, Change, Clear, Set };

template <Bit K> inline std::uint32_t changeBit(std::uint32_t v, std::uint32_t mask) {
    if constexpr (K == Bit::Change) {
        return v ^ mask;
    } else if constexpr (K == Bit::Clear) {
        return v & ~mask;
    } else {
        return v | mask;
    }
}

template <Bit K> inline void bitOperation(Context& c, aot::DataBus&, std::uint32_t bit, Dn op) {
    const std::uint32_t mask = 1u << (bit & 31);
    const std::uint32_t v = d(c, op.n);
    setFlag(c, kOffsetZ, (v & mask) == 0);
    if constexpr (K != Bit::Test) {
        setD(c, op.n, changeBit<K>(v, mask));
    }
}

template <Bit K, class Op>
inline void bitOperation(Context& c, aot::DataBus& bus, std::uint32_t bit, Op op) {
    const std::uint32_t mask = 1u << (bit & 7);
    const auto l = locate<1>(c, op);
    const std::uint32_t v = load<1>(c, bus, l);
    setFlag(c, kOffsetZ, (v & mask) == 0);
    if constexpr (K != Bit::Test) {
        store<1>(c, bus, l, changeBit<K>(v, mask));
    }
}

// Scc: 0xFF when the condition holds, else 0x00; the operand is not read.
template <class Op> inline void scc(Context& c, aot::DataBus& bus, bool condition, Op op) {
    write<1>(c, bus, op, condition ? 0xFF : 0x00);
}

// TAS: flags from the byte, then bit 7 set.
template <class Op> inline void tas(Context& c, aot::DataBus& bus, Op op) {
    const auto l = locate<1>(c, op);
    const std::uint32_t v = load<1>(c, bus, l);
    setLogicFlags<1>(c, v);
    store<1>(c, bus, l, v | 0x80);
}

} // namespace velmora::aot_sound::m68k
