#pragma once

#include "aot/data_bus.hpp"
#include "aot/sh2/registers.hpp"

// SH-2 multiplication and multiply-accumulate templates.
namespace velmora::aot::sh2 {

inline std::uint64_t mac(const Context& c) {
    return std::uint64_t{mach(c)} << 32 | macl(c);
}
inline void setMac(Context& c, std::uint64_t v) {
    setMach(c, static_cast<std::uint32_t>(v >> 32));
    setMacl(c, static_cast<std::uint32_t>(v));
}

// MUL.L Rm,Rn
inline void mulL(Context& c, unsigned m, unsigned n) {
    setMacl(c, r(c, n) * r(c, m));
}

// MULS.W Rm,Rn
inline void mulsW(Context& c, unsigned m, unsigned n) {
    const std::int32_t product =
        static_cast<std::int16_t>(r(c, n)) * static_cast<std::int16_t>(r(c, m));
    setMacl(c, static_cast<std::uint32_t>(product));
}

// MULU.W Rm,Rn
inline void muluW(Context& c, unsigned m, unsigned n) {
    setMacl(c, (r(c, n) & 0xFFFFu) * (r(c, m) & 0xFFFFu));
}

// DMULS.L Rm,Rn
inline void dmulsL(Context& c, unsigned m, unsigned n) {
    const std::int64_t product =
        std::int64_t{static_cast<std::int32_t>(r(c, n))} * static_cast<std::int32_t>(r(c, m));
    setMac(c, static_cast<std::uint64_t>(product));
}

// DMULU.L Rm,Rn
inline void dmuluL(Context& c, unsigned m, unsigned n) {
    setMac(c, std::uint64_t{r(c, n)} * r(c, m));
}

// The two operands of MAC: @Rn+ first, then @Rm+; with m = n the second read sees the first
// increment.
template <unsigned Size>
std::int64_t macOperands(Context& c, DataBus& bus, unsigned m, unsigned n) {
    const std::uint32_t rn = r(c, n);
    const auto a = static_cast<std::uint32_t>(bus.read(rn, Size));
    setR(c, n, rn + Size);
    const std::uint32_t rm = r(c, m);
    const auto b = static_cast<std::uint32_t>(bus.read(rm, Size));
    setR(c, m, rm + Size);
    if constexpr (Size == 2) {
        return std::int64_t{static_cast<std::int16_t>(a) * static_cast<std::int16_t>(b)};
    } else {
        return std::int64_t{static_cast<std::int32_t>(a)} * static_cast<std::int32_t>(b);
    }
}

// MAC.L @Rm+,@Rn+: a 64-bit sum, or with S set a 48-bit saturating one that leaves MACH's high
// half alone.
inline void macL(Context& c, DataBus& bus, unsigned m, unsigned n) {
    const std::int64_t product = macOperands<4>(c, bus, m, n);
    if (!s(c)) {
        setMac(c, mac(c) + static_cast<std::uint64_t>(product));
        return;
    }
    // The 48-bit accumulator: MACH's low half above MACL, sign-extended.
    constexpr std::uint64_t kBits = 0x0000FFFFFFFFFFFFull;
    constexpr std::uint64_t kSign = 0x0000800000000000ull;
    constexpr std::int64_t kMax = 0x00007FFFFFFFFFFFll;
    constexpr std::int64_t kMin = -0x0000800000000000ll;
    const std::int64_t accumulator =
        static_cast<std::int64_t>((mac(c) & kBits) ^ kSign) - static_cast<std::int64_t>(kSign);
    std::int64_t sum = accumulator + product;
    sum = sum > kMax ? kMax : sum < kMin ? kMin : sum;
    const auto bits = static_cast<std::uint64_t>(sum);
    setMach(c, (mach(c) & 0xFFFF0000u) | static_cast<std::uint32_t>((bits >> 32) & 0xFFFFu));
    setMacl(c, static_cast<std::uint32_t>(bits));
}

// MAC.W @Rm+,@Rn+: a 64-bit sum, or with S set a 32-bit saturating sum in MACL alone.
inline void macW(Context& c, DataBus& bus, unsigned m, unsigned n) {
    const auto product = static_cast<std::int32_t>(macOperands<2>(c, bus, m, n));
    if (!s(c)) {
        setMac(c, mac(c) + static_cast<std::uint64_t>(std::int64_t{product}));
        return;
    }
    const std::uint32_t old = macl(c);
    const std::uint32_t sum = old + static_cast<std::uint32_t>(product);
    const bool oldNegative = msb(old);
    const bool productNegative = product < 0;
    if (!oldNegative && !productNegative && msb(sum)) {
        setMacl(c, 0x7FFFFFFFu);
    } else if (oldNegative && productNegative && !msb(sum)) {
        setMacl(c, 0x80000000u);
    } else {
        setMacl(c, sum);
    }
}

} // namespace velmora::aot::sh2
