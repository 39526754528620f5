#pragma once

#include "aot/m68k/data_transfer.hpp"
#include "aot/m68k/status.hpp"

#include <cstdint>

// 68000 program control: conditions, DBcc, subroutine calls and returns. Transfers themselves
// are written by the generator; these compute conditions, push and pop.
namespace velmora::aot_sound::m68k {

// The condition field of Bcc, DBcc and Scc: T F HI LS CC CS NE EQ VC VS PL MI GE LT GT LE.
inline bool condition(const Context& c, unsigned code) {
    switch (code) {
    case 0:
        return true;
    case 1:
        return false;
    case 2:
        return !carry(c) && !z(c);
    case 3:
        return carry(c) || z(c);
    case 4:
        return !carry(c);
    case 5:
        return carry(c);
    case 6:
        return !z(c);
    case 7:
        return z(c);
    case 8:
        return !v(c);
    case 9:
        return v(c);
    case 10:
        return !n(c);
    case 11:
        return n(c);
    case 12:
        return n(c) == v(c);
    case 13:
        return n(c) != v(c);
    case 14:
        return !z(c) && n(c) == v(c);
    default:
        return z(c) || n(c) != v(c);
    }
}

// DBcc: true when the loop branches (condition false and the old counter word not 0).
inline bool dbcc(Context& c, unsigned code, unsigned n) {
    if (condition(c, code)) {
        return false;
    }
    const std::uint32_t counter = (d(c, n) - 1) & 0xFFFF;
    setDPart<2>(c, n, counter);
    return counter != 0xFFFF;
}

// RTS: the popped return address, also kept as the ABI copy of PC.
inline std::uint32_t rts(Context& c, aot::DataBus& bus) {
    const std::uint32_t sp = a(c, 7);
    const auto target = static_cast<std::uint32_t>(bus.read(sp, 4));
    setA(c, 7, sp + 4);
    storeBe32(c.registers + kOffsetPc, target);
    return target;
}

// RTR: the condition codes, then the return address, are popped.
inline std::uint32_t rtr(Context& c, aot::DataBus& bus) {
    const std::uint32_t sp = a(c, 7);
    const auto codes = static_cast<std::uint32_t>(bus.read(sp, 2));
    setA(c, 7, sp + 2);
    moveToCcr(c, codes);
    return rts(c, bus);
}

} // namespace velmora::aot_sound::m68k
