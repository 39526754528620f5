/*
 * Carries out SCU DMA transfers at once, inside the call that starts them. trigger picks the
 * enabled channels that wait for a start factor, and run sends each to the direct or indirect path
 * by its mode register. The indirect path reads a whole descriptor table, then replays each entry
 * through runDirect by loading it into the channel's own registers, which it restores afterwards.
 * runDirect tries a block copy before it falls back to the halfword walk. The host time spent is
 * added to a shared total.
 */
#include "devices/scu/scu_dma.hpp"

#include "devices/scu/scu_interrupts.hpp"
#include "devices/scu/scu_registers.hpp"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

constexpr const char* kOddCount = "Odd SCU DMA byte count needs validation";
constexpr const char* kNoTerminator = "SCU indirect DMA has no bounded descriptor terminator";
constexpr const char* kOverlappingTable =
    "SCU DMA overlapping its descriptor table needs validation";
constexpr const char* kUnknownChannel = "Unknown SCU DMA channel";

constexpr std::uint32_t kChannelCount = 3;
constexpr std::uint32_t kIndirectBit = 1u << 24;
constexpr std::uint32_t kReadUpdateBit = 1u << 16;
constexpr std::uint32_t kWriteUpdateBit = 1u << 8;
constexpr std::uint32_t kReadAddBit = 1u << 8; // DxAD: the source advances
constexpr std::uint32_t kWriteAddMask = 7;     // DxAD: destination step 1 << n
constexpr std::uint32_t kEnableBit = 1u << 8;
constexpr std::uint32_t kStartFactorMask = 7;
constexpr std::uint32_t kAddressMask = 0x07FFFFFF;
// A source in the lowest megabyte of the 128 MiB space (the boot ROM) is illegal.
constexpr std::uint32_t kIllegalSourceMask = 0x07F00000;
constexpr std::uint32_t kHighWorkRamMask = 0x07000000;
constexpr std::uint32_t kHighWorkRam = 0x06000000;
constexpr std::uint32_t kHighWorkRamEnd = 0x07000000; // of the addresses stepping by 2
constexpr std::uint32_t kEntryBytes = 12;
constexpr std::uint32_t kMaxEntries = 4096;
constexpr std::uint32_t kLastEntryBit = 0x80000000;

constexpr std::uint32_t kDirectDefaultCount0 = 0x100000;
constexpr std::uint32_t kDirectDefaultCount12 = 0x1000;
constexpr std::uint32_t kIndirectDefaultCount12 = 0x2000;
constexpr std::uint32_t kIndirectCountMask0 = 0xFFFFF;
constexpr std::uint32_t kIndirectCountMask12 = 0x3FFFF;

// The order matters: runIndirect picks the address add out of the saved copy at index 3 and the
// mode at index 5.
constexpr std::array<std::uint32_t, 6> kSavedRegisters{
    kScuReadAddress, kScuWriteAddress, kScuByteCount, kScuAddressAdd, kScuEnable, kScuMode};

// The 16-bit walk of a direct transfer: the source reads the two halves of a longword and
// advances a longword after the second; high work RAM always takes consecutive halfwords.
struct Walk {
    std::uint32_t source;
    std::uint32_t phase;
    std::uint32_t destination;
    std::uint32_t sourceStep;
    std::uint32_t addressAdd;

    // From 0x06000002 with phase 1 and step 4, the reads go to 0x06000002, 0x06000004 and
    // 0x06000006: source moves on after the first and third, and phase picks the half.
    std::uint32_t sourceHalfword() const { return (source & ~2u) | (phase ? 2u : 0u); }

    void advance() {
        if (phase) {
            source += sourceStep;
        }
        phase ^= 1;
        if ((destination & kHighWorkRamMask) == kHighWorkRam) {
            destination += 2;
        } else if (addressAdd & kWriteAddMask) {
            // The field is an exponent: 2 steps by 4 bytes and 7 by 128. With 0 the destination
            // stays put and each unit lands on the same address.
            destination += 1u << (addressAdd & kWriteAddMask);
        }
    }
};

} // namespace

// blocks may be null; copyBlock then declines and every transfer moves by halfwords.
ScuDma::ScuDma(NativePlatform& platform, std::uint32_t& postedInterrupts, NativeDmaMemory& memory,
               const HostClock& hostClock, std::uint64_t& hostCost, NativeDmaBlocks* blocks)
    : platform_(platform), postedInterrupts_(postedInterrupts), memory_(memory),
      hostClock_(hostClock), hostCost_(hostCost), blocks_(blocks) {}

// Returns a reference into the register array, so assigning through it changes what later calls
// read. The channel must be below kChannelCount, which run and trigger ensure.
std::uint32_t& ScuDma::reg(std::uint32_t channel, std::uint32_t offset) {
    return platform_.scuRegisters[scuChannelIndex(channel, offset)];
}

