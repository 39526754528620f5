/*
 * Holds the boot ROM and serves bounds-checked reads by offset; the constructor's size check is
 * what lets both readers compare against kSize alone.
 */
#include "boot/firmware_data.hpp"

#include "aot/big_endian.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kWrongSize = "Expected 512 KiB transformed BIOS data";
constexpr const char* kOutside = "Unimplemented BIOS data address";

} // namespace

FirmwareData::FirmwareData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() != kSize) {
        throw std::invalid_argument(kWrongSize);
    }
}

std::span<const std::uint8_t> FirmwareData::span(std::uint32_t offset, std::uint64_t length) const {
    // Testing offset first keeps kSize - offset from wrapping. Offset 0x80000 with length 0 passes
    // and gives an empty span.
    if (offset > kSize || length > kSize - offset) {
        throw std::out_of_range(kOutside);
    }
    return std::span(bytes_).subspan(offset, length);
}

std::uint32_t FirmwareData::read32(std::uint32_t offset) const {
    if (std::uint64_t{offset} + 4 > kSize) {
        throw std::out_of_range(kOutside);
    }
    return loadBe32(bytes_.data() + offset);
}

} // namespace velmora
