#include "session/sound_cpu.hpp"

#include "aot/dispatch.hpp"
#include "aot/m68k/status.hpp"
#include "session/native_session.hpp"

#include <stdexcept>

namespace velmora {

using namespace sound_cpu;

std::uint64_t NativeSession::runSound(std::uint64_t budget) {
    deliverSoundInterrupt();
    if (budget == 0) {
        return 0;
    }
    aot_sound::Context& c = soundContext;
    const std::uint64_t start = c.retired;
    while (c.retired - start < budget) {
        if (c.pc == kExceptionReturn) {
            nativeExceptionReturn();
            continue;
        }
        const std::uint64_t before = c.retired;
        aot_sound::run(c, soundBus, budget - (c.retired - start));
        // A run that retired nothing and did not stop at the exception return (a stop request
        // nobody clears on this CPU) would come back the same way every time: the turn ends.
        if (c.retired == before && c.pc != kExceptionReturn) {
            break;
        }
    }
    return c.retired - start;
}

// RTE, one unit: pops the status word and the return address of a supervisor frame.
void NativeSession::nativeExceptionReturn() {
    aot_sound::Context& c = soundContext;
    soundBus.verifySource(kExceptionReturn, kExceptionReturnOpcode, 2);
    const std::uint32_t sp = aot_sound::m68k::a(c, kStackRegister);
    const auto sr = static_cast<std::uint32_t>(soundBus.read(sp, 2));
    if ((sr & kSupervisorBit) == 0) {
        throw std::runtime_error("68000 user-stack exception return pending");
    }
    c.pc = static_cast<std::uint32_t>(soundBus.read(sp + kFramePcOffset, 4));
    aot_sound::m68k::setA(c, kStackRegister, sp + kFrameBytes);
    aot_sound::m68k::moveToSr(c, sr);
    ++c.retired;
}

} // namespace velmora
