#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// The 1 MiB high work RAM in guest byte order: byte i is guest 0x06000000 + i. Its owners write
// `bytes` directly; the checked readers serve code that addresses it by guest address.
struct WorkRam {
    static constexpr std::uint32_t kBase = 0x06000000;
    static constexpr std::uint32_t kSize = 0x100000;

    std::array<std::uint8_t, kSize> bytes{};

    std::uint32_t read32(std::uint32_t address) const;
    std::uint8_t read8(std::uint32_t address) const;
    void write32(std::uint32_t address, std::uint32_t value);
    void write8(std::uint32_t address, std::uint8_t value);
};

} // namespace velmora
