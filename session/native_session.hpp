#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"
#include "boot/cartridge_image.hpp"
#include "boot/firmware_data.hpp"
#include "boot/native_platform.hpp"
#include "boot/onchip_types.hpp"
#include "boot/work_ram.hpp"
#include "devices/arcade_io.hpp"
#include "devices/dma_memory.hpp"
#include "devices/onchip/bus_configuration.hpp"
#include "devices/onchip/cpu_dma.hpp"
#include "devices/onchip/divider.hpp"
#include "devices/onchip/free_running_timer.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "devices/scu/scu_registers.hpp"
#include "devices/smpc/smpc.hpp"
#include "session/calibrated_steady_clock.hpp"
#include "session/program_counter_hook.hpp"
#include "session/session_hook.hpp"
#include "sound/native_scsp.hpp"
#include "video/native_frame.hpp"
#include "video/native_video_view.hpp"
#include "video/raster_clock.hpp"
#include "video/vdp1_command_list.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct NativeSessionTestAccess;
struct OnChipCpu;
class ScuDma;

// The board: every guest memory, device register block and CPU register file, and the bus of
// the translated code and of both DMA engines. One instance, run by one thread at a time.
class NativeSession : public aot::DataBus, public NativeDmaMemory {
public:
    using Clock = std::function<std::uint64_t()>;

    // Loads and verifies the four images, runs the native reset and sets the master's start
    // registers. An empty host clock means the steady clock since construction. The paths are
    // wide on Windows, so that the images load from a folder of any name.
    NativeSession(const std::filesystem::path& eprom, const std::filesystem::path& bios,
                  const std::filesystem::path& cartridge, const std::filesystem::path& resident,
                  Clock hostClock = {});
    ~NativeSession() override;
    NativeSession(const NativeSession&) = delete;
    NativeSession& operator=(const NativeSession&) = delete;

    // Bus operations (memory map, source guard, native routine).
    bool runNativeFunction(aot::Context& context) override;
    std::uint64_t read(std::uint32_t address, std::uint32_t width) override;
    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override;
    void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) override;
    // The folded address when [address, address + length) lies inside one DMA-able block.
    std::uint32_t validateRange(std::uint32_t address, std::uint64_t length,
                                bool destination) override;
    // A writable view of [address, address + length) when it lies wholly inside one directly
    // backed memory, through that memory's own mirrors but no other alias; empty otherwise.
    std::span<std::uint8_t> memoryRange(std::uint32_t address, std::uint32_t length);

    std::uint8_t readByte(std::uint32_t address);
    void writeByte(std::uint32_t address, std::uint8_t value);

    // The angle routine at 0x060583E0 with a zero vector, done natively.
    bool fixZeroVectorAngle(aot::Context& context);

    // Measures host time into a cost bucket while guest time stands still (nestable).
    class HostWorkScope {
    public:
        HostWorkScope(NativeSession& session, std::size_t bucket);
        ~HostWorkScope();
        HostWorkScope(const HostWorkScope&) = delete;
        HostWorkScope& operator=(const HostWorkScope&) = delete;

    private:
        NativeSession& session_;
        std::size_t bucket_;
    };

    // Measures host time into a cost bucket; guest time runs on.
    class HostCostScope {
    public:
        HostCostScope(NativeSession& session, std::size_t bucket);
        ~HostCostScope();
        HostCostScope(const HostCostScope&) = delete;
        HostCostScope& operator=(const HostCostScope&) = delete;

    private:
        NativeSession& session_;
        std::size_t bucket_;
        std::uint64_t start_;
    };

    // Sound CPU and sound chip: the 68000's bus, its reset line on the system manager's port 2,
    // its turn in the scheduler, SCSP interrupts in both directions.
    class SoundBus final : public aot::DataBus {
    public:
        explicit SoundBus(NativeSession& session) : owner(session) {}
        // 68000 addresses (low 24 bits): sound RAM below 0x100000, then the SCSP registers.
        std::uint64_t read(std::uint32_t address, std::uint32_t width) override;
        void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override;
        void verifySource(std::uint32_t pc, std::uint32_t opcode, std::uint32_t width) override;

        NativeSession& owner;
    };
    // Port-2 output bits: bit 4 holds the 68000; clearing it releases a held one from its reset
    // vectors.
    void resetSoundPort(std::uint8_t port2);
    // The 68000's turn: up to budget units, with the driver's exception return done natively.
    // Returns the units retired.
    std::uint64_t runSound(std::uint64_t budget);
    // Enters the highest enabled SCSP timer interrupt if its level is above the 68000's mask.
    void deliverSoundInterrupt();
    // Brings the sound chip up to the current guest time.
    void pollScsp();
    void pollScsp(std::uint64_t now);
    // Posts the SCU sound request when the SCSP's main-CPU interrupt line has risen.
    void updateSoundRequest();

    // Cost buckets of hostCost.
    static constexpr std::size_t kFrameCompositionCost = 0;
    static constexpr std::size_t kVdp1DrawingCost = 1;
    static constexpr std::size_t kScuDmaCost = 2;

    // Observers, installed by the host before the run; an empty one is not called. The
    // program-counter observer sees every unit, or only those it watches (watching()).
    ProgramCounterHook programCounterHook;
    SessionHook<void(bool slave, std::uint32_t pc, std::uint32_t address, std::uint32_t width,
                     std::uint64_t value)>
        storeHook;
    SessionHook<void(std::uint32_t address, std::uint8_t value)> inputReadHook;
    SessionHook<void(bool slave, int source, std::uint32_t vector, std::uint32_t handler,
                     std::uint32_t pc)>
        interruptHook;
    SessionHook<void(std::uint32_t pc)> soundProgramCounterHook;
    SessionHook<void(const NativeVideoView& view, std::uint64_t gameNs, std::uint64_t sourceFrame)>
        videoCallback;

    // Register files and run statistics, read by the host after the run.
    aot::Context masterContext{};
    aot::Context slaveContext{};
    aot_sound::Context soundContext{};
    std::uint64_t sourceVideoFrames = 0;
    std::uint64_t drawLists = 0;
    std::uint64_t zeroVectorAngleFixes = 0;
    std::array<std::uint64_t, 3> hostCost{};

