/*
 * Holds the cartridge bytes and serves bounds-checked reads by guest address; read32 goes through
 * span, so both share one check.
 */
#include "boot/cartridge_image.hpp"

#include "aot/big_endian.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kWrongSize = "Expected 48 MiB ST-V cartridge data";
constexpr const char* kOutside = "Unimplemented cartridge data address";
constexpr std::uint32_t kCacheThroughBit = 0x20000000;

} // namespace

CartridgeImage::CartridgeImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() != kSize) {
        throw std::invalid_argument(kWrongSize);
    }
}

std::span<const std::uint8_t> CartridgeImage::span(std::uint32_t address,
                                                   std::uint64_t length) const {
    const std::uint32_t folded = address & ~kCacheThroughBit;
    // The first test keeps the subtraction from wrapping, and limiting length before the sum keeps
    // the 64-bit addition from overflowing. Address 0x22000010 folds to 0x02000010, which is
    // offset 0x10.
    if (folded < kBase || length > kSize || std::uint64_t{folded - kBase} + length > kSize) {
        throw std::out_of_range(kOutside);
    }
    return std::span(bytes_).subspan(folded - kBase, length);
}

std::uint32_t CartridgeImage::read32(std::uint32_t address) const {
    return loadBe32(span(address, 4).data());
}

} // namespace velmora
