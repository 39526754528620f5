#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// The 48 MiB ROM cartridge in guest byte order: byte i is guest 0x02000000 + i. Immutable.
class CartridgeImage {
public:
    static constexpr std::uint32_t kBase = 0x02000000;
    static constexpr std::uint32_t kSize = 0x3000000;

    explicit CartridgeImage(std::vector<std::uint8_t> bytes);

    // Guest addresses; the cache-through alias (bit 29) reads the same bytes.
    std::span<const std::uint8_t> span(std::uint32_t address, std::uint64_t length) const;
    std::uint32_t read32(std::uint32_t address) const;

    // All kSize bytes, for callers that check their own bounds.
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace velmora
