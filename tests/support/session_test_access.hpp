#pragma once

#include "session/native_session.hpp"

// The one way tests reach the session's internals; production code never uses it.
namespace velmora {

struct NativeSessionTestAccess {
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
    static bool& currentIsSlave(NativeSession& s) { return s.currentIsSlave; }
    static std::uint64_t startGuestTime(NativeSession& s) { return s.startGuestTime; }
    static std::uint64_t frtEpoch(NativeSession& s, int cpu) { return s.frt[cpu].epoch; }
    static std::uint64_t guestTime(NativeSession& s) { return s.guestClock(); }
    static std::uint64_t excludedHostTime(NativeSession& s) { return s.excludedHostTime; }

    // Scheduler and interrupt entry.
    static std::uint32_t& postedInterrupts(NativeSession& s) { return s.postedInterrupts; }
    static bool inTranslatedCode(NativeSession& s) { return s.inTranslatedCode; }
    static bool renderPublicationArmed(NativeSession& s) { return s.renderPublicationArmed; }
    static std::uint32_t renderPublicationToken(NativeSession& s) {
        return s.renderPublicationToken;
    }
    static std::uint16_t frtCapture(NativeSession& s, int cpu) { return s.frt[cpu].ficr; }
};

} // namespace velmora
