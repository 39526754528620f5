/*
 * Writes to audio port 2 hold or release the 68000. Setting the hold bit only marks the processor
 * held; clearing it while held rebuilds the driver's context from the vectors in sound RAM, so the
 * driver must be loaded there before the release.
 */
#include "aot/m68k/status.hpp"
#include "boot/profile_constants.hpp"
#include "session/memory_map.hpp"
#include "session/native_session.hpp"
#include "session/sound_cpu.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

using guest_map::kSoundRamBase;
using namespace sound_cpu;

constexpr std::uint8_t kHoldBit = 1u << 4;
constexpr std::uint32_t kStartStatus = 0x2700; // supervisor, interrupt mask 7

} // namespace

void NativeSession::resetSoundPort(std::uint8_t port2) {
    platform.writeAudioPort2(port2);
    if ((port2 & kHoldBit) != 0) {
        soundCpuHeld = true;
        return;
    }
    // A write that leaves the bit clear while the driver runs must not reset it.
    if (!soundCpuHeld) {
        return;
    }
    // Every release starts the driver afresh; only the retired count carries on.
    aot_sound::Context& c = soundContext;
    std::fill(std::begin(c.registers), std::end(c.registers), std::uint8_t{0});
    c.budget = 0;
    c.stopFlag = 0;
    c.pc = static_cast<std::uint32_t>(read(kSoundRamBase + kResetPcVector, 4));
    c.stopPc = kExceptionReturn;
    const std::uint32_t stack =
        static_cast<std::uint32_t>(read(kSoundRamBase + kResetStackVector, 4));
    if (c.pc != kEntry || stack != kStack ||
        read(kSoundRamBase + kTagOffset, 4) != profile::kSoundDriverTag) {
        throw std::runtime_error("Native sound reset vector/driver signature differs");
    }
    aot_sound::m68k::setA(c, kStackRegister, kStack);
    storeBe32(c.registers + aot_sound::kOffsetSsp, kStack);
    aot_sound::m68k::moveToSr(c, kStartStatus);
    // Cleared last: a signature mismatch throws with the flag still set, so another release write
    // tries the start again.
    soundCpuHeld = false;
}

} // namespace velmora
