#pragma once

#include "boot/firmware_data.hpp"
#include "boot/native_platform.hpp"
#include "boot/onchip_types.hpp"
#include "boot/work_ram.hpp"

#include <cstdint>
#include <span>

// The boot ROM's start-up work, done natively once before the game's entry point runs. Each
// routine is named after the guest routine it stands for and first checks the system variables
// it depends on, so that a different resident image is refused instead of misread. The session
// runs clear_06004002, begin_reset_000034e8, continue_reset_00003504 and
// continue_reset_00003510 in that order, and starts the master from handoff_060540a4. The
// other routines below are steps of those kept on their own; nothing calls them from outside.
namespace velmora {

// Zeroes guest 0x060764D0-0x060FFFFF and all 0xC0000 bytes of VDP1 memory.
void clear_06004002(WorkRam& workRam, std::span<std::uint8_t> vdp1Memory);

// Interrupt mask set-up, then the slave SH-2 is stopped.
void begin_reset_000034e8(WorkRam& workRam, NativePlatform& platform);

// Sound port hold and DMAOR, then bios_000035d8.
void continue_reset_00003504(WorkRam& workRam, NativePlatform& platform);

// The sound port hold: bit 4 of the port-2 shadow byte set and sent to port 2.
void bios_000040c0(WorkRam& workRam, NativePlatform& platform);

// DMAOR with its DME bit cleared.
void bios_000040a8(NativePlatform& platform);

// SCU register defaults.
void bios_000035d8(WorkRam& workRam, NativePlatform& platform);

// Cache set-up, on-chip defaults, vector and handler tables, the two copy descriptors.
void continue_reset_00003510(WorkRam& workRam, const FirmwareData& firmware,
                             NativeCodePolicy& codePolicy, OnChipResetConfiguration& onChip);

// The on-chip register defaults of the master, with ICR as given.
void bios_00003020(OnChipResetConfiguration& onChip, std::uint16_t icr);

// Cache initialisation, recorded in the policy instead of performed.
void bios_000040ce(NativeCodePolicy& codePolicy);

// Copies 32 vector words to guest 0x06000A80.
void resident_060014c0(WorkRam& workRam, std::span<const std::uint8_t> vectors);

// Stores a handler (0 means the default one) in the table at guest 0x06000900.
void resident_060014a8(WorkRam& workRam, std::uint32_t slot, std::uint32_t handler);

// Runs the 12-byte copy descriptor {count, destination, source} at a boot-ROM offset or work-RAM
// address and returns the address of the next descriptor.
std::uint32_t bios_00000d10(WorkRam& workRam, const FirmwareData& firmware,
                            std::uint32_t descriptor);

// The resident mask-set service: the SCU interrupt mask stored at guest 0x06000348, in
// interruptMask and in IMS.
void resident_06000c00(WorkRam& workRam, NativePlatform& platform, std::uint32_t mask);

// The resident mask-change service: the mask becomes first AND (second OR the stored mask),
// stored as resident_06000c00 stores it.
void resident_06000c0a(WorkRam& workRam, NativePlatform& platform, std::uint32_t first,
                       std::uint32_t second);

// The system variables that a real boot leaves in work RAM before the reset routines run: the
// services they check and the default handler word.
void install_observed_jp1_prefix(WorkRam& workRam);

// What the boot ROM hands the master SH-2 at the game's entry point.
struct MasterStartRecord {
    std::uint32_t stack; // R15
    std::uint32_t gbr;
    std::uint32_t sr;
};
MasterStartRecord handoff_060540a4(const WorkRam& workRam);

// The two video registers of the boot ROM's display-off wait.
struct DisplayResetState {
    std::uint16_t tvmd;   // DISP in bit 15
    std::uint16_t tvstat; // VBLANK in bit 3
};
// One pass of the wait: inside vertical blanking the display is switched off and the wait is
// over (true); outside it nothing changes (false).
bool finish_display_000034ca(DisplayResetState& state);

} // namespace velmora
