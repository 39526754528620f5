#include "boot/work_ram.hpp"

#include "aot/big_endian.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kOutside = "Unimplemented work RAM address";

// Offset of an access of `width` bytes at a guest address; 64-bit so the end cannot wrap.
std::uint32_t offsetOf(std::uint32_t address, std::uint32_t width) {
    if (address < WorkRam::kBase ||
        std::uint64_t{address} + width > std::uint64_t{WorkRam::kBase} + WorkRam::kSize) {
        throw std::out_of_range(kOutside);
    }
    return address - WorkRam::kBase;
}

} // namespace

std::uint32_t WorkRam::read32(std::uint32_t address) const {
    return loadBe32(bytes.data() + offsetOf(address, 4));
}

std::uint8_t WorkRam::read8(std::uint32_t address) const {
    return bytes[offsetOf(address, 1)];
}

void WorkRam::write32(std::uint32_t address, std::uint32_t value) {
    storeBe32(bytes.data() + offsetOf(address, 4), value);
}

void WorkRam::write8(std::uint32_t address, std::uint8_t value) {
    bytes[offsetOf(address, 1)] = value;
}

} // namespace velmora
