#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// The boot ROM in guest byte order, addressed by plain offset 0-0x7FFFF. Immutable.
class FirmwareData {
public:
    static constexpr std::uint32_t kSize = 0x80000;

    // Takes exactly kSize bytes, already swapped into guest order.
    explicit FirmwareData(std::vector<std::uint8_t> bytes);

    std::span<const std::uint8_t> span(std::uint32_t offset, std::uint64_t length) const;
    std::uint32_t read32(std::uint32_t offset) const;

    // All kSize bytes, for callers that check their own bounds.
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace velmora
