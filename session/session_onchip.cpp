/*
 * Gathers one SH-2's on-chip state, index 0 for the master and 1 for the slave, into the views
 * through which its timer is read and input captures are made, and clears the slave's when it is
 * started.
 */
#include "devices/onchip/onchip_registers.hpp"
#include "session/native_session.hpp"
#include "video/raster_clock.hpp"

namespace velmora {

// The DMA operation value is kept outside the per-CPU arrays: the master's in platform, the
// slave's in the session itself.
OnChipCpu NativeSession::onChipCpu(bool slave) {
    const std::size_t cpu = slave ? 1 : 0;
    return {onChip[cpu],
            frt[cpu],
            outputCompare[cpu],
            divider[cpu],
            busConfiguration[cpu],
            dmaChannels[cpu],
            slave ? slaveDmaOperation : platform.dmaOperation,
            codePolicy[cpu],
            slave};
}

std::uint32_t NativeSession::counter(std::uint32_t cpu) {
    return onChipCpu(cpu != 0).timer().counter(guestClock(), clock28(workRam->bytes));
}

std::uint8_t NativeSession::readTimerByte(std::uint32_t address) {
    const std::size_t cpu = currentIsSlave ? 1 : 0;
    return FreeRunningTimer(onChip[cpu], frt[cpu], outputCompare[cpu])
        .readByte(address, guestClock(), clock28(workRam->bytes));
}

void NativeSession::captureInput(std::uint32_t cpu) {
    onChipCpu(cpu != 0).timer().capture(guestClock(), clock28(workRam->bytes));
}

void NativeSession::resetSlaveOnChip() {
    onChip[1] = {};
    codePolicy[1] = {};
    slaveDmaOperation = 0;
    busConfiguration[1] = {};
    dmaChannels[1] = {};
    outputCompare[1] = {};
    divider[1] = {};
    frt[1] = {};
    // Set after frt[1] is cleared, which would otherwise wipe it.
    frt[1].epoch = guestClock();
}

} // namespace velmora
