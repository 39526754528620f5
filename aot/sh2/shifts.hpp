#pragma once

#include "aot/sh2/registers.hpp"

// SH-2 shift and rotate templates; T changes only where the instruction shifts a bit into it.
namespace velmora::aot::sh2 {

// SHLL Rn and SHAL Rn
inline void shll(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setT(c, msb(v));
    setR(c, n, v << 1);
}

// SHLR Rn
inline void shlr(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setT(c, (v & 1) != 0);
    setR(c, n, v >> 1);
}

// SHAR Rn
inline void shar(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setT(c, (v & 1) != 0);
    setR(c, n, (v >> 1) | (v & 0x80000000u));
}

// ROTL / ROTR Rn
inline void rotl(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setT(c, msb(v));
    setR(c, n, (v << 1) | (v >> 31));
}
inline void rotr(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setT(c, (v & 1) != 0);
    setR(c, n, (v >> 1) | (v << 31));
}

// ROTCL / ROTCR Rn: rotate through T.
inline void rotcl(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setR(c, n, (v << 1) | (t(c) ? 1 : 0));
    setT(c, msb(v));
}
inline void rotcr(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n);
    setR(c, n, (v >> 1) | (t(c) ? 0x80000000u : 0));
    setT(c, (v & 1) != 0);
}

// SHLL2 / SHLL8 / SHLL16 and SHLR2 / SHLR8 / SHLR16 Rn
template <unsigned Count> void shllBy(Context& c, unsigned n) {
    setR(c, n, r(c, n) << Count);
}
template <unsigned Count> void shlrBy(Context& c, unsigned n) {
    setR(c, n, r(c, n) >> Count);
}

} // namespace velmora::aot::sh2
