#include "session/native_session.hpp"
#include "session/scu_dma.hpp"
#include "session/scu_interrupts.hpp"

namespace velmora {

// Every run adds its host time to the SCU DMA bucket once, inside the engine.
ScuDma NativeSession::scuDma() {
    return ScuDma(platform, postedInterrupts, *this, hostClock, hostCost[kScuDmaCost]);
}

void NativeSession::postScu(std::uint32_t source) {
    velmora::postScu(platform, postedInterrupts, source);
}

void NativeSession::triggerScuDma(std::uint32_t factor) {
    scuDma().trigger(factor);
}

} // namespace velmora
