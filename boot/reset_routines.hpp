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
// continue_reset_00003510 in that order.
namespace velmora {

// Zeroes guest 0x060764D0-0x060FFFFF and all 0xC0000 bytes of VDP1 memory.
void clear_06004002(WorkRam& workRam, std::span<std::uint8_t> vdp1Memory);

// Interrupt mask set-up, then the slave SH-2 is stopped.
void begin_reset_000034e8(WorkRam& workRam, NativePlatform& platform);

// Sound port hold and DMAOR, then bios_000035d8.
void continue_reset_00003504(WorkRam& workRam, NativePlatform& platform);

// SCU register defaults.
void bios_000035d8(WorkRam& workRam, NativePlatform& platform);

// Cache set-up, on-chip defaults, vector and handler tables, the two copy descriptors.
void continue_reset_00003510(WorkRam& workRam, const FirmwareData& firmware,
                             NativeCodePolicy& codePolicy, OnChipResetConfiguration& onChip);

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

} // namespace velmora