private:
    friend struct NativeSessionTestAccess;

    std::uint64_t guestNow();
    std::uint64_t hostNow() { return steadyHostClock ? steadyClock.now() : hostClock(); }
    // The SH-2 whose turn it is.
    const aot::Context& currentContext() const {
        return currentIsSlave ? slaveContext : masterContext;
    }
    std::uint8_t* directBlock(std::uint32_t address, std::uint32_t width);
    // Everything but the hot work-RAM paths, kept out of line so those stay lean.
    [[gnu::noinline]] std::uint64_t decodeRead(std::uint32_t address, std::uint32_t width);
    [[gnu::noinline]] void decodeWrite(std::uint32_t address, std::uint32_t width,
                                       std::uint64_t value);
    // The decoding after the width check (and, for a write, the store observer).
    std::uint64_t decodeCheckedRead(std::uint32_t address, std::uint32_t width);
    void decodeCheckedWrite(std::uint32_t address, std::uint32_t width, std::uint64_t value);
    // The store observer, then the width check.
    void observeWrite(std::uint32_t address, std::uint32_t width, std::uint64_t value);
    [[gnu::noinline]] void verifySourceFully(std::uint32_t address, std::uint32_t opcode,
                                             std::uint32_t width);

    // Images and memories, in construction order.
    FirmwareData firmware;
    CartridgeImage cartridge;
    std::unique_ptr<WorkRam> workRam;
    std::vector<std::uint8_t> lowWorkRam;
    std::vector<std::uint8_t> vdp1Memory; // VRAM, then the draw framebuffer at 0x80000
    std::vector<std::uint8_t> vdp2Vram;
    std::vector<std::uint8_t> colorRam;
    std::vector<std::uint8_t> soundRam;
    std::vector<std::uint8_t> backupRam;

    // Video polling and VDP1 frame control.
public:
    // Advances VDP1 drawing, raises the raster events crossed since the previous poll and
    // publishes the state once when a frame boundary was crossed. Returns the sample taken
    // before those events ran.
    RasterSample pollVideo();
    // The same at the guest time `now`, without the sample: the poll of a scheduler pass.
    void pollVideo(std::uint64_t now);
    // The current video state as a picture; the host time it takes is kept out of guest time.
    NativeFrame composeFrame();
    // Views into the live video memories and registers, valid until the session runs again.
    NativeVideoView videoView() const;

