/*
 * Opens up the inner state of a NativeSession to tests through static functions that hold nothing
 * themselves. Functions that return a reference give the live member, which follows the session as
 * it runs, and a test can change it unless the reference is const. Functions that return a plain
 * value give the state at the moment of the call. The void functions run one step of the session
 * on demand, such as a frame boundary or a poll.
 */
#pragma once

#include "session/native_session.hpp"

#include <cstdint>
#include <vector>

// The one way tests reach the session's internals; production code never uses it.
namespace velmora {

struct NativeSessionTestAccess {
    // Follows the session's pointer, so the work RAM must exist by then.
    static WorkRam& workRam(NativeSession& s) { return *s.workRam; }
    static NativePlatform& platform(NativeSession& s) { return s.platform; }
    static const FirmwareData& firmware(NativeSession& s) { return s.firmware; }
    static std::vector<std::uint8_t>& backupRam(NativeSession& s) { return s.backupRam; }
    static std::vector<std::uint8_t>& vdp1Memory(NativeSession& s) { return s.vdp1Memory; }
    static std::array<OnChipResetConfiguration, 2>& onChip(NativeSession& s) { return s.onChip; }
    static std::array<NativeCodePolicy, 2>& codePolicy(NativeSession& s) { return s.codePolicy; }
    static std::uint32_t turn(NativeSession& s) { return s.turn; }
    static std::uint64_t quantum(NativeSession& s) { return s.quantum; }
    static bool soundCpuHeld(NativeSession& s) { return s.soundCpuHeld; }
    // Writable, so a test can pick which CPU the session takes as the current one before calling
    // into it.
    static bool& currentIsSlave(NativeSession& s) { return s.currentIsSlave; }
    static std::uint64_t startGuestTime(NativeSession& s) { return s.startGuestTime; }
    // cpu is an array index here, as in the other functions that take it as an int.
    static std::uint64_t frtEpoch(NativeSession& s, int cpu) { return s.frt[cpu].epoch; }
    // Asks the session's clock for the time now, where startGuestTime reads a stored field.
    static std::uint64_t guestTime(NativeSession& s) { return s.guestClock(); }
    static std::uint64_t excludedHostTime(NativeSession& s) { return s.excludedHostTime; }

    // Video polling and VDP1 frame control.
    static std::vector<std::uint8_t>& displayFramebuffer(NativeSession& s) {
        return s.displayFramebuffer;
    }
    // Runs the boundary at once, so a test can set the change or erase request below and then see
    // what one boundary makes of it.
    static void frameBoundary(NativeSession& s) { s.frameBoundary(); }
    static bool& framebufferChangeRequested(NativeSession& s) {
        return s.framebufferChangeRequested;
    }
    static bool& eraseRequested(NativeSession& s) { return s.eraseRequested; }
    static const NativeVdp1Job& vdp1Job(NativeSession& s) { return s.vdp1Job; }
    static const NativeRasterClock& rasterClock(NativeSession& s) { return s.rasterClock; }
    // Devices.
    static std::uint32_t& postedInterrupts(NativeSession& s) { return s.postedInterrupts; }
    static void postScu(NativeSession& s, std::uint32_t source) { s.postScu(source); }
    static void triggerScuDma(NativeSession& s, std::uint32_t factor) { s.triggerScuDma(factor); }
    static void pollSmpc(NativeSession& s) { s.pollSmpc(); }
    static void pollVideo(NativeSession& s) { s.pollVideo(); }
    static NativeSmpc& smpc(NativeSession& s) { return s.smpc; }
    static NativeArcadeIo& arcadeIo(NativeSession& s) { return s.arcadeIo; }
    static std::uint32_t counter(NativeSession& s, std::uint32_t cpu) { return s.counter(cpu); }
    static void captureInput(NativeSession& s, std::uint32_t cpu) { s.captureInput(cpu); }
    static void resetSlaveOnChip(NativeSession& s) { s.resetSlaveOnChip(); }
    static NativeFreeRunningTimer& frt(NativeSession& s, int cpu) { return s.frt[cpu]; }
    static NativeDivider& divider(NativeSession& s, int cpu) { return s.divider[cpu]; }
    static CpuDmaChannels& dmaChannels(NativeSession& s, int cpu) { return s.dmaChannels[cpu]; }
    static std::uint8_t& slaveDmaOperation(NativeSession& s) { return s.slaveDmaOperation; }
    // Sound CPU and sound chip.
    static NativeSession::SoundBus& soundBus(NativeSession& s) { return s.soundBus; }
    static NativeScsp& scsp(NativeSession& s) { return s.scsp; }
    static bool scspLevel(NativeSession& s) { return s.scspLevel; }
    // Scheduler and interrupt entry.
    static void resetSoundPort(NativeSession& s, std::uint8_t port2) { s.resetSoundPort(port2); }
    static bool inTranslatedCode(NativeSession& s) { return s.inTranslatedCode; }
    static bool renderPublicationArmed(NativeSession& s) { return s.renderPublicationArmed; }
    // A copy: take it before and after a step to see whether the token has moved.
    static std::uint32_t renderPublicationToken(NativeSession& s) {
        return s.renderPublicationToken;
    }
};

} // namespace velmora
