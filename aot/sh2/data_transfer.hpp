#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 data-transfer templates: operands are generation-time constants.
namespace velmora::aot::sh2 {

// MOV #imm,Rn
inline void movImm(Context& c, unsigned n, std::uint32_t imm) { setR(c, n, signExtend8(imm)); }

// MOV.L Rm,@Rn
inline void movLStore(Context& c, DataBus& bus, unsigned m, unsigned n) {
    bus.write(r(c, n), 4, r(c, m));
}

} // namespace velmora::aot::sh2
