/*
 * Applies a bitwise operation to operands of B bytes, stores the result and sets the flags from
 * it. The destination is located once, and that location serves both the load and the store.
 */
#pragma once

#include "aot/m68k/operands.hpp"

#include <cstdint>

// 68000 logical operations: AND, OR, EOR (with their immediate forms) and NOT.
namespace velmora::aot_sound::m68k {

enum class Logic { And, Or, Eor };

template <Logic L> inline std::uint32_t combine(std::uint32_t s, std::uint32_t dv) {
    if constexpr (L == Logic::And) {
        return s & dv;
    } else if constexpr (L == Logic::Or) {
        return s | dv;
    } else {
        // Any Logic value other than And and Or lands here, including one added later.
        return s ^ dv;
    }
}

template <Logic L, unsigned B, class Src, class Dst>
inline void logic(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    // Reading the source first completes its address step before the destination is located.
    const std::uint32_t s = read<B>(c, bus, src);
    const auto l = locate<B>(c, dst);
    const std::uint32_t r = combine<L>(s, load<B>(c, bus, l));
    store<B>(c, bus, l, r);
    setLogicFlags<B>(c, r);
}

template <unsigned B, class Op> inline void logicalNot(Context& c, aot::DataBus& bus, Op op) {
    const auto l = locate<B>(c, op);
    // Inverting also sets the bits above the operand, so the mask keeps them out of the flags:
    // byte 0x0F becomes 0xFFFFFFF0, then 0xF0.
    const std::uint32_t r = ~load<B>(c, bus, l) & kMask<B>;
    store<B>(c, bus, l, r);
    setLogicFlags<B>(c, r);
}

} // namespace velmora::aot_sound::m68k
