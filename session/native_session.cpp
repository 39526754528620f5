/*
 * Brings the board to the state in which the master SH-2 can start, and accounts for host time.
 * The constructor sizes the memories, loads the images, runs the reset steps over them, fills the
 * master's registers and finally starts the clocks. The two scope classes add elapsed host time to
 * hostCost; HostWorkScope also updates the work scope and excluded time from which guestNow
 * derives guest time.
 */
#include "session/native_session.hpp"

#include "boot/image_loaders.hpp"
#include "boot/reset_routines.hpp"

#include <algorithm>

namespace velmora {
namespace {

// directBlock indexes this memory after checking only the address window, so the size must cover
// 0x00200000-0x002FFFFF.
constexpr std::size_t kLowWorkRamBytes = 0x100000;
constexpr std::size_t kVdp1MemoryBytes = 0xC0000;
constexpr std::size_t kVdp2VramBytes = 0x80000;
constexpr std::size_t kColorRamBytes = 0x1000;
constexpr std::size_t kSoundRamBytes = 0x100000;
constexpr std::size_t kBackupRamBytes = 0x8000;
// The copy takes exactly this many bytes, so the resident image must supply at least that.
constexpr std::size_t kResidentBytes = 0x4000;

constexpr std::uint32_t kSoundStopNever = 0xFFFFFFFF;

// The master SH-2 starts at the game's entry point with the boot ROM's hand-off registers.
constexpr std::uint32_t kEntryPoint = 0x06004108;
constexpr std::uint32_t kStartVbr = 0x06000000;

// R15 is the SH-2's stack pointer.
constexpr unsigned kStackRegister = 15;

} // namespace

NativeSession::NativeSession(const std::filesystem::path& eprom, const std::filesystem::path& bios,
                             const std::filesystem::path& cartridgePath,
                             const std::filesystem::path& resident, Clock hostClockArgument)
    : firmware(load_jp1_bios(bios)), cartridge(load_cartridge(cartridgePath)),
      workRam(std::make_unique<WorkRam>()), lowWorkRam(kLowWorkRamBytes),
      vdp1Memory(kVdp1MemoryBytes), vdp2Vram(kVdp2VramBytes), colorRam(kColorRamBytes),
      soundRam(kSoundRamBytes), backupRam(kBackupRamBytes),
      displayFramebuffer(NativeVideoView::kFramebufferBytes) {
    soundContext.stopPc = kSoundStopNever;
    scsp.attachSampleRam(soundRam);

    load_program(*workRam, eprom);
    // Copied after the program, so these bytes win in the first 0x4000 of work RAM.
    const std::vector<std::uint8_t> residentBytes = load_resident_profile(resident);
    std::copy_n(residentBytes.begin(), kResidentBytes, workRam->bytes.begin());

    clear_06004002(*workRam, vdp1Memory);
    begin_reset_000034e8(*workRam, platform);
    continue_reset_00003504(*workRam, platform);
    continue_reset_00003510(*workRam, firmware, codePolicy[0], onChip[0]);

    const MasterStartRecord start = handoff_060540a4(*workRam);
    masterContext.pc = kEntryPoint;
    masterContext.special(aot::kOffsetGbr, start.gbr);
    masterContext.special(aot::kOffsetSr, start.sr);
    masterContext.special(aot::kOffsetVbr, kStartVbr);
    masterContext.reg(kStackRegister, start.stack);

    if (hostClockArgument) {
        hostClock = std::move(hostClockArgument);
    } else {
        // Nanoseconds of the steady clock since here, cheaply.
        steadyClock = CalibratedSteadyClock();
        steadyHostClock = true;
        hostClock = [this] { return steadyClock.now(); };
    }

    // Needs the host clock set above. One reading gives the calendar, both timers and the raster
    // the same origin.
    const std::uint64_t now = guestClock();
    smpc.calendar.start(now);
    startGuestTime = now;
    for (NativeFreeRunningTimer& timer : frt) {
        timer.epoch = now;
    }
    rasterClock.configure(0, clock28(workRam->bytes), now);
}

NativeSession::~NativeSession() = default;

NativeSession::HostWorkScope::HostWorkScope(NativeSession& session, std::size_t bucket)
    : session_(session), bucket_(bucket) {
    // Only the outermost scope notes the entry time, at which guestNow then stands still.
    if (session_.workScope.depth++ == 0) {
        session_.workScope.entry = session_.hostNow();
    }
}

NativeSession::HostWorkScope::~HostWorkScope() {
    if (--session_.workScope.depth == 0) {
        // Guest time resumes without a jump: with entry 1000, 200 already excluded and exit at
        // 1500, it is 800 before and 1500 - 700 = 800 after. The outermost scope's bucket gets the
        // whole span.
        const std::uint64_t elapsed = session_.hostNow() - session_.workScope.entry;
        session_.excludedHostTime += elapsed;
        session_.hostCost[bucket_] += elapsed;
    }
}

NativeSession::HostCostScope::HostCostScope(NativeSession& session, std::size_t bucket)
    : session_(session), bucket_(bucket), start_(session.hostNow()) {}

NativeSession::HostCostScope::~HostCostScope() {
    // Leaves the excluded time alone; nested scopes each add their full span.
    session_.hostCost[bucket_] += session_.hostNow() - start_;
}

} // namespace velmora
