/*
 * Runs a DMA channel from start to end inside the register write that enables it. A CHCR or DMAOR
 * write reaches transfer_cpu_dma, which tests the control bits, decodes modes and unit size, and
 * passes the work to transferBurst for 16-byte units or to transferUnits for smaller ones. Both
 * check their ranges through NativeDmaMemory before moving data. TCR and the end flag are updated
 * only after the last unit, so an exception on the way leaves them unchanged, though units already
 * moved stay written.
 */
#include "devices/onchip/cpu_dma.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kErrorState = "CPU DMA error-state handling pending";
constexpr const char* kCompletionInterrupt = "CPU DMA completion interrupt delivery pending";
constexpr const char* kExternalRequest = "External CPU DMA request service pending";
constexpr const char* kReservedMode = "CPU DMA reserved addressing mode pending";
constexpr const char* kBadBurst = "CPU DMA extended/unaligned burst count or source mode pending";
constexpr const char* kBurstUnderflow = "CPU burst DMA destination underflow";
constexpr const char* kBadCount = "Extended CPU DMA transfer count pending";
constexpr const char* kUnderflow = "CPU DMA address underflow";

enum AddressMode : std::uint32_t { kFixed = 0, kIncrement = 1, kDecrement = 2, kReserved = 3 };

constexpr std::uint32_t kCountMask = 0xFFFFFF;
constexpr std::uint32_t kSixteenByteUnits = 3;
// 0x40000 longwords are 0x100000 bytes, the same limit as kMaxBytes.
constexpr std::uint32_t kMaxBurstLongwords = 0x40000;
constexpr std::uint32_t kMaxBytes = 0x100000;
constexpr std::uint32_t kBlockBytes = 16;
// Bit 29 is the cache-through alias.
constexpr std::uint32_t kCacheThroughMask = 0xDFFFFFFF;
constexpr std::uint32_t kBurstAddressMask = kCacheThroughMask & ~3u;
constexpr std::uint32_t kDmaorWritable = 0x9;  // DME, PR
constexpr std::uint32_t kDmaorClearOnly = 0x6; // NMIF, AE

// Checks the range an address mode covers: one unit when fixed, the whole run otherwise; a
// decrementing run ends below the register.
void checkRange(NativeDmaMemory& memory, std::uint32_t address, std::uint32_t mode,
                std::uint32_t unit, std::uint64_t length, bool destination) {
    switch (mode) {
    case kFixed:
        memory.validateRange(address, unit, destination);
        break;
    case kIncrement:
        memory.validateRange(address, length, destination);
        break;
    default:
        // A run from 0x06000010 over 16 bytes covers 0x06000000-0x0600000F. An address smaller
        // than the length would wrap below zero, so it raises first. Reserved modes were already
        // refused by transfer_cpu_dma.
        if (address < length) {
            throw std::out_of_range(kUnderflow);
        }
        memory.validateRange(static_cast<std::uint32_t>(address - length), length, destination);
        break;
    }
}

std::uint32_t step(std::uint32_t mode, std::uint32_t unit) {
    switch (mode) {
    case kIncrement:
        return unit;
    case kDecrement:
        // Unsigned wrap-around makes adding this a subtraction: for unit 4 it is 0xFFFFFFFC.
        return 0u - unit;
    default:
        return 0;
    }
}

void transferBurst(NativeDmaMemory& memory, const CpuDmaChannel& channel,
                   std::uint32_t destinationMode, std::uint32_t sourceMode) {
    const std::uint32_t longwords = channel.tcr & kCountMask;
    // TCR counts longwords even here, so it must be a multiple of the four in a block. A count of
    // 0 raises.
    if (sourceMode != kIncrement || longwords == 0 || longwords % 4 != 0 ||
        longwords > kMaxBurstLongwords) {
        throw std::runtime_error(kBadBurst);
    }
    std::uint32_t source = channel.sar & kBurstAddressMask;
    std::uint32_t destination = channel.dar & kBurstAddressMask;
    const std::uint32_t length = 4 * longwords;
    // Called for its exception alone: the folded address it returns is not used, and the loop
    // keeps the masked register address.
    memory.validateRange(source, length, false);
    if (destinationMode == kDecrement && destination < length) {
        throw std::out_of_range(kBurstUnderflow);
    }
    switch (destinationMode) {
    case kDecrement:
        memory.validateRange(destination - length, length, true);
        break;
    case kIncrement:
        memory.validateRange(destination, length, true);
        break;
    default:
        // A fixed destination takes every block at the same 16 bytes, so one block is all there is
        // to check.
        memory.validateRange(destination, kBlockBytes, true);
        break;
    }
    for (std::uint32_t block = 0; block < longwords / 4; ++block) {
        // When decrementing, destination is the end of the block to be written. From 0x06000020
        // the first block fills 0x06000010-0x0600001F in ascending order and the next one starts
        // at 0x06000000.
        const std::uint32_t base =
            destinationMode == kDecrement ? destination - kBlockBytes : destination;
        for (std::uint32_t k = 0; k < 4; ++k) {
            // Each longword is written before the next is read, so overlapping ranges can read
            // back data this transfer has just stored.
            memory.write(base + 4 * k, 4, memory.read(source + 4 * k, 4));
        }
        source += kBlockBytes;
        destination += step(destinationMode, kBlockBytes);
    }
}

