#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 branch and exception templates. A conditional branch answers whether it is taken. A
// delayed branch is split around its slot: the target-reading step runs before the slot, its
// register effects after it.
namespace velmora::aot::sh2 {

// BT / BF, and BT/S / BF/S read before their slot: taken?
inline bool bt(const Context& c) {
    return t(c);
}
inline bool bf(const Context& c) {
    return !t(c);
}

// JMP @Rm and JSR @Rm, before the slot: the target.
inline std::uint32_t jmpTarget(const Context& c, unsigned m) {
    return r(c, m);
}

// BRAF Rm and BSRF Rm, before the slot: Rm + A + 4.
inline std::uint32_t brafTarget(const Context& c, unsigned m, std::uint32_t afterPair) {
    return r(c, m) + afterPair;
}

// RTS, before the slot: the target.
inline std::uint32_t rtsTarget(const Context& c) {
    return pr(c);
}

// RTE, before the slot: the two words popped from the stack.
struct ExceptionFrame {
    std::uint32_t pc;
    std::uint32_t sr;
};
inline ExceptionFrame rtePop(Context& c, DataBus& bus) {
    ExceptionFrame frame;
    std::uint32_t sp = r(c, 15);
    frame.pc = static_cast<std::uint32_t>(bus.read(sp, 4));
    sp += 4;
    setR(c, 15, sp);
    frame.sr = static_cast<std::uint32_t>(bus.read(sp, 4));
    setR(c, 15, sp + 4);
    return frame;
}

// RTE keeps M, Q, I, S, T and bits 13 and 14 of the popped SR.
inline constexpr std::uint32_t kRteSrMask = 0x000063F3u;

// After the slot. BSR and BSRF: PR = A + 4.
inline void bsrEffects(Context& c, std::uint32_t afterPair) {
    setPr(c, afterPair);
}

// JMP and RTS: the ABI copy of PC.
inline void jmpEffects(Context& c, std::uint32_t target) {
    setPcCopy(c, target);
}

// JSR: PR = A + 4 and the ABI copy of PC.
inline void jsrEffects(Context& c, std::uint32_t target, std::uint32_t afterPair) {
    setPr(c, afterPair);
    setPcCopy(c, target);
}

// RTE: SR from the frame, then the ABI copy of PC.
inline void rteEffects(Context& c, const ExceptionFrame& frame) {
    setSr(c, frame.sr & kRteSrMask);
    setPcCopy(c, frame.pc);
}

// TRAPA #imm: pushes SR and the return address, returns the handler's address from the vector
// table. SR and the ABI copy of PC stay as they are.
inline std::uint32_t trapa(Context& c, DataBus& bus, std::uint32_t imm,
                           std::uint32_t returnAddress) {
    std::uint32_t sp = r(c, 15) - 4;
    setR(c, 15, sp);
    bus.write(sp, 4, sr(c));
    sp -= 4;
    setR(c, 15, sp);
    bus.write(sp, 4, returnAddress);
    return static_cast<std::uint32_t>(bus.read(vbr(c) + 4 * imm, 4));
}

} // namespace velmora::aot::sh2
