/*
 * Applies sound port 2 writes and system-manager commands to the shared platform state.
 */
#include "boot/native_platform.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr std::uint8_t kSoundHoldBit = 0x10;
constexpr std::uint8_t kSlaveOffCommand = 3;

} // namespace

void NativePlatform::writeAudioPort2(std::uint8_t value) {
    systemPort2 = value;
    soundHold = (value & kSoundHoldBit) != 0 ? 1 : 0;
}

void NativePlatform::sendSystemCommand(std::uint8_t command) {
    // Refused before any field changes, so systemCommands counts accepted commands only.
    if (command != kSlaveOffCommand) {
        throw std::invalid_argument("Unimplemented system-manager command");
    }
    slaveHeld = 1;
    systemCommand = command;
    ++systemCommands;
}

} // namespace velmora
