#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 system-control templates: T and MAC clears, and the transfers between the general
// registers or memory and SR, GBR, VBR, MACH, MACL and PR. Field is the register's ABI offset.
namespace velmora::aot::sh2 {

// A full load of SR keeps these bits.
inline constexpr std::uint32_t kLdcSrMask = 0x0FFF0FFFu;

// NOP
inline void nop(Context&) {}

// CLRT / SETT / CLRMAC
inline void clrt(Context& c) {
    setT(c, false);
}
inline void sett(Context& c) {
    setT(c, true);
}
inline void clrmac(Context& c) {
    setMach(c, 0);
    setMacl(c, 0);
}

// LDC Rm,SR
inline void ldcSr(Context& c, unsigned m) {
    setSr(c, r(c, m) & kLdcSrMask);
}

// LDC.L @Rm+,SR
inline void ldcSrPostIncrement(Context& c, DataBus& bus, unsigned m) {
    const std::uint32_t address = r(c, m);
    setSr(c, static_cast<std::uint32_t>(bus.read(address, 4)) & kLdcSrMask);
    setR(c, m, address + 4);
}

// LDC Rm,GBR / VBR and LDS Rm,MACH / MACL / PR
template <std::uint32_t Field> void loadControl(Context& c, unsigned m) {
    static_assert(Field != kOffsetSr && Field != kOffsetPc);
    setField<Field>(c, r(c, m));
}

// LDC.L @Rm+,GBR / VBR and LDS.L @Rm+,MACH / MACL / PR
template <std::uint32_t Field> void loadControlPostIncrement(Context& c, DataBus& bus, unsigned m) {
    static_assert(Field != kOffsetSr && Field != kOffsetPc);
    const std::uint32_t address = r(c, m);
    setField<Field>(c, static_cast<std::uint32_t>(bus.read(address, 4)));
    setR(c, m, address + 4);
}

// STC SR / GBR / VBR,Rn and STS MACH / MACL / PR,Rn (all 32 bits)
template <std::uint32_t Field> void storeControl(Context& c, unsigned n) {
    setR(c, n, field<Field>(c));
}

// STC.L SR / GBR / VBR,@-Rn and STS.L MACH / MACL / PR,@-Rn
template <std::uint32_t Field> void storeControlPreDecrement(Context& c, DataBus& bus, unsigned n) {
    const std::uint32_t address = r(c, n) - 4;
    setR(c, n, address);
    bus.write(address, 4, field<Field>(c));
}

} // namespace velmora::aot::sh2
