/*
 * Routes accesses to one CPU's on-chip registers to the unit that holds their state. The wide
 * functions take only 16- and 32-bit registers with behaviour of their own; an empty or false
 * result tells the caller to use the byte functions. Those try the timer, then cache control, then
 * the plain image, and refuse what is left. The timer must come first because its range overlaps
 * the image ranges.
 */
#include "devices/onchip/onchip_registers.hpp"

#include "devices/onchip/cache_control.hpp"

#include <array>

namespace velmora {

namespace {

struct Range {
    std::uint32_t first;
    std::uint32_t last;
};

// Both ends are inclusive. The FRT row matters to direct callers of resetConfiguration, since the
// byte functions send those addresses to the timer before asking.
constexpr std::array<Range, 7> kImageRanges{{
    {0xFFFFFE10, 0xFFFFFE17}, // FRT
    {0xFFFFFE60, 0xFFFFFE69}, // IPRB, VCRA-VCRD
    {0xFFFFFE71, 0xFFFFFE72}, // DRCR0, DRCR1
    {0xFFFFFEE0, 0xFFFFFEE5}, // ICR, IPRA, VCRWDT
    {0xFFFFFF0C, 0xFFFFFF0F}, // VCRDIV as bytes; 32-bit accesses reach the division unit
    {0xFFFFFFA0, 0xFFFFFFA3}, // VCRDMA0
    {0xFFFFFFA8, 0xFFFFFFAB}, // VCRDMA1
}};

constexpr Range kTimerBytes{0xFFFFFE10, 0xFFFFFE19};
constexpr std::uint32_t kTimerLong = 0xFFFFFE10;
constexpr std::uint32_t kFrc = 0xFFFFFE12;
constexpr std::uint32_t kFicr = 0xFFFFFE18;
constexpr std::uint32_t kDrcr0 = 0xFFFFFE71;
constexpr std::uint32_t kDrcr1 = 0xFFFFFE72;
constexpr std::uint8_t kDrcrMask = 3;
// The ranges of 32-bit registers end at their last longword, not their last byte; that is enough
// because longIn accepts only aligned addresses.
constexpr Range kDivider{0xFFFFFF00, 0xFFFFFF1C};
constexpr Range kDmaChannelRegisters{0xFFFFFF80, 0xFFFFFF9C};
constexpr std::uint32_t kDmaOperation = 0xFFFFFFB0;
constexpr Range kBusState{0xFFFFFFE0, 0xFFFFFFEC};
// The slave's BCR1 shows it is the slave.
constexpr std::uint32_t kSlaveBcr1Bit = 0x8000;

constexpr bool in(Range range, std::uint32_t address) {
    return address >= range.first && address <= range.last;
}

// A 32-bit register of a 4-aligned block.
constexpr bool longIn(Range range, std::uint32_t address, std::uint32_t width) {
    return width == 4 && (address & 3) == 0 && in(range, address);
}

} // namespace

bool resetConfiguration(std::uint32_t address) {
    for (const Range& range : kImageRanges) {
        if (in(range, address)) {
            return true;
        }
    }
    return false;
}

std::optional<std::uint64_t> readOnChip(OnChipCpu& cpu, std::uint32_t address, std::uint32_t width,
                                        std::uint64_t now, bool clock28) {
    if (longIn(kDivider, address, width)) {
        // Subtracting the base gives the offset NativeDivider expects: 0xFFFFFF14 becomes 0x14,
        // DVDNTL.
        return cpu.divider.read(address - kDivider.first);
    }
    if (width == 2 && address == kFrc) {
        // This look also raises timer flags that have come due. The count can exceed 16 bits,
        // hence the mask.
        return cpu.timer().counter(now, clock28) & 0xFFFF;
    }
    if (width == 2 && address == kFicr) {
        // The timer changes FICR only in capture, so it is read without bringing the count up to
        // date.
        return cpu.frt.ficr;
    }
    if (width == 4 && address == kTimerLong) {
        return cpu.timer().readLong(now, clock28);
    }
    if (longIn(kBusState, address, width)) {
        const std::uint32_t index = (address - kBusState.first) / 4;
        const std::uint32_t value = cpu.busConfiguration.read(index);
        // The slave bit is added to the value read, not to the stored one, and only at index 0,
        // address 0xFFFFFFE0.
        return index == 0 && cpu.slave ? value | kSlaveBcr1Bit : value;
    }
    if (width == 4 && address == kDmaOperation) {
        return cpu.dmaOperation;
    }
    if (longIn(kDmaChannelRegisters, address, width)) {
        return readCpuDmaRegister(cpu.dmaChannels, address);
    }
    return std::nullopt;
}

bool writeOnChip(OnChipCpu& cpu, NativeDmaMemory& memory, std::uint32_t address,
                 std::uint32_t width, std::uint64_t value, std::uint64_t now) {
    const auto v = static_cast<std::uint32_t>(value);
    if (longIn(kDivider, address, width)) {
        cpu.divider.write(address - kDivider.first, v);
    } else if (width == 2 && address == kFrc) {
        // No clock28 is needed: loadFrc clears the stored rate and the next count takes up the
        // current one.
        cpu.timer().loadFrc(static_cast<std::uint16_t>(v), now);
    } else if (longIn(kBusState, address, width)) {
        cpu.busConfiguration.write((address - kBusState.first) / 4, v);
    } else if (width == 4 && address == kDmaOperation) {
        writeDmaOperation(memory, cpu.dmaChannels, cpu.dmaOperation, v);
    } else if (longIn(kDmaChannelRegisters, address, width)) {
        writeCpuDmaRegister(memory, cpu.dmaChannels, cpu.dmaOperation, address, v);
    } else {
        return false;
    }
    return true;
}

std::optional<std::uint8_t> readOnChipByte(OnChipCpu& cpu, std::uint32_t address, std::uint64_t now,
                                           bool clock28) {
    if (in(kTimerBytes, address)) {
        return cpu.timer().readByte(address, now, clock28);
    }
    if (address == kCacheControlRegister) {
        return readCacheControl(cpu.codePolicy);
    }
    if (resetConfiguration(address)) {
        return cpu.onChip.image[address - kOnChipBase];
    }
    return std::nullopt;
}

bool writeOnChipByte(OnChipCpu& cpu, std::uint32_t address, std::uint8_t value, std::uint64_t now,
                     bool clock28) {
    if (in(kTimerBytes, address)) {
        // FICR lies in this range, so a write to it ends here with false.
        return cpu.timer().writeByte(address, value, now, clock28);
    }
    if (address == kCacheControlRegister) {
        writeCacheControl(cpu.codePolicy, value);
        return true;
    }
    if (!resetConfiguration(address)) {
        return false;
    }
    // DRCR0 and DRCR1 keep just their low two bits, so writing 0xFF reads back as 3.
    const bool drcr = address == kDrcr0 || address == kDrcr1;
    cpu.onChip.image[address - kOnChipBase] = drcr ? value & kDrcrMask : value;
    return true;
}

} // namespace velmora
