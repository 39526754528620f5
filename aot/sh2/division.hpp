#pragma once

#include "aot/sh2/registers.hpp"

// SH-2 division steps: DIV0U or DIV0S set Q, M and T up, then one DIV1 per quotient bit.
namespace velmora::aot::sh2 {

// DIV0U
inline void div0u(Context& c) {
    setQM(c, false, false);
    setT(c, false);
}

// DIV0S Rm,Rn
inline void div0s(Context& c, unsigned m, unsigned n) {
    const bool qBit = msb(r(c, n));
    const bool mBit = msb(r(c, m));
    setQM(c, qBit, mBit);
    setT(c, qBit != mBit);
}

// DIV1 Rm,Rn
inline void div1(Context& c, unsigned m, unsigned n) {
    const bool oldQ = q(c);
    const bool mBit = sh2::m(c);
    const std::uint32_t old = r(c, n);
    const std::uint32_t shifted = (old << 1) | (t(c) ? 1 : 0);
    std::uint32_t result;
    bool carry;
    if (oldQ == mBit) {
        result = shifted - r(c, m);
        carry = result > shifted;
    } else {
        result = shifted + r(c, m);
        carry = result < shifted;
    }
    setR(c, n, result);
    const bool newQ = msb(old) == mBit ? carry : !carry;
    setQ(c, newQ);
    setT(c, newQ == mBit);
}

} // namespace velmora::aot::sh2
