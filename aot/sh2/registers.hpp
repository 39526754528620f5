#pragma once

#include "aot/big_endian.hpp"
#include "aot/context.hpp"

#include <cstdint>

// Register access for the SH-2 templates: the register area is big-endian, values are host order.
namespace velmora::aot::sh2 {

inline constexpr std::uint32_t kSrT = 1u << 0;

inline std::uint32_t r(const Context& c, unsigned n) { return loadBe32(c.registers + 4 * n); }
inline void setR(Context& c, unsigned n, std::uint32_t v) { storeBe32(c.registers + 4 * n, v); }

inline std::uint32_t sr(const Context& c) { return loadBe32(c.registers + kOffsetSr); }
inline void setSr(Context& c, std::uint32_t v) { storeBe32(c.registers + kOffsetSr, v); }

inline bool t(const Context& c) { return (c.registers[kOffsetSr + 3] & kSrT) != 0; }
inline void setT(Context& c, bool value) {
    c.registers[kOffsetSr + 3] = static_cast<std::uint8_t>((c.registers[kOffsetSr + 3] & ~kSrT) |
                                                           (value ? kSrT : 0));
}

inline void setPcCopy(Context& c, std::uint32_t v) { storeBe32(c.registers + kOffsetPc, v); }

inline std::uint32_t signExtend8(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)));
}

} // namespace velmora::aot::sh2