private:
    // The VDP2 counter registers (TVMD, EXTEN, TVSTAT, HCNT, VCNT) after a poll.
    std::uint16_t readVideoWord(std::uint32_t address);
    std::uint8_t readVdp1Register(std::uint32_t address);
    void writeVdp1Register(std::uint32_t address, std::uint8_t value);
    std::uint8_t readVdp2Register(std::uint32_t address);
    void writeVdp2Register(std::uint32_t address, std::uint8_t value);
    void writeTvmd(std::uint16_t value);
    void frameBoundary();
    void eraseFramebuffer(std::span<std::uint8_t> framebuffer);
    void submitControlDraw();
    void pollGpu(std::uint64_t now);
    // pollGpu at `now`; returns the guest time at which to sample the raster after it.
    std::uint64_t pollGpuThenTime(std::uint64_t now);
    void advanceVideo(std::uint64_t now);
    // Whether a pass's video poll has nothing to do: no list runs, the timing is the one
    // configured and no raster event can fall due before rasterDueNs.
    bool videoQuiet(std::uint64_t now) const;
    // The raster clock configured for the stored TVMD and clock28; returns its generation.
    std::uint64_t configureRaster(std::uint64_t now);
    RasterSample sampleVideo(std::uint64_t now);
    std::span<std::uint8_t> drawFramebuffer();
    // Posts an SCU interrupt source, then starts the SCU DMA channels waiting for its factor.
    void raiseScuSource(std::uint32_t source, std::uint32_t factor);

    std::vector<std::uint8_t> displayFramebuffer;
    std::array<std::uint8_t, NativeVideoView::kVdp1RegisterBytes> vdp1Registers{};
    std::array<std::uint8_t, NativeVideoView::kVdp2RegisterBytes> vdp2Registers{};
    NativeRasterClock rasterClock;
    bool framebufferChangeRequested = false;
    bool eraseRequested = false;
    std::uint64_t lastRasterDots = 0;
    std::uint64_t lastRasterGeneration = 0;
    std::uint64_t rasterDueNs = 0; // before it no raster event can fall due
    std::uint64_t drawStartNs = 0;
    std::uint64_t drawUnitsConsumed = 0;
    std::uint16_t latchedHcnt = 0;
    std::uint16_t latchedVcnt = 0;
    std::uint16_t edsr = 0;
    std::uint16_t lopr = 0;
    bool externalLatchFlag = false;
    NativeVdp1Job vdp1Job;
    CommandListState publishedCommandState;

    // Sound CPU and sound chip. The host drains the chip's samples, reads its counters and, for
    // its dumps, its registers without the poll that a guest read makes.
public:
    NativeScsp scsp;

private:
    SoundBus soundBus{*this};
    bool soundCpuHeld = true;
    void nativeExceptionReturn();
    std::uint64_t readScspWindow(std::uint32_t offset, std::uint32_t width);
    void writeScspWindow(std::uint32_t offset, std::uint32_t width, std::uint64_t value);
    std::uint16_t scspUntouchedHalf(std::uint32_t offset) const;
    // What the guest last wrote to each register, by register word.
    std::array<std::uint16_t, scsp::kRegisterWords> scspWritten{};

    // Scheduler, SH-2 interrupt entry, slave start and the master-to-slave hand-off.
public:
    // Runs the three CPUs in turns until together they have retired at least `budget` units;
    // returns the units retired during the call.
    std::uint64_t runCooperative(std::uint64_t budget);
    // Enters the current SH-2's highest pending interrupt when it is above SR's mask.
    void deliverCaptureInterrupt();
    // SMPC command 0x02: a held slave starts afresh from the boot ROM's reset vectors.
    void startSlave();

