#pragma once

#include "boot/onchip_types.hpp"

#include <cstdint>

namespace velmora {

// Cache-control accesses, recorded per CPU instead of performed: there is no cache model.

inline constexpr std::uint32_t kCacheControlRegister = 0xFFFFFE92; // CCR, a byte

// 32-bit accesses to 0x60000000-0x600003F0 at 16-byte steps.
constexpr bool isCacheAddressArray(std::uint32_t address) {
    return address >= 0x60000000 && address <= 0x600003F0 && (address & 0xF) == 0;
}

// 32-bit writes to 0x40000000-0x5FFFFFFF (the address before any fold).
constexpr bool isAssociativePurge(std::uint32_t address) {
    return (address & 0xE0000000) == 0x40000000;
}

std::uint8_t readCacheControl(const NativeCodePolicy& policy);
void writeCacheControl(NativeCodePolicy& policy, std::uint8_t value);
// Only the reset form (0) is accepted; it counts one purge and is recorded the first time
// its line is cleared.
void writeCacheAddressArray(NativeCodePolicy& policy, std::uint32_t address, std::uint32_t value);
void purgeCacheLine(NativeCodePolicy& policy);

} // namespace velmora
