#include "devices/scu/scu_dma.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "session/native_session.hpp"

namespace velmora {

// Every run adds its host time to the SCU DMA bucket once, inside the engine.
ScuDma NativeSession::scuDma() {
    return ScuDma(platform, postedInterrupts, *this, hostClock, hostCost[kScuDmaCost], &dmaBlocks);
}

void NativeSession::postScu(std::uint32_t source) {
    velmora::postScu(platform, postedInterrupts, source);
}

void NativeSession::triggerScuDma(std::uint32_t factor) {
    scuDma().trigger(factor);
}

} // namespace velmora
