#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 data-transfer templates: operands are generation-time constants, Size the operand size in
// bytes (1, 2 or 4). Loads extend to 32 bits: .B and .W sign-extend.
namespace velmora::aot::sh2 {

template <unsigned Size> std::uint32_t load(DataBus& bus, std::uint32_t address) {
    static_assert(Size == 1 || Size == 2 || Size == 4);
    const auto v = static_cast<std::uint32_t>(bus.read(address, Size));
    if constexpr (Size == 1) {
        return signExtend8(v);
    } else if constexpr (Size == 2) {
        return signExtend16(v);
    } else {
        return v;
    }
}

template <unsigned Size> void store(DataBus& bus, std::uint32_t address, std::uint32_t v) {
    static_assert(Size == 1 || Size == 2 || Size == 4);
    if constexpr (Size == 4) {
        bus.write(address, Size, v);
    } else {
        bus.write(address, Size, v & ((1u << (8 * Size)) - 1));
    }
}

// MOV #imm,Rn
inline void movImm(Context& c, unsigned n, std::uint32_t imm) {
    setR(c, n, signExtend8(imm));
}

// MOV Rm,Rn
inline void mov(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, m));
}

// MOV.W / MOV.L @(disp,PC),Rn; the address is resolved when the page is generated.
template <unsigned Size>
void movLoadConstant(Context& c, DataBus& bus, unsigned n, std::uint32_t a) {
    setR(c, n, load<Size>(bus, a));
}

// MOVA @(disp,PC),R0; the address is resolved when the page is generated.
inline void mova(Context& c, std::uint32_t address) {
    setR(c, 0, address);
}

// MOV.x @Rm,Rn
template <unsigned Size> void movLoad(Context& c, DataBus& bus, unsigned m, unsigned n) {
    setR(c, n, load<Size>(bus, r(c, m)));
}

// MOV.x Rm,@Rn
template <unsigned Size> void movStore(Context& c, DataBus& bus, unsigned m, unsigned n) {
    store<Size>(bus, r(c, n), r(c, m));
}

// MOV.x @Rm+,Rn; with m = n the loaded value wins over the increment.
template <unsigned Size>
void movLoadPostIncrement(Context& c, DataBus& bus, unsigned m, unsigned n) {
    const std::uint32_t address = r(c, m);
    const std::uint32_t v = load<Size>(bus, address);
    if (m != n) {
        setR(c, m, address + Size);
    }
    setR(c, n, v);
}

// MOV.x Rm,@-Rn; with m = n the old value is stored at the new address.
template <unsigned Size>
void movStorePreDecrement(Context& c, DataBus& bus, unsigned m, unsigned n) {
    const std::uint32_t v = r(c, m);
    const std::uint32_t address = r(c, n) - Size;
    setR(c, n, address);
    store<Size>(bus, address, v);
}

// MOV.x @(R0,Rm),Rn
template <unsigned Size> void movLoadIndexed(Context& c, DataBus& bus, unsigned m, unsigned n) {
    setR(c, n, load<Size>(bus, r(c, 0) + r(c, m)));
}

// MOV.x Rm,@(R0,Rn)
template <unsigned Size> void movStoreIndexed(Context& c, DataBus& bus, unsigned m, unsigned n) {
    store<Size>(bus, r(c, 0) + r(c, n), r(c, m));
}

// MOV.L @(disp,Rm),Rn and MOV.B / MOV.W @(disp,Rm),R0 (n = 0)
template <unsigned Size>
void movLoadDisplaced(Context& c, DataBus& bus, unsigned m, unsigned n, std::uint32_t disp) {
    setR(c, n, load<Size>(bus, r(c, m) + disp * Size));
}

// MOV.L Rm,@(disp,Rn) and MOV.B / MOV.W R0,@(disp,Rn) (m = 0)
template <unsigned Size>
void movStoreDisplaced(Context& c, DataBus& bus, unsigned m, unsigned n, std::uint32_t disp) {
    store<Size>(bus, r(c, n) + disp * Size, r(c, m));
}

// MOV.x @(disp,GBR),R0
template <unsigned Size> void movLoadGbr(Context& c, DataBus& bus, std::uint32_t disp) {
    setR(c, 0, load<Size>(bus, gbr(c) + disp * Size));
}

// MOV.x R0,@(disp,GBR)
template <unsigned Size> void movStoreGbr(Context& c, DataBus& bus, std::uint32_t disp) {
    store<Size>(bus, gbr(c) + disp * Size, r(c, 0));
}

// MOVT Rn
inline void movt(Context& c, unsigned n) {
    setR(c, n, t(c) ? 1 : 0);
}

// SWAP.B Rm,Rn
inline void swapB(Context& c, unsigned m, unsigned n) {
    const std::uint32_t v = r(c, m);
    setR(c, n, (v & 0xFFFF0000u) | ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu));
}

// SWAP.W Rm,Rn
inline void swapW(Context& c, unsigned m, unsigned n) {
    const std::uint32_t v = r(c, m);
    setR(c, n, (v << 16) | (v >> 16));
}

// XTRCT Rm,Rn: the middle 32 bits of Rm:Rn.
inline void xtrct(Context& c, unsigned m, unsigned n) {
    setR(c, n, (r(c, m) << 16) | (r(c, n) >> 16));
}

// EXTS.B / EXTS.W / EXTU.B / EXTU.W Rm,Rn
inline void extsB(Context& c, unsigned m, unsigned n) {
    setR(c, n, signExtend8(r(c, m)));
}
inline void extsW(Context& c, unsigned m, unsigned n) {
    setR(c, n, signExtend16(r(c, m)));
}
inline void extuB(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, m) & 0xFFu);
}
inline void extuW(Context& c, unsigned m, unsigned n) {
    setR(c, n, r(c, m) & 0xFFFFu);
}

} // namespace velmora::aot::sh2
