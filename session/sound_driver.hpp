#pragma once

#include <cstdint>

// Fixed points of the sound driver in 68000 addresses, which are sound RAM offsets.
namespace velmora::sound_driver {

inline constexpr std::uint32_t kResetStackVector = 0;
inline constexpr std::uint32_t kResetPcVector = 4;
inline constexpr std::uint32_t kTagOffset = 0x5D6C;

inline constexpr std::uint32_t kStack = 0x0000A000;
inline constexpr std::uint32_t kEntry = 0x00001000; // the first translated page

// The driver's one exception-return instruction (RTE), performed by the session.
inline constexpr std::uint32_t kExceptionReturn = 0x1580;
inline constexpr std::uint32_t kExceptionReturnOpcode = 0x4E73;

} // namespace velmora::sound_driver
