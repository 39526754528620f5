/*
 * Holds the four bus-controller words of one CPU and accesses them by register index. Writes to
 * the first two need a key, reads of the first and last are masked, and an index above 3 raises in
 * both directions.
 */
#include "devices/onchip/bus_configuration.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kUnknown = "Unknown native bus configuration";

constexpr std::uint32_t kBcr1 = 0;
constexpr std::uint32_t kBcr2 = 1;
constexpr std::uint32_t kWcr = 2;
constexpr std::uint32_t kMcr = 3;

constexpr std::uint32_t kBcr1ReadMask = 0xFFFF1FF7;
// Applied on reading only: MCR written as 0x103 is stored whole and reads back as 0.
constexpr std::uint32_t kMcrReadMask = 0xFFFFFEFC;
// BCR1 and BCR2 take a write only with this key in the upper half.
constexpr std::uint32_t kWriteKey = 0xA55A;

} // namespace

std::uint32_t NativeBusConfiguration::read(std::uint32_t index) const {
    switch (index) {
    case kBcr1:
        return bcr1 & kBcr1ReadMask;
    case kBcr2:
        return bcr2;
    case kWcr:
        return wcr;
    case kMcr:
        return mcr & kMcrReadMask;
    default:
        throw std::out_of_range(kUnknown);
    }
}

void NativeBusConfiguration::write(std::uint32_t index, std::uint32_t value) {
    const bool keyed = (value >> 16) == kWriteKey;
    switch (index) {
    case kBcr1:
        // 0xA55A0003 stores 3; with another upper half the write is dropped without an error.
        if (keyed) {
            bcr1 = value & 0xFFFF;
        }
        break;
    case kBcr2:
        if (keyed) {
            bcr2 = value & 0xFFFF;
        }
        break;
    case kWcr:
        wcr = value;
        break;
    case kMcr:
        mcr = value;
        break;
    default:
        throw std::out_of_range(kUnknown);
    }
}

} // namespace velmora
