#pragma once

#include "aot/m68k/operands.hpp"

#include <cstdint>

// 68000 shifts and rotates. Register counts are taken modulo 64, immediate counts are 1-8, the
// memory forms shift a word by one. Stepping bit by bit keeps every flag rule of the manual
// (ASL's overflow, ROXL/ROXR through X, counts beyond the width) in one place.
namespace velmora::aot_sound::m68k {

enum class Shift { Asl, Asr, Lsl, Lsr, Rol, Ror, Roxl, Roxr };

inline unsigned shiftCount(const Context& c, unsigned n) {
    return d(c, n) & 63;
}

template <Shift K, unsigned B>
inline std::uint32_t shiftValue(Context& c, std::uint32_t value, unsigned count) {
    constexpr bool kLeft =
        K == Shift::Asl || K == Shift::Lsl || K == Shift::Rol || K == Shift::Roxl;
    constexpr bool kThroughX = K == Shift::Roxl || K == Shift::Roxr;
    std::uint32_t v = value & kMask<B>;
    bool extend = x(c);
    bool out = false;
    bool overflow = false;
    for (unsigned i = 0; i < count; ++i) {
        if constexpr (kLeft) {
            out = negative<B>(v);
            std::uint32_t in = 0;
            if constexpr (K == Shift::Rol) {
                in = out ? 1 : 0;
            } else if constexpr (K == Shift::Roxl) {
                in = extend ? 1 : 0;
            }
            v = (v << 1 | in) & kMask<B>;
            if constexpr (K == Shift::Asl) {
                overflow |= negative<B>(v) != out;
            }
        } else {
            out = (v & 1) != 0;
            bool in = false;
            if constexpr (K == Shift::Asr) {
                in = negative<B>(v);
            } else if constexpr (K == Shift::Ror) {
                in = out;
            } else if constexpr (K == Shift::Roxr) {
                in = extend;
            }
            v = v >> 1 | (in ? kSign<B> : 0);
        }
        if constexpr (kThroughX) {
            extend = out;
        }
    }
    setFlag(c, kOffsetN, negative<B>(v));
    setFlag(c, kOffsetZ, v == 0);
    setFlag(c, kOffsetV, overflow);
    if (count == 0) {
        setFlag(c, kOffsetC, kThroughX && x(c));
    } else {
        setFlag(c, kOffsetC, out);
        if constexpr (K != Shift::Rol && K != Shift::Ror) {
            setFlag(c, kOffsetX, out);
        }
    }
    return v;
}

// Dn shifted by a count (an immediate 1-8 or shiftCount of a register).
template <Shift K, unsigned B> inline void shiftRegister(Context& c, unsigned n, unsigned count) {
    setDPart<B>(c, n, shiftValue<K, B>(c, d(c, n), count));
}

// A memory word shifted by one.
template <Shift K, class Op> inline void shiftMemory(Context& c, aot::DataBus& bus, Op op) {
    const auto l = locate<2>(c, op);
    store<2>(c, bus, l, shiftValue<K, 2>(c, load<2>(c, bus, l), 1));
}

} // namespace velmora::aot_sound::m68k
