#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// SCU and system-manager state shared by the reset sequence and the session's register
// handlers. All zero until the reset sequence runs.
struct NativePlatform {
    static constexpr std::size_t kScuRegisterCount = 48; // offsets 0x00-0xBC, index = offset / 4

    std::uint32_t interruptMask = 0; // kept equal to the IMS word of scuRegisters
    std::uint8_t slaveHeld = 0;
    std::uint8_t soundHold = 0;
    std::uint8_t dmaOperation = 0; // the master SH-2's DMAOR
    std::array<std::uint32_t, kScuRegisterCount> scuRegisters{};
    // Written by the reset sequence, never read; the u16 also takes 16-bit writes to 0x057FFFFC.
    std::uint16_t reserved16 = 0;
    std::uint32_t reserved32 = 0;
    std::uint8_t reserved8 = 0;
    std::uint8_t systemPort2 = 0;
    std::uint8_t systemCommand = 0;
    std::uint32_t systemCommands = 0;

    void writeAudioPort2(std::uint8_t value);
    void sendSystemCommand(std::uint8_t command);
};

} // namespace velmora
