#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Guest memories and register files hold big-endian words; these move them to and from host order.
namespace velmora {

inline std::uint16_t loadBe16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return std::endian::native == std::endian::big ? v : __builtin_bswap16(v);
}

inline std::uint32_t loadBe32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::big ? v : __builtin_bswap32(v);
}

inline void storeBe16(std::uint8_t* p, std::uint16_t v) {
    if constexpr (std::endian::native != std::endian::big) {
        v = __builtin_bswap16(v);
    }
    std::memcpy(p, &v, 2);
}

inline void storeBe32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native != std::endian::big) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(p, &v, 4);
}

} // namespace velmora
