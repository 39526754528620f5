#pragma once

#include "aot/sh2/registers.hpp"

// SH-2 arithmetic and comparison templates: unsigned 32-bit, modulo 2^32, unless signed.
namespace velmora::aot::sh2 {

inline std::int32_t sgn(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

// ADD Rm,Rn
inline void add(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, n) + r(c, m));
}

// ADD #imm,Rn
inline void addImm(Context& c, unsigned n, std::uint32_t imm) {
    setR(c, n, r(c, n) + signExtend8(imm));
}

// ADDC Rm,Rn: T is the carry out of Rn + Rm + T.
inline void addc(Context& c, unsigned m, unsigned n) {
    const std::uint32_t old = r(c, n);
    const std::uint32_t sum = old + r(c, m);
    const std::uint32_t result = sum + (t(c) ? 1 : 0);
    setR(c, n, result);
    setT(c, sum < old || result < sum);
}

// ADDV Rm,Rn: T is the signed overflow.
inline void addv(Context& c, unsigned m, unsigned n) {
    const std::uint32_t a = r(c, n);
    const std::uint32_t b = r(c, m);
    const std::uint32_t result = a + b;
    setR(c, n, result);
    setT(c, msb(a) == msb(b) && msb(result) != msb(a));
}

// SUB Rm,Rn
inline void sub(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, n) - r(c, m));
}

// SUBC Rm,Rn: T is the borrow of Rn - Rm - T.
inline void subc(Context& c, unsigned m, unsigned n) {
    const std::uint32_t old = r(c, n);
    const std::uint32_t difference = old - r(c, m);
    const std::uint32_t result = difference - (t(c) ? 1 : 0);
    setR(c, n, result);
    setT(c, difference > old || result > difference);
}

// SUBV Rm,Rn: T is the signed underflow.
inline void subv(Context& c, unsigned m, unsigned n) {
    const std::uint32_t a = r(c, n);
    const std::uint32_t b = r(c, m);
    const std::uint32_t result = a - b;
    setR(c, n, result);
    setT(c, msb(a) != msb(b) && msb(result) != msb(a));
}

// NEG Rm,Rn
inline void neg(Context& c, unsigned m, unsigned n) {
    setR(c, n, 0u - r(c, m));
}

// NEGC Rm,Rn: T is the borrow of 0 - Rm - T.
inline void negc(Context& c, unsigned m, unsigned n) {
    const std::uint32_t difference = 0u - r(c, m);
    const std::uint32_t result = difference - (t(c) ? 1 : 0);
    setR(c, n, result);
    setT(c, difference != 0 || result != 0);
}

// CMP/EQ, CMP/HS, CMP/GE, CMP/HI, CMP/GT Rm,Rn
inline void cmpEq(Context& c, unsigned m, unsigned n) {
    setT(c, r(c, n) == r(c, m));
}
inline void cmpHs(Context& c, unsigned m, unsigned n) {
    setT(c, r(c, n) >= r(c, m));
}
inline void cmpGe(Context& c, unsigned m, unsigned n) {
    setT(c, sgn(r(c, n)) >= sgn(r(c, m)));
}
inline void cmpHi(Context& c, unsigned m, unsigned n) {
    setT(c, r(c, n) > r(c, m));
}
inline void cmpGt(Context& c, unsigned m, unsigned n) {
    setT(c, sgn(r(c, n)) > sgn(r(c, m)));
}

// CMP/EQ #imm,R0
inline void cmpEqImm(Context& c, std::uint32_t imm) {
    setT(c, r(c, 0) == signExtend8(imm));
}

// CMP/PZ, CMP/PL Rn
inline void cmpPz(Context& c, unsigned n) {
    setT(c, sgn(r(c, n)) >= 0);
}
inline void cmpPl(Context& c, unsigned n) {
    setT(c, sgn(r(c, n)) > 0);
}

// CMP/STR Rm,Rn: any byte lane equal.
inline void cmpStr(Context& c, unsigned m, unsigned n) {
    const std::uint32_t x = r(c, n) ^ r(c, m);
    setT(c, (x & 0xFF000000u) == 0 || (x & 0x00FF0000u) == 0 || (x & 0x0000FF00u) == 0 ||
                (x & 0x000000FFu) == 0);
}

// DT Rn
inline void dt(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n) - 1;
    setR(c, n, v);
    setT(c, v == 0);
}

} // namespace velmora::aot::sh2
