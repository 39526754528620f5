#pragma once

#include "session/address_text.hpp"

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

// True for every alias of the high work RAM: 0x06000000-0x07FFFFFF and its cache-through view;
// the offset into the RAM is then address & kWorkRamOffsetMask. The hot paths test this before
// the general fold.
constexpr bool isWorkRamAlias(std::uint32_t address) {
    return (address & 0xDE000000) == kWorkRamBase;
}
inline constexpr std::uint32_t kWorkRamOffsetMask = kWorkRamEnd - kWorkRamBase - 1;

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