private:
    // The same entry with the timer brought up to the guest time `now`, as a slice starts.
    void deliverCaptureInterrupt(std::uint64_t now);
    // The entry itself, once a timer flag or an SCU source requests one.
    void enterPendingInterrupt();
    aot::Context& currentContext() { return currentIsSlave ? slaveContext : masterContext; }
    std::uint64_t totalRetired() const;
    // One SH-2 slice of at most `units`, entered at the pass's guest time `now`; true when the
    // CPU asked to yield.
    bool runSh2Slice(std::uint64_t units, std::uint64_t now);
    void switchTurn();
    // A 16- or 32-bit write to the SINIT/MINIT window (folded address).
    void stopRequest(std::uint32_t folded);
    // The slave's two accesses that release an armed hand-off.
    void checkRenderPublicationRead(std::uint32_t address, std::uint32_t width);
    void checkRenderPublicationWrite(std::uint32_t address, std::uint32_t width,
                                     std::uint64_t value);
    // An access while the hand-off is armed: the check, then the general path. Out of line so
    // that the work-RAM path of read and write needs no stack frame.
    [[gnu::noinline]] std::uint64_t readWhileArmed(std::uint32_t address, std::uint32_t width);
    [[gnu::noinline]] void writeWhileArmed(std::uint32_t address, std::uint32_t width,
                                           std::uint64_t value);

    std::uint32_t turn = 0;
    std::uint64_t quantum = 64;
    bool currentIsSlave = false;
    bool soundTurn = false;
    bool inTranslatedCode = false;
    bool scspLevel = false;
    bool renderPublicationArmed = false;
    std::uint32_t renderPublicationToken = 0;

    // Platform state: the SCU registers and the system-manager side of the reset.
    NativePlatform platform;

    // Clocks.
    struct WorkScope {
        std::uint64_t entry = 0;
        std::uint32_t depth = 0;
    };
    // Guest nanoseconds, read as guestClock().
    class GuestClock {
    public:
        explicit GuestClock(NativeSession& session) : session_(session) {}
        std::uint64_t operator()() const { return session_.guestNow(); }

    private:
        NativeSession& session_;
    };
    CalibratedSteadyClock steadyClock;
    bool steadyHostClock = false; // hostClock reads steadyClock, which hostNow reads directly
    Clock hostClock;

public:
    // Guest nanoseconds; the host's trace rows, smoke script and summary read it too.
    GuestClock guestClock{*this};

private:
    WorkScope workScope;
    std::uint64_t excludedHostTime = 0;
    std::uint64_t startGuestTime = 0;

    // Devices: the SCU, the SH-2 on-chip peripherals and CPU DMA, the SMPC and the arcade I/O.
    // Device windows of the memory map; empty or false where the map's own refusal applies.
    std::optional<std::uint64_t> readDevice(std::uint32_t folded, std::uint32_t width);
    bool writeDevice(std::uint32_t address, std::uint32_t folded, std::uint32_t width,
                     std::uint64_t value);
    std::optional<std::uint8_t> readDeviceByte(std::uint32_t address, std::uint32_t folded);
    bool writeDeviceByte(std::uint32_t address, std::uint32_t folded, std::uint8_t value);

    // Posts an SCU interrupt source: a masked one waits in IST, an unmasked one for delivery.
    void postScu(std::uint32_t source);
    // Runs every enabled SCU DMA channel whose start factor is `factor`, channels 0, 1, 2.
    void triggerScuDma(std::uint32_t factor);
    // Completes a pending INTBACK step whose time has come.
    void pollSmpc();
    void pollSmpc(std::uint64_t now);
    // Brings the free-running timer of CPU `cpu` (0 master, 1 slave) up to date; FRC is the
    // low 16 bits of the result.
    std::uint32_t counter(std::uint32_t cpu);
    // A byte of the running CPU's timer registers (0xFFFFFE10-0xFFFFFE19), as the byte path
    // would read it.
    std::uint8_t readTimerByte(std::uint32_t address);
    // An input-capture edge on CPU `cpu`, as a SINIT or MINIT write aimed at it makes.
    void captureInput(std::uint32_t cpu);
    // The slave's on-chip block as it starts: all zero, its timer counting from now.
    void resetSlaveOnChip();

    // What the system manager reaches on the board.
    class SmpcSide;
    // The plain memories, which SCU DMA copies between as blocks.
    class DmaBlocks final : public NativeDmaBlocks {
    public:
        explicit DmaBlocks(NativeSession& session) : session_(session) {}
        const std::uint8_t* plainSource(std::uint32_t address, std::uint32_t length) override;
        std::uint8_t* plainDestination(std::uint32_t address, std::uint32_t length) override;

    private:
        NativeSession& session_;
    };
    DmaBlocks dmaBlocks{*this};
    // The host bytes of a range inside one alias of one memory of the map, or null.
    std::uint8_t* plainMemory(std::uint32_t address, std::uint32_t length);
    OnChipCpu onChipCpu(bool slave);
    ScuDma scuDma();

    // Index 0 master, 1 slave; the master's DMAOR is NativePlatform::dmaOperation.
    std::uint32_t postedInterrupts = 0; // unmasked SCU sources waiting for delivery
    std::array<OnChipResetConfiguration, 2> onChip{};
    std::array<NativeCodePolicy, 2> codePolicy{};
    std::array<NativeBusConfiguration, 2> busConfiguration{};
    std::array<CpuDmaChannels, 2> dmaChannels{};
    std::uint8_t slaveDmaOperation = 0;
    std::array<NativeOutputCompare, 2> outputCompare{};
    std::array<NativeDivider, 2> divider{};
    std::array<NativeFreeRunningTimer, 2> frt{};
    NativeSmpc smpc; // its calendar starts with guest time, at the end of construction

