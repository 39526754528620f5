#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// Player 1, player 2, system, a byte never read, player 3, player 4, a further contact byte;
// active-high.
using ArcadeContacts = std::array<std::uint8_t, 7>;

// The arcade I/O chip at 0x00400000-0x0040003F (odd bytes; the block repeats every 32 bytes).
// The contacts are active-high (a set bit is a closed contact); the game reads them inverted.
struct NativeArcadeIo {
    ArcadeContacts contacts{};
    std::uint8_t outputLatch = 0;
    std::uint8_t stored0d = 0; // written at offset 0x0D, never read
    std::uint8_t stored11 = 0; // written at offset 0x11, never read
    std::uint8_t mode = 0;

    std::uint8_t read(std::uint32_t address) const;
    void write(std::uint32_t address, std::uint8_t value);
};

} // namespace velmora