void ScuDma::post(std::uint32_t source) {
    postScu(platform_, postedInterrupts_, source);
}

std::uint64_t ScuDma::run(std::uint32_t channel, bool endInterrupt) {
    if (channel >= kChannelCount) {
        throw std::out_of_range(kUnknownChannel);
    }
    const std::uint64_t start = hostClock_();
    try {
        if (reg(channel, kScuMode) & kIndirectBit) {
            runIndirect(channel, endInterrupt);
        } else {
            runDirect(channel, endInterrupt);
        }
    } catch (...) {
        // The host spent the time all the same.
        hostCost_ += hostClock_() - start;
        throw;
    }
    const std::uint64_t elapsed = hostClock_() - start;
    hostCost_ += elapsed;
    return elapsed;
}

void ScuDma::trigger(std::uint32_t factor) {
    // Channels run one after another from 0, so an exception from one keeps the later ones from
    // starting.
    for (std::uint32_t channel = 0; channel < kChannelCount; ++channel) {
        if ((reg(channel, kScuEnable) & kEnableBit) &&
            (reg(channel, kScuMode) & kStartFactorMask) == factor) {
            run(channel, true);
        }
    }
}

void ScuDma::runDirect(std::uint32_t channel, bool endInterrupt) {
    const std::uint32_t readAddress = reg(channel, kScuReadAddress);
    // Address bits above the mask are ignored, so 0x20001000 is illegal too. The transfer then
    // ends with the illegal interrupt and no end interrupt.
    if ((readAddress & kIllegalSourceMask) == 0) {
        post(kScuDmaIllegal);
        return;
    }
    std::uint32_t count = reg(channel, kScuByteCount);
    if (count == 0) {
        count = channel == 0 ? kDirectDefaultCount0 : kDirectDefaultCount12;
    }
    if (count & 1) {
        throw std::runtime_error(kOddCount);
    }
    const std::uint32_t addressAdd = reg(channel, kScuAddressAdd);
    // A read address with bit 1 set starts on the second half of its longword. Without the
    // read-add bit the step is 0, and the two halves of one longword are read in turn.
    const Walk start{readAddress, (readAddress >> 1) & 1, reg(channel, kScuWriteAddress),
                     (addressAdd & kReadAddBit) ? 4u : 0u, addressAdd};
    const std::uint32_t units = count / 2;

    Walk walk = start;
    // Three units from phase 1 complete two longwords, so the source moves by 4 * ((3 + 1) / 2) =
    // 8, just as the walk would.
    if (copyBlock(start.source, start.destination, addressAdd, count)) {
        // Where the walk ends: the source a longword further after each second halfword.
        walk.source += start.sourceStep * ((units + start.phase) / 2);
        walk.destination += count;
    } else {
        // Every unit is checked before the first one moves.
        for (std::uint32_t i = 0; i < units; ++i) {
            memory_.validateRange(walk.sourceHalfword(), 2, false);
            memory_.validateRange(walk.destination, 2, true);
            walk.advance();
        }
        // The checking pass has moved the walk to its end, so the copy starts again from the saved
        // state.
        walk = start;
        for (std::uint32_t i = 0; i < units; ++i) {
            memory_.write(walk.destination, 2, memory_.read(walk.sourceHalfword(), 2));
            walk.advance();
        }
    }

    const std::uint32_t mode = reg(channel, kScuMode);
    if (mode & kReadUpdateBit) {
        reg(channel, kScuReadAddress) = walk.source;
    }
    if (mode & kWriteUpdateBit) {
        reg(channel, kScuWriteAddress) = walk.destination;
    }
    if (endInterrupt) {
        post(kScuLevel0DmaEnd - channel);
    }
}

// With the source advancing, its halfwords are consecutive bytes from the read address. The
// destination is consecutive when every unit steps by 2: all of it in the high work RAM, or all
// of it outside with a write step of 2.
bool ScuDma::copyBlock(std::uint32_t source, std::uint32_t destination, std::uint32_t addressAdd,
                       std::uint32_t count) {
    if (blocks_ == nullptr || (addressAdd & kReadAddBit) == 0) {
        return false;
    }
    const std::uint64_t end = std::uint64_t{destination} + count;
    const bool inHighWorkRam =
        (destination & kHighWorkRamMask) == kHighWorkRam && end <= kHighWorkRamEnd;
    // A destination range that crosses either edge of high work RAM fits neither test and takes
    // the unit path, because its step could change on the way.
    const bool outside = end <= kHighWorkRam || destination >= kHighWorkRamEnd;
    if (!inHighWorkRam && !(outside && (addressAdd & kWriteAddMask) == 1)) {
        return false;
    }
    const std::uint8_t* from = blocks_->plainSource(source, count);
    std::uint8_t* to = from != nullptr ? blocks_->plainDestination(destination, count) : nullptr;
    // Overlapping ranges keep the unit path, whose halfword order shows in the result.
    const auto first = reinterpret_cast<std::uintptr_t>(from);
    const auto second = reinterpret_cast<std::uintptr_t>(to);
    if (to == nullptr || (second < first + count && first < second + count)) {
        return false;
    }
    std::memcpy(to, from, count);
    return true;
}

