#pragma once

#include "aot/m68k/operands.hpp"

#include <cstdint>

// 68000 data movement: MOVE, MOVEQ, MOVEA, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, LINK, UNLK and
// MOVE USP.
namespace velmora::aot_sound::m68k {

template <unsigned B, class Src, class Dst>
inline void move(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    const std::uint32_t v = read<B>(c, bus, src);
    write<B>(c, bus, dst, v);
    setLogicFlags<B>(c, v);
}

inline void moveq(Context& c, unsigned n, std::uint32_t imm8) {
    const std::uint32_t v = signExtend<1>(imm8);
    setD(c, n, v);
    setLogicFlags<4>(c, v);
}

template <unsigned B, class Src>
inline void movea(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    setA(c, n, signExtend<B>(read<B>(c, bus, src)));
}

// MOVEM registers to -(An): the list's bit 0 is A7, bit 15 D0. Written from A7 down to D0.
template <unsigned B>
inline void movemToPreDec(Context& c, aot::DataBus& bus, std::uint32_t list, unsigned n) {
    for (unsigned bit = 0; bit < 16; ++bit) {
        if ((list >> bit & 1) != 0) {
            const std::uint32_t at = a(c, n) - B;
            bus.write(at, B, reg(c, 15 - bit) & kMask<B>);
            setA(c, n, at);
        }
    }
}

// MOVEM registers to a control address: D0 up to A7 at ascending addresses.
template <unsigned B, class Op>
inline void movemToMemory(Context& c, aot::DataBus& bus, std::uint32_t list, Op op) {
    std::uint32_t at = controlAddress(c, op);
    for (unsigned r = 0; r < 16; ++r) {
        if ((list >> r & 1) != 0) {
            bus.write(at, B, reg(c, r) & kMask<B>);
            at += B;
        }
    }
}

// MOVEM from (An)+: D0 up to A7, words sign-extended to the whole register.
template <unsigned B>
inline void movemFromPostInc(Context& c, aot::DataBus& bus, std::uint32_t list, unsigned n) {
    for (unsigned r = 0; r < 16; ++r) {
        if ((list >> r & 1) != 0) {
            const std::uint32_t at = a(c, n);
            setReg(c, r, signExtend<B>(static_cast<std::uint32_t>(bus.read(at, B))));
            setA(c, n, at + B);
        }
    }
}

// MOVEM from a control address.
template <unsigned B, class Op>
inline void movemFromMemory(Context& c, aot::DataBus& bus, std::uint32_t list, Op op) {
    std::uint32_t at = controlAddress(c, op);
    for (unsigned r = 0; r < 16; ++r) {
        if ((list >> r & 1) != 0) {
            setReg(c, r, signExtend<B>(static_cast<std::uint32_t>(bus.read(at, B))));
            at += B;
        }
    }
}

// MOVEP: Dn's bytes, most significant first, at every second address from d16(An).
template <unsigned B>
inline void movepToMemory(Context& c, aot::DataBus& bus, unsigned dn, unsigned an,
                          std::uint32_t displacement) {
    const std::uint32_t base = a(c, an) + displacement;
    const std::uint32_t v = d(c, dn);
    for (unsigned i = 0; i < B; ++i) {
        bus.write(base + 2 * i, 1, (v >> 8 * (B - 1 - i)) & 0xFF);
    }
}
template <unsigned B>
inline void movepFromMemory(Context& c, aot::DataBus& bus, unsigned dn, unsigned an,
                            std::uint32_t displacement) {
    const std::uint32_t base = a(c, an) + displacement;
    std::uint32_t v = 0;
    for (unsigned i = 0; i < B; ++i) {
        v = v << 8 | static_cast<std::uint32_t>(bus.read(base + 2 * i, 1) & 0xFF);
    }
    setDPart<B>(c, dn, v);
}

template <class Op> inline void lea(Context& c, Op op, unsigned n) {
    setA(c, n, controlAddress(c, op));
}

inline void push32(Context& c, aot::DataBus& bus, std::uint32_t value) {
    const std::uint32_t sp = a(c, 7) - 4;
    bus.write(sp, 4, value);
    setA(c, 7, sp);
}

template <class Op> inline void pea(Context& c, aot::DataBus& bus, Op op) {
    push32(c, bus, controlAddress(c, op));
}

// EXG: registers 0-15 as in an index word.
inline void exg(Context& c, unsigned rx, unsigned ry) {
    const std::uint32_t t = reg(c, rx);
    setReg(c, rx, reg(c, ry));
    setReg(c, ry, t);
}

inline void swap(Context& c, unsigned n) {
    const std::uint32_t v = d(c, n);
    const std::uint32_t r = v << 16 | v >> 16;
    setD(c, n, r);
    setLogicFlags<4>(c, r);
}

// LINK An,#d: push An, An = A7, A7 += d.
inline void link(Context& c, aot::DataBus& bus, unsigned n, std::uint32_t displacement) {
    setA(c, 7, a(c, 7) - 4);
    bus.write(a(c, 7), 4, a(c, n));
    setA(c, n, a(c, 7));
    setA(c, 7, a(c, 7) + displacement);
}

// UNLK An: A7 = An, then An is popped.
inline void unlk(Context& c, aot::DataBus& bus, unsigned n) {
    const std::uint32_t frame = a(c, n);
    const auto saved = static_cast<std::uint32_t>(bus.read(frame, 4));
    setA(c, 7, frame + 4);
    setA(c, n, saved);
}

inline void moveToUsp(Context& c, unsigned n) {
    storeBe32(c.registers + kOffsetUsp, a(c, n));
}
inline void moveFromUsp(Context& c, unsigned n) {
    setA(c, n, loadBe32(c.registers + kOffsetUsp));
}

} // namespace velmora::aot_sound::m68k
