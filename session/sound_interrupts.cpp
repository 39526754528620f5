#include "aot/m68k/status.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "session/native_session.hpp"
#include "session/sound_cpu.hpp"
#include "sound/scsp_register_map.hpp"

#include <stdexcept>

namespace velmora {
namespace {

using namespace sound_cpu;

// The new status keeps the supervisor bit and the condition codes; trace and mask are replaced.
constexpr std::uint32_t kKeptStatusBits = 0x78FF;
constexpr unsigned kMaskShift = 8;

// Pending bits of SCIPD that reach the 68000: timer A, and timers B and C, which share the
// level of bit position 7. The software request (bit 5) is never delivered.
constexpr std::uint16_t kTimerA = scsp::kTimerAPending;
constexpr std::uint16_t kTimerBOrC = kTimerA << 1 | kTimerA << 2;
constexpr unsigned kTimerABit = 6;
constexpr unsigned kTimerBOrCBit = 7;

constexpr std::uint32_t kAutovectors = 0x60; // vector of level n at 0x60 + 4n

} // namespace

void NativeSession::deliverSoundInterrupt() {
    pollScsp();
    const std::uint16_t pending = scsp.read(scsp::kScieb) & scsp.read(scsp::kScipd);
    unsigned source;
    if ((pending & kTimerA) != 0) {
        source = kTimerABit;
    } else if ((pending & kTimerBOrC) != 0) {
        source = kTimerBOrCBit;
    } else {
        return;
    }
    std::uint32_t level = 0;
    for (std::uint32_t bit = 0; bit < 3; ++bit) {
        level |= (scsp.read(scsp::kScilv0 + 2 * bit) >> source & 1u) << bit;
    }
    aot_sound::Context& c = soundContext;
    if (level <= c.registers[aot_sound::kOffsetI]) {
        return;
    }
    const std::uint32_t sr = aot_sound::packStatus(c);
    if ((sr & kSupervisorBit) == 0) {
        throw std::runtime_error("68000 user-stack interrupt entry pending");
    }
    const std::uint32_t frame = aot_sound::m68k::a(c, kStackRegister) - kFrameBytes;
    soundBus.write(frame + kFramePcOffset, 4, c.pc);
    soundBus.write(frame, 2, sr);
    aot_sound::m68k::setA(c, kStackRegister, frame);
    aot_sound::m68k::moveToSr(c, (sr & kKeptStatusBits) | level << kMaskShift);
    c.pc = static_cast<std::uint32_t>(soundBus.read(kAutovectors + 4 * level, 4));
}

void NativeSession::pollScsp() {
    scsp.poll(guestClock());
}

} // namespace velmora