void ScuDma::runIndirect(std::uint32_t channel, bool endInterrupt) {
    const std::uint32_t table = reg(channel, kScuWriteAddress);
    const std::uint32_t countMask = channel == 0 ? kIndirectCountMask0 : kIndirectCountMask12;
    const std::uint32_t defaultCount =
        channel == 0 ? kDirectDefaultCount0 : kIndirectDefaultCount12;

    std::vector<Entry> entries;
    for (bool last = false; !last;) {
        // A table without an end bit would otherwise keep this loop reading on. A list of exactly
        // 4096 entries is accepted if the last one carries the bit.
        if (entries.size() == kMaxEntries) {
            throw std::runtime_error(kNoTerminator);
        }
        const std::uint32_t entryAddress =
            table + kEntryBytes * static_cast<std::uint32_t>(entries.size());
        memory_.validateRange(entryAddress, kEntryBytes, false);
        const auto countWord = static_cast<std::uint32_t>(memory_.read(entryAddress, 4));
        const auto writeWord = static_cast<std::uint32_t>(memory_.read(entryAddress + 4, 4));
        const auto readWord = static_cast<std::uint32_t>(memory_.read(entryAddress + 8, 4));
        // For channel 0 a count word of 0x100000 masks to 0 and so becomes the default 0x100000;
        // for channel 1 the same word becomes 0x2000.
        const std::uint32_t count = countWord & countMask;
        entries.push_back(
            {readWord & kAddressMask, writeWord & kAddressMask, count == 0 ? defaultCount : count});
        // The end mark shares the read word with the address: 0x86001000 ends the list and gives
        // source 0x06001000.
        last = (readWord & kLastEntryBit) != 0;
    }
    // One illegal source drops the whole list before anything has moved, and no end interrupt
    // follows.
    for (const Entry& entry : entries) {
        if ((entry.source & kIllegalSourceMask) == 0) {
            post(kScuDmaIllegal);
            return;
        }
    }

    std::array<std::uint32_t, kSavedRegisters.size()> saved{};
    for (std::size_t i = 0; i < saved.size(); ++i) {
        saved[i] = reg(channel, kSavedRegisters[i]);
    }
    // The channel's registers are left as they were, whether the list completes or raises.
    struct Restore {
        ScuDma& dma;
        std::uint32_t channel;
        const std::array<std::uint32_t, kSavedRegisters.size()>& saved;
        ~Restore() {
            for (std::size_t i = 0; i < saved.size(); ++i) {
                dma.reg(channel, kSavedRegisters[i]) = saved[i];
            }
        }
    } restore{*this, channel, saved};

    const std::uint64_t tableStart = table;
    const std::uint64_t tableEnd = tableStart + std::uint64_t{kEntryBytes} * entries.size();
    const std::uint32_t mode = saved[5];
    const std::uint32_t addressAdd = saved[3];
    const std::uint32_t shift = (addressAdd & kWriteAddMask) == 0 ? 1 : addressAdd & kWriteAddMask;
    for (const Entry& entry : entries) {
        const std::uint64_t destination = entry.destination;
        // The span is count / 2 units of 1 << shift bytes each, so a count of 0x100 at shift 2
        // reaches 0x200 bytes.
        const std::uint64_t reach = (std::uint64_t{entry.count} << shift) >> 1;
        // The descriptors were read up front, so changes to the table during the transfers would
        // not be seen. The test runs per entry: those before the failing one have already moved.
        if (destination < tableEnd && destination + reach > tableStart) {
            throw std::runtime_error(kOverlappingTable);
        }
        reg(channel, kScuReadAddress) = entry.source;
        reg(channel, kScuWriteAddress) = entry.destination;
        reg(channel, kScuByteCount) = entry.count;
        // The update bits stay in the mode, but addresses that runDirect writes back are replaced
        // by the next entry and finally undone by Restore.
        reg(channel, kScuMode) = mode & ~kIndirectBit;
        runDirect(channel, false);
    }
    if (endInterrupt) {
        post(kScuLevel0DmaEnd - channel);
    }
}

} // namespace velmora
