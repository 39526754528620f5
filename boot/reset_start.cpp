/*
 * Carries out start-up steps on plain state: work RAM, VDP1 memory and the platform fields. Steps
 * that rely on a resident service first check the work RAM slot that names it, then call the
 * native function standing for it. The stored interrupt mask links the steps: begin_reset_000034e8
 * changes it, and bios_000035d8 later reads it back to set the SCU's copy.
 */
#include "boot/reset_bindings.hpp"
#include "boot/reset_routines.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

constexpr std::size_t kVdp1MemoryBytes = 0xC0000;
constexpr std::uint32_t kClearedFrom = 0x060764D0;

constexpr std::uint32_t kDisplayFlags = 0x06000827;
constexpr std::uint8_t kDisplayFlagBit = 0x40;
// The reset's mask change: bit 0 cleared, bits 1-14 set, bits 15-31 kept.
constexpr std::uint32_t kResetMaskKept = 0xFFFFFFFE;
constexpr std::uint32_t kResetMaskSet = 0x7FFE;
constexpr std::uint8_t kSlaveOffCommand = 3;

constexpr std::uint32_t kPort2Shadow = 0x0600065B;
constexpr std::uint8_t kSoundHoldBit = 0x10;
constexpr std::uint8_t kDmaFlagBits = 0x0E; // NMIF, AE, PR; DME (bit 0) is cleared

constexpr std::uint32_t kClockFlags = 0x0600024B;
constexpr std::uint8_t kClockFlagBit = 0x08;

// SCU register offsets.
constexpr std::uint32_t kDmaChannelStride = 0x20;
constexpr std::uint32_t kDmaEnable = 0x10;
constexpr std::uint32_t kDmaMode = 0x14;
constexpr std::uint32_t kDspProgramControl = 0x80;
constexpr std::uint32_t kDmaStop = 0x60;
constexpr std::uint32_t kTimer0Compare = 0x90;
constexpr std::uint32_t kTimer1Set = 0x94;
constexpr std::uint32_t kTimer1Mode = 0x98;
constexpr std::uint32_t kInterruptAcknowledge = 0xA8;
constexpr std::uint32_t kBusSet0 = 0xB0;
constexpr std::uint32_t kBusSet1 = 0xB4;
constexpr std::uint32_t kRefresh = 0xB8;
constexpr std::uint32_t kImmediateStartFactor = 7;

constexpr const char* kMaskServiceUnbound = "Unresolved BIOS mask-service binding at 0x06000344";
constexpr const char* kMaskSetUnbound = "Unresolved BIOS mask-set binding at 0x06000340";

// Takes a byte offset, which must be a multiple of 4 below 0xC0 to stay inside the 48 registers:
// 0xB8 gives index 46.
std::uint32_t& scu(NativePlatform& platform, std::uint32_t offset) {
    return platform.scuRegisters[offset / 4];
}

} // namespace

void clear_06004002(WorkRam& workRam, std::span<std::uint8_t> vdp1Memory) {
    if (vdp1Memory.size() != kVdp1MemoryBytes) {
        throw std::invalid_argument("Startup video data storage must be exactly 0xc0000 bytes");
    }
    // This range overlaps the tail of what load_program copies, which reaches 0x060FBFFF, so
    // loading the program after this call would bring those bytes back.
    std::fill(workRam.bytes.begin() + (kClearedFrom - WorkRam::kBase), workRam.bytes.end(), 0);
    std::fill(vdp1Memory.begin(), vdp1Memory.end(), 0);
}

void begin_reset_000034e8(WorkRam& workRam, NativePlatform& platform) {
    // Checked before the first write, so a refused image leaves work RAM and the platform
    // untouched.
    reset::requireBinding(workRam, reset::kMaskServiceSlot, reset::kMaskService,
                          kMaskServiceUnbound);
    workRam.write8(kDisplayFlags, workRam.read8(kDisplayFlags) & ~kDisplayFlagBit);
    // A stored mask of 0xFFFFFFFF becomes 0xFFFFFFFE, and a stored 0 becomes 0x7FFE.
    resident_06000c0a(workRam, platform, kResetMaskKept, kResetMaskSet);
    platform.sendSystemCommand(kSlaveOffCommand);
}

void continue_reset_00003504(WorkRam& workRam, NativePlatform& platform) {
    reset::requireBinding(workRam, reset::kMaskSetSlot, reset::kMaskSet, kMaskSetUnbound);
    bios_000040c0(workRam, platform);
    bios_000040a8(platform);
    bios_000035d8(workRam, platform);
}

void bios_000040c0(WorkRam& workRam, NativePlatform& platform) {
    // The other seven bits come from the shadow byte, and the result is written back to it so that
    // shadow and port agree. With bit 4 set, writeAudioPort2 makes soundHold 1.
    const auto port2 = static_cast<std::uint8_t>(workRam.read8(kPort2Shadow) | kSoundHoldBit);
    workRam.write8(kPort2Shadow, port2);
    platform.writeAudioPort2(port2);
}

void bios_000040a8(NativePlatform& platform) {
    // Bits 4-7 are dropped along with DME: 0xFF becomes 0x0E.
    platform.dmaOperation &= kDmaFlagBits;
}

void bios_000035d8(WorkRam& workRam, NativePlatform& platform) {
    // continue_reset_00003504 has already checked this slot; the test here covers a direct call to
    // this step.
    reset::requireBinding(workRam, reset::kMaskSetSlot, reset::kMaskSet, kMaskSetUnbound);
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        const std::uint32_t base = channel * kDmaChannelStride;
        // Offsets 0x00 to 0x10 are five registers per channel. With bases 0, 0x20 and 0x40, the
        // mode registers that follow are at 0x14, 0x34 and 0x54.
        for (std::uint32_t offset = 0; offset <= kDmaEnable; offset += 4) {
            scu(platform, base + offset) = 0; // DxR, DxW, DxC, DxAD, DxEN
        }
        scu(platform, base + kDmaMode) = kImmediateStartFactor;
    }
    scu(platform, kDmaStop) = 0;
    scu(platform, kDspProgramControl) = 0;
    scu(platform, kTimer0Compare) = 0x3FF;
    scu(platform, kTimer1Set) = 0x1FF;
    scu(platform, kTimer1Mode) = 0;
    // The stored word keeps its value; the call brings interruptMask and IMS into line with it.
    // Writing IMS through scu alone would leave interruptMask behind.
    resident_06000c00(workRam, platform, workRam.read32(reset::kInterruptMaskWord));
    scu(platform, kInterruptAcknowledge) = 1;
    scu(platform, kBusSet0) = 0x1FF01FF0;
    scu(platform, kBusSet1) = 0x1FF01FF0;
    scu(platform, kRefresh) = 0x1F;

    platform.reserved16 = (workRam.read8(kClockFlags) & kClockFlagBit) != 0 ? 12 : 13;
    platform.reserved32 = WorkRam::kBase;
    platform.reserved8 = 1;
}

} // namespace velmora
