#pragma once

#include "devices/address_text.hpp"

#include <cstdint>

// The guest address fold and the message formatter shared by everything behind the bus.
namespace velmora {

// Guest addresses of the memories the map decodes directly.
namespace guest_map {

inline constexpr std::uint32_t kBootRomEnd = 0x80000;
inline constexpr std::uint32_t kBackupRamBase = 0x00180000;
inline constexpr std::uint32_t kBackupRamLast = 0x0018FFFF;
inline constexpr std::uint32_t kLowWorkRamBase = 0x00200000;
inline constexpr std::uint32_t kLowWorkRamEnd = 0x00300000;
inline constexpr std::uint32_t kCartridgeEnd = 0x05000000;
inline constexpr std::uint32_t kSoundRamBase = 0x05A00000;
inline constexpr std::uint32_t kSoundRamEnd = 0x05B00000;
inline constexpr std::uint32_t kVdp1MemoryBase = 0x05C00000;
inline constexpr std::uint32_t kVdp1MemoryEnd = 0x05CC0000;
inline constexpr std::uint32_t kVdp2VramWindow = 0x05E00000;
inline constexpr std::uint32_t kVdp2VramWindowEnd = 0x05F00000;
inline constexpr std::uint32_t kVdp2VramMask = 0x7FFFF;
inline constexpr std::uint32_t kColorRamWindow = 0x05F00000;
inline constexpr std::uint32_t kColorRamWindowEnd = 0x05F80000;
inline constexpr std::uint32_t kColorRamMask = 0xFFF;
inline constexpr std::uint32_t kVdp2Registers = 0x05F80000;
inline constexpr std::uint32_t kVdp2RegistersEnd = 0x05F80200;
inline constexpr std::uint32_t kWorkRamBase = 0x06000000;
inline constexpr std::uint32_t kWorkRamEnd = 0x06100000;

// The offset into the high work RAM of an address through any of its aliases (0x06000000-
// 0x07FFFFFF and their cache-through view): below 1 MiB exactly for those, and far above it
// for every other address (32 MiB and up). Subtracting the base before masking keeps the hot paths
// one instruction shorter than testing the alias first.
constexpr std::uint32_t workRamOffset(std::uint32_t address) {
    constexpr std::uint32_t kAliasBits = 0x21F00000; // cache-through, 0x07000000, 1 MiB mirrors
    return (address - kWorkRamBase) & ~kAliasBits;
}

} // namespace guest_map

// Below 0x40000000 the cache-through alias (bit 29) is cleared; then the 1 MiB high work RAM
// repeats through 0x06000000-0x07FFFFFF and the low work RAM is seen twice.
constexpr std::uint32_t canonicalAddress(std::uint32_t address) {
    if (address >= 0x40000000) {
        return address;
    }
    address &= ~0x20000000u;
    if (address >= 0x06000000 && address <= 0x07FFFFFF) {
        return address & 0x060FFFFF;
    }
    if (address >= 0x00200000 && address <= 0x003FFFFF) {
        return address & 0x002FFFFF;
    }
    return address;
}

} // namespace velmora
