#pragma once

#include "aot/sh2/registers.hpp"

// SH-2 branch and system-control templates. A conditional branch answers whether it is taken; a
// delayed branch's target-reading step returns the value its transfer uses, read before the slot.
namespace velmora::aot::sh2 {

// BT / BF: taken?
inline bool bt(const Context& c) { return t(c); }
inline bool bf(const Context& c) { return !t(c); }

// NOP
inline void nop(Context&) {}

// JMP @Rm, step 1: the target.
inline std::uint32_t jmpTarget(const Context& c, unsigned m) { return r(c, m); }

// JMP @Rm, step 3: the ABI copy of PC.
inline void jmpEffects(Context& c, std::uint32_t target) { setPcCopy(c, target); }

} // namespace velmora::aot::sh2
