#pragma once

#include "boot/native_platform.hpp"

#include <cstdint>

namespace velmora {

// SCU interrupt sources: bit numbers in IST, the posted set and the interrupt mask.
enum ScuSource : std::uint32_t {
    kScuVblankIn = 0,
    kScuVblankOut = 1,
    kScuHblankIn = 2,
    kScuTimer0 = 3,
    kScuTimer1 = 4,
    kScuDspEnd = 5,
    kScuSoundRequest = 6,
    kScuSystemManager = 7,
    kScuPad = 8,
    kScuLevel2DmaEnd = 9,
    kScuLevel1DmaEnd = 10,
    kScuLevel0DmaEnd = 11,
    kScuDmaIllegal = 12,
    kScuSpriteDrawEnd = 13,
};

inline constexpr std::uint32_t kScuSourceCount = 14;
inline constexpr std::uint32_t kScuVectorBase = 0x40; // vector = 0x40 + source

// SH-2 interrupt level of each source; the interrupt entry compares these with SR's mask.
std::uint32_t scuInterruptLevel(std::uint32_t source);

// A masked source waits visibly in IST until the guest unmasks it; an unmasked one goes
// straight to the pending set that the interrupt entry serves.
void postScu(NativePlatform& platform, std::uint32_t& postedInterrupts, std::uint32_t source);

} // namespace velmora