void transferUnits(NativeDmaMemory& memory, const CpuDmaChannel& channel, std::uint32_t size,
                   std::uint32_t destinationMode, std::uint32_t sourceMode) {
    const std::uint32_t unit = 1u << size;
    const std::uint32_t count = channel.tcr & kCountMask;
    // The limit is in units, so it shrinks with their size: 0x100000 for bytes, 0x40000 for
    // longwords.
    if (count == 0 || count > (kMaxBytes >> size)) {
        throw std::runtime_error(kBadCount);
    }
    // Rounds down to a whole unit and drops the alias bit: with unit 4, 0x26000003 becomes
    // 0x06000000.
    const std::uint32_t mask = ~(unit - 1) & kCacheThroughMask;
    std::uint32_t source = channel.sar & mask;
    std::uint32_t destination = channel.dar & mask;
    const std::uint64_t length = std::uint64_t{count} * unit;
    checkRange(memory, source, sourceMode, unit, length, false);
    checkRange(memory, destination, destinationMode, unit, length, true);
    // A decrementing side uses the unit below its register first: 0x06000010 with unit 4 starts at
    // 0x0600000C. This has to follow the range checks, which expect the address before the step.
    if (sourceMode == kDecrement) {
        source -= unit;
    }
    if (destinationMode == kDecrement) {
        destination -= unit;
    }
    const std::uint32_t sourceStep = step(sourceMode, unit);
    const std::uint32_t destinationStep = step(destinationMode, unit);
    for (std::uint32_t i = 0; i < count; ++i) {
        memory.write(destination, unit, memory.read(source, unit));
        source += sourceStep;
        destination += destinationStep;
    }
}

} // namespace

bool transfer_cpu_dma(NativeDmaMemory& memory, CpuDmaChannel& channel, std::uint32_t dmaor) {
    const std::uint32_t chcr = channel.chcr;
    // A set TE also stops here, which keeps a finished channel from running again at the next
    // DMAOR write.
    if (!(dmaor & kDmaorEnable) || !(chcr & kChcrEnable) || (chcr & kChcrTransferEnd)) {
        return false;
    }
    if (dmaor & (kDmaorNmi | kDmaorAddressError)) {
        throw std::runtime_error(kErrorState);
    }
    if (chcr & kChcrInterrupt) {
        throw std::runtime_error(kCompletionInterrupt);
    }
    if (!(chcr & kChcrAutoRequest) || (chcr & kChcrAcknowledge)) {
        throw std::runtime_error(kExternalRequest);
    }
    // CHCR 0x5A01, for example, gives 1 for both modes and size 2: incrementing addresses and
    // 4-byte units.
    const std::uint32_t sourceMode = (chcr >> 12) & 3;
    const std::uint32_t destinationMode = (chcr >> 14) & 3;
    if (sourceMode == kReserved || destinationMode == kReserved) {
        throw std::runtime_error(kReservedMode);
    }
    const std::uint32_t size = (chcr >> 10) & 3;
    if (size == kSixteenByteUnits) {
        transferBurst(memory, channel, destinationMode, sourceMode);
    } else {
        transferUnits(memory, channel, size, destinationMode, sourceMode);
    }
    // SAR and DAR keep their starting values; only the count and the end flag show that the
    // transfer ran.
    channel.tcr = 0;
    channel.chcr |= kChcrTransferEnd;
    return true;
}

std::uint32_t readCpuDmaRegister(const CpuDmaChannels& channels, std::uint32_t address) {
    const CpuDmaChannel& channel = channels[(address >> 4) & 1];
    switch ((address >> 2) & 3) {
    case 0:
        return channel.sar;
    case 1:
        return channel.dar;
    case 2:
        return channel.tcr;
    default:
        return channel.chcr;
    }
}

void writeCpuDmaRegister(NativeDmaMemory& memory, CpuDmaChannels& channels, std::uint8_t dmaor,
                         std::uint32_t address, std::uint32_t value) {
    CpuDmaChannel& channel = channels[(address >> 4) & 1];
    switch ((address >> 2) & 3) {
    case 0:
        channel.sar = value;
        break;
    case 1:
        channel.dar = value;
        break;
    case 2:
        channel.tcr = value & kCountMask;
        break;
    default:
        // TE can only be cleared by the guest, never set.
        channel.chcr = (value & ~kChcrTransferEnd) | (value & channel.chcr & kChcrTransferEnd);
        // Must follow the store, as the transfer reads CHCR from the channel. To run a finished
        // channel again the guest has to clear TE and reload TCR, because the count left at 0
        // raises.
        transfer_cpu_dma(memory, channel, dmaor);
        break;
    }
}

void writeDmaOperation(NativeDmaMemory& memory, CpuDmaChannels& channels, std::uint8_t& dmaor,
                       std::uint32_t value) {
    // The flags survive only when written as 1: with DMAOR at 3, writing 3 keeps NMIF and writing
    // 1 clears it.
    dmaor = static_cast<std::uint8_t>((value & kDmaorWritable) | (value & dmaor & kDmaorClearOnly));
    // Channel 0 finishes before channel 1 is looked at. If it raises, channel 1 gets no offer, but
    // DMAOR already holds the new value.
    for (CpuDmaChannel& channel : channels) {
        transfer_cpu_dma(memory, channel, dmaor);
    }
}

} // namespace velmora
