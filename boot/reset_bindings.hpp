#pragma once

#include "boot/work_ram.hpp"

#include <cstdint>
#include <stdexcept>

// System variables that the resident firmware leaves in work RAM and the reset routines rely on.
namespace velmora::reset {

inline constexpr std::uint32_t kMaskServiceSlot = 0x06000344;
inline constexpr std::uint32_t kMaskService = 0x06000C0A;
inline constexpr std::uint32_t kMaskSetSlot = 0x06000340;
inline constexpr std::uint32_t kMaskSet = 0x06000C00;
inline constexpr std::uint32_t kVectorServiceSlot = 0x06000280;
inline constexpr std::uint32_t kVectorService = 0x060014C0;
inline constexpr std::uint32_t kHandlerServiceSlot = 0x06000300;
inline constexpr std::uint32_t kHandlerService = 0x060014A8;

inline constexpr std::uint32_t kInterruptMaskWord = 0x06000348;

// The handler that resident_060014a8 installs in slot 64 (0 means its default one).
inline constexpr std::uint32_t kHandlerWord = 0x06000618;

inline void requireBinding(const WorkRam& workRam, std::uint32_t slot, std::uint32_t service,
                           const char* message) {
    if (workRam.read32(slot) != service) {
        throw std::runtime_error(message);
    }
}

} // namespace velmora::reset
