/*
 * Converts between byte arrays and host integers by copying with memcpy and byte-swapping unless
 * the host is itself big-endian. loadBe and storeBe pick the fixed-size helpers for 2 and 4 bytes
 * and use a byte loop for widths such as 3 or 8, so both directions agree on byte order. Nothing
 * here checks a pointer or a width: the caller supplies that many accessible bytes.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Guest memories and register files hold big-endian words; these move them to and from host order.
namespace velmora {

inline std::uint16_t loadBe16(const std::uint8_t* p) {
    std::uint16_t v;
    // memcpy accepts an unaligned p, where reading through a cast 16-bit pointer would be
    // undefined.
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

// width bytes (1 to 8) most significant first, right-aligned: the unit of every bus access.
inline std::uint64_t loadBe(const std::uint8_t* p, std::uint32_t width) {
    switch (width) {
    case 1:
        return *p;
    case 2:
        return loadBe16(p);
    case 4:
        return loadBe32(p);
    default: {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            // Bytes 12 34 56 with width 3 build up as 0x12, 0x1234, 0x123456.
            value = value << 8 | p[i];
        }
        return value;
    }
    }
}

inline void storeBe(std::uint8_t* p, std::uint32_t width, std::uint64_t value) {
    switch (width) {
    case 1:
        *p = static_cast<std::uint8_t>(value);
        break;
    case 2:
        storeBe16(p, static_cast<std::uint16_t>(value));
        break;
    case 4:
        storeBe32(p, static_cast<std::uint32_t>(value));
        break;
    default:
        for (std::uint32_t i = 0; i < width; ++i) {
            // Width 3 shifts by 16, 8, then 0, so value bits above the width are dropped.
            p[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
        break;
    }
}

} // namespace velmora