public:
    NativeArcadeIo arcadeIo; // the host's input service writes its contacts
};

// Until the next line start or H-blank start no raster event can fall due, so the sample and
// the crossing walk are left to the first pass at or after it; the walk then covers the whole
// span since the last one. Inline: every scheduler pass asks.
inline bool NativeSession::videoQuiet(std::uint64_t now) const {
    const auto tvmd = static_cast<std::uint16_t>(vdp2Registers[0] << 8 | vdp2Registers[1]);
    return !vdp1Job.running && now < rasterDueNs &&
           rasterClock.generation() == lastRasterGeneration && rasterClock.tvmd() == tvmd &&
           rasterClock.clock28() == clock28(workRam->bytes);
}

inline void NativeSession::pollVideo(std::uint64_t now) {
    if (!videoQuiet(now)) {
        advanceVideo(now);
    }
}

// Without a timer request (FTCSR AND TIER) and, on the master, without an unmasked SCU source
// there is no candidate to enter, and under SR's mask 15 none is entered: the tests are inline,
// as every SH-2 slice asks.
inline void NativeSession::deliverCaptureInterrupt(std::uint64_t now) {
    const std::size_t cpu = currentIsSlave ? 1 : 0;
    FreeRunningTimer(onChip[cpu], frt[cpu], outputCompare[cpu])
        .settle(now, clock28(workRam->bytes));
    // SR's interrupt mask, bits 7-4, lies in its last byte (guest byte order).
    constexpr std::uint8_t kSrMask = 0xF0;
    if ((currentContext().registers[aot::kOffsetSr + 3] & kSrMask) == kSrMask) {
        return;
    }
    constexpr std::uint8_t kTimerRequests = 0x8E; // ICF, OCFA, OCFB, OVF
    constexpr std::uint32_t kTier = 0xFFFFFE10 - kOnChipBase;
    constexpr std::uint32_t kFtcsr = 0xFFFFFE11 - kOnChipBase;
    constexpr std::uint32_t kSources = (1u << kScuSourceCount) - 1;
    const auto& image = onChip[cpu].image;
    const bool timer = (image[kFtcsr] & image[kTier] & kTimerRequests) != 0;
    const bool scu =
        !currentIsSlave && ((platform.scuRegisters[kScuInterruptStatus / 4] | postedInterrupts) &
                            ~platform.interruptMask & kSources) != 0;
    if (timer || scu) {
        enterPendingInterrupt();
    }
}

inline void NativeSession::pollScsp(std::uint64_t now) {
    scsp.poll(now);
}

// Plain register words, read directly: every pass asks.
inline void NativeSession::updateSoundRequest() {
    const bool level = (scsp.registers[scsp::wordAt(scsp::kMcieb)] &
                        scsp.registers[scsp::wordAt(scsp::kMcipd)]) != 0;
    if (level && !scspLevel) {
        postScu(kScuSoundRequest);
    }
    scspLevel = level;
}

inline std::uint64_t NativeSession::guestNow() {
    // Guest time stands still while host work is being excluded from it.
    return (workScope.depth != 0 ? workScope.entry : hostNow()) - excludedHostTime;
}

} // namespace velmora
