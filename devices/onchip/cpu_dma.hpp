#pragma once

#include "devices/dma_memory.hpp"

#include <array>
#include <cstdint>

namespace velmora {

struct WorkRam;

// One channel of the SH-2 DMA controller (DMAC).
struct CpuDmaChannel {
    std::uint32_t sar = 0;  // source
    std::uint32_t dar = 0;  // destination
    std::uint32_t tcr = 0;  // transfer count, 24 bits
    std::uint32_t chcr = 0; // control
};

using CpuDmaChannels = std::array<CpuDmaChannel, 2>;

// CHCR bits.
inline constexpr std::uint32_t kChcrEnable = 1u << 0;      // DE
inline constexpr std::uint32_t kChcrTransferEnd = 1u << 1; // TE
inline constexpr std::uint32_t kChcrInterrupt = 1u << 2;   // IE
inline constexpr std::uint32_t kChcrAcknowledge = 1u << 8; // AM
inline constexpr std::uint32_t kChcrAutoRequest = 1u << 9; // AR
// DMAOR bits.
inline constexpr std::uint32_t kDmaorEnable = 1u << 0;       // DME
inline constexpr std::uint32_t kDmaorNmi = 1u << 1;          // NMIF
inline constexpr std::uint32_t kDmaorAddressError = 1u << 2; // AE

// The channel's whole transfer, when DMAOR and CHCR enable it and it has not ended: every range
// is checked before the first unit moves; afterwards TCR = 0 and TE is set. True when it ran.
bool transfer_cpu_dma(NativeDmaMemory& memory, CpuDmaChannel& channel, std::uint32_t dmaor);
// The same transfer over high work RAM alone (0x06000000-0x060FFFFF, units of 1, 2 or 4 bytes);
// any other address raises the out-of-range error "Unimplemented work RAM address".
bool transfer_cpu_dma_high_ram(WorkRam& ram, CpuDmaChannel& channel, std::uint32_t dmaor);

// 32-bit registers 0xFFFFFF80-0xFFFFFF9C: channel = address bit 4, register = bits 3-2.
std::uint32_t readCpuDmaRegister(const CpuDmaChannels& channels, std::uint32_t address);
// A CHCR write offers its channel a transfer with the current DMAOR.
void writeCpuDmaRegister(NativeDmaMemory& memory, CpuDmaChannels& channels, std::uint8_t dmaor,
                         std::uint32_t address, std::uint32_t value);
// DMAOR (0xFFFFFFB0); both channels are then offered a transfer with the new value.
void writeDmaOperation(NativeDmaMemory& memory, CpuDmaChannels& channels, std::uint8_t& dmaor,
                       std::uint32_t value);

} // namespace velmora
