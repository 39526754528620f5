#pragma once

#include "aot/sh2/registers.hpp"

// SH-2 arithmetic templates.
namespace velmora::aot::sh2 {

// ADD #imm,Rn
inline void addImm(Context& c, unsigned n, std::uint32_t imm) {
    setR(c, n, r(c, n) + signExtend8(imm));
}

// DT Rn
inline void dt(Context& c, unsigned n) {
    const std::uint32_t v = r(c, n) - 1;
    setR(c, n, v);
    setT(c, v == 0);
}

} // namespace velmora::aot::sh2
