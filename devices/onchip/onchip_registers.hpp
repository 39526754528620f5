#pragma once

#include "boot/onchip_types.hpp"
#include "devices/dma_memory.hpp"
#include "devices/onchip/bus_configuration.hpp"
#include "devices/onchip/cpu_dma.hpp"
#include "devices/onchip/divider.hpp"
#include "devices/onchip/free_running_timer.hpp"

#include <cstdint>
#include <optional>

namespace velmora {

// The on-chip register block 0xFFFFFE00-0xFFFFFFFF of one SH-2, over that CPU's state.
struct OnChipCpu {
    OnChipResetConfiguration& onChip;
    NativeFreeRunningTimer& frt;
    NativeOutputCompare& outputCompare;
    NativeDivider& divider;
    NativeBusConfiguration& busConfiguration;
    CpuDmaChannels& dmaChannels;
    std::uint8_t& dmaOperation; // DMAOR
    NativeCodePolicy& codePolicy;
    bool slave;

    FreeRunningTimer timer() { return {onChip, frt, outputCompare}; }
};

// The bytes served plainly from the on-chip image (some with rules of their own).
bool resetConfiguration(std::uint32_t address);

// 16- and 32-bit accesses with a rule of their own; empty or false when the access is one for
// the byte path instead. Times are guest ns; `clock28` sets the SH-2 clock.
std::optional<std::uint64_t> readOnChip(OnChipCpu& cpu, std::uint32_t address, std::uint32_t width,
                                        std::uint64_t now, bool clock28);
bool writeOnChip(OnChipCpu& cpu, NativeDmaMemory& memory, std::uint32_t address,
                 std::uint32_t width, std::uint64_t value, std::uint64_t now);

// The byte path; empty or false for a byte the block refuses.
std::optional<std::uint8_t> readOnChipByte(OnChipCpu& cpu, std::uint32_t address, std::uint64_t now,
                                           bool clock28);
bool writeOnChipByte(OnChipCpu& cpu, std::uint32_t address, std::uint8_t value, std::uint64_t now,
                     bool clock28);

} // namespace velmora
