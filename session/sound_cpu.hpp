#pragma once

#include <cstdint>

// The 68000 and its driver as the session sees them. Driver addresses are 68000 addresses,
// which are sound RAM offsets.
namespace velmora::sound_cpu {

// What a release requires: the reset vectors and the profile's tag word.
inline constexpr std::uint32_t kResetStackVector = 0;
inline constexpr std::uint32_t kResetPcVector = 4;
inline constexpr std::uint32_t kTagOffset = 0x5D6C;
inline constexpr std::uint32_t kStack = 0x0000A000;
inline constexpr std::uint32_t kEntry = 0x00001000; // the first translated page

// The driver's one exception-return instruction (RTE), performed by the session.
inline constexpr std::uint32_t kExceptionReturn = 0x1580;
inline constexpr std::uint32_t kExceptionReturnOpcode = 0x4E73;

inline constexpr unsigned kStackRegister = 7; // A7, the supervisor stack pointer
inline constexpr std::uint32_t kSupervisorBit = 1u << 13;

// An interrupt's frame: the status word at the stack pointer, the return address above it.
inline constexpr std::uint32_t kFramePcOffset = 2;
inline constexpr std::uint32_t kFrameBytes = 6;

} // namespace velmora::sound_cpu
