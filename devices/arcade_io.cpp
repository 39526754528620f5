/*
 * Decodes byte accesses to the arcade I/O block by the low five address bits. Reads of the contact
 * offsets give the inverted contact bytes, while writes only set latches and the mode byte and
 * never touch the contacts. The mode written at 0x1D decides whether a later read at 0x0D returns
 * contacts or raises.
 */
#include "devices/arcade_io.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kAnalogCounter = "Analog arcade counter input pending";
constexpr const char* kSerialSatellite = "Arcade serial satellite output pending";

// Folds the repeats: 0x00400025 becomes offset 0x05, the system contacts.
constexpr std::uint32_t kOffsetMask = 0x1F;
constexpr std::uint32_t kPlayer1 = 0x01;
constexpr std::uint32_t kPlayer2 = 0x03;
constexpr std::uint32_t kSystem = 0x05;
constexpr std::uint32_t kOutput = 0x07;
constexpr std::uint32_t kPlayer3 = 0x09;
constexpr std::uint32_t kPlayer4 = 0x0B;
constexpr std::uint32_t kExtra = 0x0D;
constexpr std::uint32_t kStored11 = 0x11;
constexpr std::uint32_t kSerial0 = 0x13;
constexpr std::uint32_t kSerial1 = 0x15;
constexpr std::uint32_t kZero = 0x1B;
constexpr std::uint32_t kMode = 0x1D;

constexpr std::uint8_t kAnalogMode = 0x80;

std::uint8_t inverted(std::uint8_t contacts) {
    // With no contact closed this gives 0xFF; closing bit 0 gives 0xFE.
    return static_cast<std::uint8_t>(~contacts);
}

} // namespace

std::uint8_t NativeArcadeIo::read(std::uint32_t address) const {
    switch (address & kOffsetMask) {
    case kPlayer1:
        return inverted(contacts[0]);
    case kPlayer2:
        return inverted(contacts[1]);
    case kSystem:
        return inverted(contacts[2]);
    case kOutput:
        return outputLatch;
    case kPlayer3:
        return inverted(contacts[4]);
    case kPlayer4:
        return inverted(contacts[5]);
    case kExtra:
        if (mode & kAnalogMode) {
            throw std::runtime_error(kAnalogCounter);
        }
        return inverted(contacts[6]);
    case kZero:
        return 0;
    case kMode:
        return mode;
    default:
        // The write-only offsets 0x11, 0x13 and 0x15 end up here too.
        return 0xFF;
    }
}

void NativeArcadeIo::write(std::uint32_t address, std::uint8_t value) {
    switch (address & kOffsetMask) {
    case kOutput:
        outputLatch = value;
        break;
    case kExtra:
        // Kept apart from contacts[6], so a read at this offset does not return it.
        stored0d = value;
        break;
    case kStored11:
        stored11 = value;
        break;
    case kSerial0:
    case kSerial1:
        throw std::runtime_error(kSerialSatellite);
    case kMode:
        mode = value;
        break;
    default:
        break;
    }
}

} // namespace velmora
