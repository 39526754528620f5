/*
 * Computes 68000 arithmetic results and condition codes for operands of B bytes. The typical
 * two-operand instruction reads its source, locates its destination, then passes both values to
 * addWithFlags or subWithFlags and stores what comes back; compares keep only the flags. The
 * source is read before the destination is located because locating can step an address register
 * that both operands use. Multiply and divide take a 16-bit source and a whole data register, and
 * division goes through the checked divide routine.
 */
#pragma once

#include "aot/m68k/operands.hpp"
#include "aot/m68k/routines.hpp"

#include <cstdint>

// 68000 integer arithmetic: add, subtract, compare, negate, extend, multiply, divide.
namespace velmora::aot_sound::m68k {

// d + s + extend with the standard flags; keepZ is the ADDX rule (Z only ever cleared).
template <unsigned B>
inline std::uint32_t addWithFlags(Context& c, std::uint32_t s, std::uint32_t dv, bool extend,
                                  bool keepZ, bool setX) {
    s &= kMask<B>;
    dv &= kMask<B>;
    // The 64-bit sum keeps the carry even for B = 4: 0xFFFFFFFF + 1 is 0x100000000, so carryOut is
    // true and r is 0.
    const std::uint64_t wide = std::uint64_t{s} + dv + (extend ? 1 : 0);
    const std::uint32_t r = static_cast<std::uint32_t>(wide) & kMask<B>;
    const bool carryOut = wide > kMask<B>;
    setFlag(c, kOffsetN, negative<B>(r));
    // Under keepZ a zero part leaves Z alone. If Z is set before a multi-part addition, it ends
    // set only when every part was zero.
    if (!keepZ || r != 0) {
        setFlag(c, kOffsetZ, r == 0);
    }
    // Overflow means both operands share a sign that the result lacks: bytes 0x7F + 0x01 = 0x80
    // set V, while 0xFF + 0x01 = 0x00 carries without overflow.
    setFlag(c, kOffsetV, ((~(s ^ dv) & (s ^ r)) & kSign<B>) != 0);
    setFlag(c, kOffsetC, carryOut);
    if (setX) {
        setFlag(c, kOffsetX, carryOut);
    }
    return r;
}

// d - s - extend with the standard flags.
template <unsigned B>
inline std::uint32_t subWithFlags(Context& c, std::uint32_t s, std::uint32_t dv, bool extend,
                                  bool keepZ, bool setX) {
    s &= kMask<B>;
    dv &= kMask<B>;
    const std::uint32_t r = (dv - s - (extend ? 1 : 0)) & kMask<B>;
    // Widened so that s + 1 cannot wrap: with s = 0xFFFFFFFF, dv = 0 and extend set, r is 0 yet a
    // borrow is still reported.
    const bool borrow = std::uint64_t{s} + (extend ? 1 : 0) > dv;
    setFlag(c, kOffsetN, negative<B>(r));
    if (!keepZ || r != 0) {
        setFlag(c, kOffsetZ, r == 0);
    }
    // Overflow needs operands of different sign and a result whose sign differs from dv: byte 0x80
    // - 0x01 = 0x7F sets V.
    setFlag(c, kOffsetV, (((s ^ dv) & (r ^ dv)) & kSign<B>) != 0);
    setFlag(c, kOffsetC, borrow);
    if (setX) {
        setFlag(c, kOffsetX, borrow);
    }
    return r;
}

// ADD, ADDI, ADDQ (not to An): dst += src.
template <unsigned B, class Src, class Dst>
inline void add(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    const std::uint32_t s = read<B>(c, bus, src);
    // Sharing l between load and store keeps an (An)+ or -(An) destination from stepping twice.
    const auto l = locate<B>(c, dst);
    store<B>(c, bus, l, addWithFlags<B>(c, s, load<B>(c, bus, l), false, false, true));
}

// SUB, SUBI, SUBQ (not to An): dst -= src.
template <unsigned B, class Src, class Dst>
inline void sub(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    const std::uint32_t s = read<B>(c, bus, src);
    const auto l = locate<B>(c, dst);
    store<B>(c, bus, l, subWithFlags<B>(c, s, load<B>(c, bus, l), false, false, true));
}

// ADDX, SUBX: Dy,Dx or -(Ay),-(Ax).
template <unsigned B, class Src, class Dst>
inline void addx(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    // For byte operands -(A0),-(A0) with A0 = 0x1004, the source comes from 0x1003 and the
    // destination is 0x1002.
    const std::uint32_t s = read<B>(c, bus, src);
    const auto l = locate<B>(c, dst);
    // x(c) is evaluated before the call, so the old X goes into the sum before addWithFlags
    // replaces it.
    store<B>(c, bus, l, addWithFlags<B>(c, s, load<B>(c, bus, l), x(c), true, true));
}
template <unsigned B, class Src, class Dst>
inline void subx(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    const std::uint32_t s = read<B>(c, bus, src);
    const auto l = locate<B>(c, dst);
    store<B>(c, bus, l, subWithFlags<B>(c, s, load<B>(c, bus, l), x(c), true, true));
}

// NEG, NEGX: 0 - operand (- X).
template <unsigned B, class Op> inline void neg(Context& c, aot::DataBus& bus, Op op) {
    const auto l = locate<B>(c, op);
    // The operand goes in as s with dv = 0, so any nonzero operand borrows and sets C and X.
    // Negating byte 0x80 gives 0x80 again, with V set.
    store<B>(c, bus, l, subWithFlags<B>(c, load<B>(c, bus, l), 0, false, false, true));
}
template <unsigned B, class Op> inline void negx(Context& c, aot::DataBus& bus, Op op) {
    const auto l = locate<B>(c, op);
    // X carries the borrow from the lower part: 0x00010000 negated by words gives 0x0000 from NEG,
    // then 0xFFFF here.
    store<B>(c, bus, l, subWithFlags<B>(c, load<B>(c, bus, l), 0, x(c), true, true));
}

// ADDA, SUBA and ADDQ/SUBQ to An: all 32 bits, word sources sign-extended, no flags.
template <unsigned B, class Src>
inline void adda(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    // A word source of 0xFFFE extends to 0xFFFFFFFE, so adding it lowers An by 2.
    setA(c, n, a(c, n) + signExtend<B>(read<B>(c, bus, src)));
}
template <unsigned B, class Src>
inline void suba(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    setA(c, n, a(c, n) - signExtend<B>(read<B>(c, bus, src)));
}

// CMP, CMPI, CMPM: flags of dst - src, X unchanged.
template <unsigned B, class Src, class Dst>
inline void cmp(Context& c, aot::DataBus& bus, Src src, Dst dst) {
    const std::uint32_t s = read<B>(c, bus, src);
    // The destination is read after the source, so (A0)+,(A0)+ compares two neighbouring elements.
    subWithFlags<B>(c, s, read<B>(c, bus, dst), false, false, false);
}

// CMPA: An against the sign-extended source, as 32 bits.
template <unsigned B, class Src>
inline void cmpa(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    // The comparison is four bytes wide whatever B is: word source 0x8000 is compared as
    // 0xFFFF8000.
    subWithFlags<4>(c, signExtend<B>(read<B>(c, bus, src)), a(c, n), false, false, false);
}

// TST and CLR.
template <unsigned B, class Op> inline void tst(Context& c, aot::DataBus& bus, Op op) {
    setLogicFlags<B>(c, read<B>(c, bus, op));
}
template <unsigned B, class Op> inline void clr(Context& c, aot::DataBus& bus, Op op) {
    // write does not load the operand, so a memory destination sees one bus write and no read.
    write<B>(c, bus, op, 0);
    setLogicFlags<B>(c, 0);
}

// EXT.W and EXT.L.
inline void extWord(Context& c, unsigned n) {
    // The mask cuts the 32-bit extension back to a word: byte 0x80 gives 0xFF80.
    const std::uint32_t r = signExtend<1>(d(c, n)) & 0xFFFF;
    setDPart<2>(c, n, r);
    setLogicFlags<2>(c, r);
}
inline void extLong(Context& c, unsigned n) {
    const std::uint32_t r = signExtend<2>(d(c, n));
    setD(c, n, r);
    setLogicFlags<4>(c, r);
}

// MULU, MULS: 16 x 16 -> 32 into Dn.
template <class Src> inline void mulu(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    // The largest product, 0xFFFF * 0xFFFF = 0xFFFE0001, still fits in 32 bits.
    const std::uint32_t r = (d(c, n) & 0xFFFF) * read<2>(c, bus, src);
    setD(c, n, r);
    setLogicFlags<4>(c, r);
}
template <class Src> inline void muls(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    // The int16_t casts make each low word signed before multiplying: 0xFFFF times 2 is -2, stored
    // as 0xFFFFFFFE.
    const std::int32_t r = static_cast<std::int32_t>(static_cast<std::int16_t>(d(c, n))) *
                           static_cast<std::int16_t>(read<2>(c, bus, src));
    setD(c, n, static_cast<std::uint32_t>(r));
    setLogicFlags<4>(c, static_cast<std::uint32_t>(r));
}

// DIVU, DIVS: Dn / 16-bit source. On overflow V is set and Dn, N and Z keep their values.
inline void storeQuotient(Context& c, unsigned n, std::uint64_t quotient, std::uint64_t remainder) {
    // Remainder goes in the upper word, quotient in the lower: 100000 / 7 is 14285 (0x37CD)
    // remainder 5, giving 0x000537CD.
    setD(c, n, static_cast<std::uint32_t>((remainder & 0xFFFF) << 16 | (quotient & 0xFFFF)));
    setFlag(c, kOffsetN, (quotient & 0x8000) != 0);
    setFlag(c, kOffsetZ, quotient == 0);
    setFlag(c, kOffsetV, false);
    setFlag(c, kOffsetC, false);
}
inline void divisionOverflow(Context& c) {
    setFlag(c, kOffsetV, true);
    setFlag(c, kOffsetC, false);
}
template <class Src> inline void divu(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    const std::uint64_t dividend = d(c, n);
    const std::uint64_t divisor = read<2>(c, bus, src);
    // A zero divisor throws from this call, before Dn or any flag has changed.
    const std::uint64_t quotient = divide(dividend, divisor, 4, false, false);
    const std::uint64_t remainder = divide(dividend, divisor, 4, false, true);
    if (quotient > 0xFFFF) {
        divisionOverflow(c);
        return;
    }
    storeQuotient(c, n, quotient, remainder);
}
template <class Src> inline void divs(Context& c, aot::DataBus& bus, Src src, unsigned n) {
    const std::uint64_t dividend = d(c, n);
    // The word divisor is extended to 32 bits here; width 4 then makes divide extend both operands
    // to 64.
    const std::uint64_t divisor = signExtend<2>(read<2>(c, bus, src));
    const std::uint64_t quotient = divide(dividend, divisor, 4, true, false);
    const std::uint64_t remainder = divide(dividend, divisor, 4, true, true);
    const auto signedQuotient = static_cast<std::int64_t>(quotient);
    // Dividing 0x80000000 by -1 gives 2147483648 in 64-bit arithmetic, which this range check
    // turns into an ordinary 68000 overflow.
    if (signedQuotient < -32768 || signedQuotient > 32767) {
        divisionOverflow(c);
        return;
    }
    // The remainder takes the dividend's sign: -7 / 2 gives -3 remainder -1, stored as 0xFFFFFFFD.
    storeQuotient(c, n, quotient, remainder);
}

} // namespace velmora::aot_sound::m68k
