#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 logic templates. The @(R0,GBR) forms read, then write, as two ordinary bus operations.
namespace velmora::aot::sh2 {

// AND / OR / XOR / TST / NOT Rm,Rn
inline void andReg(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, n) & r(c, m));
}
inline void orReg(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, n) | r(c, m));
}
inline void xorReg(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, n) ^ r(c, m));
}
inline void tstReg(Context& c, unsigned m, unsigned n) {
    setT(c, (r(c, n) & r(c, m)) == 0);
}
inline void notReg(Context& c, unsigned m, unsigned n) {
    setR(c, n, ~r(c, m));
}

// AND #imm,R0 clears bits 8-31; OR and XOR can only change the low byte, so they write it alone.
inline void andImm(Context& c, std::uint32_t imm) {
    setR(c, 0, r(c, 0) & imm);
}
inline void orImm(Context& c, std::uint32_t imm) {
    c.registers[3] |= static_cast<std::uint8_t>(imm);
}
inline void xorImm(Context& c, std::uint32_t imm) {
    c.registers[3] ^= static_cast<std::uint8_t>(imm);
}
inline void tstImm(Context& c, std::uint32_t imm) {
    setT(c, (r(c, 0) & imm) == 0);
}

// AND.B / OR.B / XOR.B / TST.B #imm,@(R0,GBR)
inline void andByte(Context& c, DataBus& bus, std::uint32_t imm) {
    const std::uint32_t a = gbr(c) + r(c, 0);
    bus.write(a, 1, bus.read(a, 1) & imm);
}
inline void orByte(Context& c, DataBus& bus, std::uint32_t imm) {
    const std::uint32_t a = gbr(c) + r(c, 0);
    bus.write(a, 1, bus.read(a, 1) | imm);
}
inline void xorByte(Context& c, DataBus& bus, std::uint32_t imm) {
    const std::uint32_t a = gbr(c) + r(c, 0);
    bus.write(a, 1, bus.read(a, 1) ^ imm);
}
inline void tstByte(Context& c, DataBus& bus, std::uint32_t imm) {
    setT(c, (bus.read(gbr(c) + r(c, 0), 1) & imm) == 0);
}

// TAS.B @Rn: no bus lock is modelled.
inline void tasByte(Context& c, DataBus& bus, unsigned n) {
    const std::uint32_t a = r(c, n);
    const std::uint64_t v = bus.read(a, 1);
    setT(c, v == 0);
    bus.write(a, 1, v | 0x80u);
}

} // namespace velmora::aot::sh2
