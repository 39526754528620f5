/*
 * Drives the SCU's register, interrupt and DMA code against a memory double that logs its calls.
 * Guest writes go through writeScuRegister, which stores masked values and can start a transfer;
 * ScuDma then takes its parameters from the channel registers, moves halfwords through the memory
 * double and normally finishes by posting an interrupt bit. The fixture shares the platform, the
 * posted word and the cost counter with the DMA object, so tests read results there and in the
 * call log. Channel registers have to be set before run or trigger, and an indirect run also needs
 * its descriptor table in memory.
 */
#include "devices/scu/scu_dma.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "devices/scu/scu_registers.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/recording_dma_memory.hpp"

#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using test::RecordingDmaMemory;
using Kind = RecordingDmaMemory::Kind;
using test::errorOf;

constexpr std::uint32_t kWorkRam = 0x06000000;
constexpr std::uint32_t kVdp1 = 0x05C00000;
constexpr std::uint32_t kVdp2Vram = 0x05E00000;
constexpr std::uint32_t kCartridge = 0x02000000;
// Tests append the address in lower-case hex without leading zeros, so 0x05FE00A8 shows up as " at
// 0x5fe00a8".
constexpr const char* kRefused = "SCU operation outside translated reset pending";

// gtest builds a new fixture for each test, so registers, posted bits and the call log start
// afresh. A test that makes several transfers has to clear whatever it counts in between.
class Scu : public ::testing::Test {
protected:
    Scu() {
        memory.addRegion(0x00000000, 0x80000, true, false); // boot ROM
        memory.addRegion(kCartridge, 0x10000, true, false);
        memory.addRegion(kVdp1, 0xC0000);
        memory.addRegion(kVdp2Vram, 0x80000);
        memory.addRegion(kWorkRam, 0x100000);
    }

    // The offset selects the register; the last argument is the address that a refusal quotes.
    void write(std::uint32_t offset, std::uint32_t value) {
        writeScuRegister(platform, dma, offset, 4, value, kScuBase + offset);
    }
    // Reaches the stored longword directly, past the masking of writes and the hiding of reads, so
    // a test sees what was really kept.
    std::uint32_t& reg(std::uint32_t channel, std::uint32_t offset) {
        return platform.scuRegisters[scuChannelIndex(channel, offset)];
    }
    // Register offsets count bytes while the array holds longwords, hence the division by 4.
    std::uint32_t ist() const { return platform.scuRegisters[kScuInterruptStatus / 4]; }

    // A direct transfer's registers, written as the guest would, without starting it.
    void direct(std::uint32_t channel, std::uint32_t source, std::uint32_t destination,
                std::uint32_t count, std::uint32_t addressAdd, std::uint32_t mode = 0) {
        // Channel 1's byte count, for instance, lands at 0x20 + 0x08 = 0x28. The enable register
        // is not among these writes, so tests of trigger or of an immediate start must set it
        // themselves.
        const std::uint32_t base = channel * kScuChannelStride;
        write(base + kScuReadAddress, source);
        write(base + kScuWriteAddress, destination);
        write(base + kScuByteCount, count);
        write(base + kScuAddressAdd, addressAdd);
        write(base + kScuMode, mode);
    }

    void fill(std::uint32_t address, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // The bytes run 1, 8, 15 and so on. As 7 is odd, no value recurs within 256 bytes, so
            // a copy shifted by a few bytes would not compare equal.
            memory.byte(address + i) = static_cast<std::uint8_t>(i * 7 + 1);
        }
    }

    // Keeps the order of the log, which lets a test check the destination step as well as the
    // number of writes.
    std::vector<std::uint32_t> writtenAddresses() const {
        std::vector<std::uint32_t> addresses;
        for (const auto& call : memory.only(Kind::Write)) {
            addresses.push_back(call.address);
        }
        return addresses;
    }

    NativePlatform platform;
    std::uint32_t posted = 0;
    RecordingDmaMemory memory;
    std::uint64_t clockCalls = 0;
    // Each call returns 100 more than the last, so a run that reads the clock once at its start
    // and once at its end measures exactly 100.
    ScuDma::HostClock clock = [this] { return 100 * ++clockCalls; };
    std::uint64_t cost = 0;
    // Must stay below the objects it is given: members are initialised in declaration order and
    // destroyed in reverse.
    ScuDma dma{platform, posted, memory, clock, cost};
};

TEST_F(Scu, PostingWaitsInStatusWhenMaskedAndGoesToDeliveryWhenNot) {
    // A set mask bit holds its source back: VBLANK-IN stays in the status register, while the
    // unmasked system manager interrupt goes straight to posted.
    write(kScuInterruptMask, 1u << kScuVblankIn);
    postScu(platform, posted, kScuVblankIn);
    postScu(platform, posted, kScuSystemManager);
    EXPECT_EQ(ist(), 1u << kScuVblankIn);
    EXPECT_EQ(posted, 1u << kScuSystemManager);
    EXPECT_EQ(platform.interruptMask, 1u);

    // Status bits are cleared by writing 0 to them. Bit 0 is 0 here and goes away; the ones in the
    // other positions set nothing.
    write(kScuInterruptStatus, 0xFFFFFFFE);
    EXPECT_EQ(ist(), 0u);
    // Sources run from 0 to 13, so 14 is the first one out of range.
    EXPECT_THROW(postScu(platform, posted, 14), std::out_of_range);
}

TEST_F(Scu, InterruptLevelsFollowThePriorityTable) {
    // Indexed by source number. Two pairs share a level: sources 7 and 8 have 8, sources 9 and 10
    // have 6. The table needs one entry for each source, since the loop runs to kScuSourceCount.
    const std::uint32_t levels[] = {15, 14, 13, 12, 11, 10, 9, 8, 8, 6, 6, 5, 3, 2};
    for (std::uint32_t source = 0; source < kScuSourceCount; ++source) {
        EXPECT_EQ(scuInterruptLevel(source), levels[source]) << source;
    }
}

TEST_F(Scu, RegisterWritesAcceptOrRefuseByOffsetWidthAndValue) {
    struct Case {
        std::uint32_t offset;
        std::uint32_t width;
        std::uint32_t value;
        std::string error; // empty: accepted
    };
    const std::string refusedAt = std::string(kRefused) + " at 0x5fe00";
    // Some registers are refused by value (0xA8 takes 1 but not 2), others whatever the value. The
    // width matters too, and so does alignment: 0xA2 fails as a longword. The reserved offsets of
    // channels 0 and 1 have their own message, while channel 2's 0x58 and 0x5C get the general
    // refusal.
    const Case cases[] = {
        {0xA8, 4, 1, ""},
        {0xA8, 4, 2, refusedAt + "a8"},
        {0x98, 4, 0, ""},
        {0x98, 4, 1, refusedAt + "98"},
        {0x80, 4, 0, ""},
        {0x80, 4, 3, refusedAt + "80"},
        {0x60, 4, 0, ""},
        {0x60, 4, 1, refusedAt + "60"},
        {0x90, 4, 0x3FF, ""},
        {0xB8, 4, 0x1F, ""},
        {0x18, 4, 0, "Reserved SCU DMA register write"},
        {0x1C, 4, 0, "Reserved SCU DMA register write"},
        {0x38, 4, 0, "Reserved SCU DMA register write"},
        {0x3C, 4, 0, "Reserved SCU DMA register write"},
        {0x58, 4, 0, refusedAt + "58"},
        {0x5C, 4, 0, refusedAt + "5c"},
        {0x70, 4, 0, refusedAt + "70"},
        {0xAC, 4, 0, refusedAt + "ac"},
        {0xBC, 4, 0, refusedAt + "bc"},
        {0xA2, 4, 0, refusedAt + "a2"},
        {0xA0, 2, 0, refusedAt + "a0"},
        {0xA1, 1, 0, refusedAt + "a1"},
    };
    for (const Case& c : cases) {
        // An accepted write throws nothing and leaves the message empty, so one comparison covers
        // both outcomes.
        const std::string message = errorOf<std::runtime_error>([&] {
            writeScuRegister(platform, dma, c.offset, c.width, c.value, kScuBase + c.offset);
        });
        EXPECT_EQ(message, c.error) << std::hex << c.offset << " width " << c.width;
    }
}

TEST_F(Scu, RefusalNamesTheAddressAsGiven) {
    EXPECT_EQ(errorOf<std::runtime_error>(
                  [&] { writeScuRegister(platform, dma, 0xA8, 4, 5, 0x25FE00A8); }),
              std::string(kRefused) + " at 0x25fe00a8");
}

TEST_F(Scu, WritesMaskAddressesAndCountsPerChannel) {
    // All ones show which bits survive: 27 for an address, 20 for channel 0's count, 12 for the
    // counts of channels 1 and 2, and all 32 for the address add.
    write(0x00, 0xFFFFFFFF);
    write(0x08, 0xFFFFFFFF);
    write(0x28, 0xFFFFFFFF);
    write(0x48, 0xFFFFFFFF);
    write(0x0C, 0xFFFFFFFF);
    EXPECT_EQ(reg(0, kScuReadAddress), 0x07FFFFFFu);
    EXPECT_EQ(reg(0, kScuByteCount), 0xFFFFFu);
    EXPECT_EQ(reg(1, kScuByteCount), 0xFFFu);
    EXPECT_EQ(reg(2, kScuByteCount), 0xFFFu);
    EXPECT_EQ(reg(0, kScuAddressAdd), 0xFFFFFFFFu);
}

TEST_F(Scu, ReadsShowRegistersBigEndianExceptTheHiddenOnes) {
    write(0x00, 0x06012345);
    write(0x0C, 0x101);
    // Planted directly, because a guest write to the status register cannot set bits.
    platform.scuRegisters[kScuInterruptStatus / 4] = 0xAABBCCDD;
    EXPECT_EQ(readScuRegister(platform, 0x00, 4), 0x06012345u);
    EXPECT_EQ(readScuRegister(platform, 0x02, 2), 0x2345u);
    EXPECT_EQ(readScuRegister(platform, 0x01, 1), 0x01u);
    EXPECT_EQ(readScuRegister(platform, 0x0C, 4), 0u);     // DxAD reads as zero
    EXPECT_EQ(readScuRegister(platform, 0x0E, 2), 0x101u); // but not as a halfword
    EXPECT_EQ(readScuRegister(platform, 0x80, 4), 1u);     // PPAF
    EXPECT_EQ(readScuRegister(platform, 0xA6, 2), 0xCCDDu);
    // An 8-byte read joins two registers: the longword at 0xA0, still 0, becomes the high half and
    // the status at 0xA4 the low half.
    EXPECT_EQ(readScuRegister(platform, 0xA0, 8), 0xAABBCCDDull);
    // Four bytes from 0xBE would end at 0xC1, past the last register byte at 0xBF.
    EXPECT_THROW(readScuRegister(platform, 0xBE, 4), std::out_of_range);
}

TEST_F(Scu, DirectTransferCopiesHalfwordsAndPostsItsEndInterrupt) {
    fill(kWorkRam + 0x100, 16);
    direct(0, kWorkRam + 0x100, kVdp2Vram + 0x40, 16, 0x101);
    dma.run(0, true);
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(memory.byte(kVdp2Vram + 0x40 + i), memory.byte(kWorkRam + 0x100 + i)) << i;
    }
    // 16 bytes move as 8 halfwords.
    EXPECT_EQ(memory.count(Kind::Write), 8u);
    EXPECT_EQ(posted, 1u << kScuLevel0DmaEnd);
    // Without the update bits the registers stay as they were.
    EXPECT_EQ(reg(0, kScuReadAddress), kWorkRam + 0x100);
    EXPECT_EQ(reg(0, kScuWriteAddress), kVdp2Vram + 0x40);

    posted = 0;
    // The end interrupt obeys the mask like any other source, so this one has to wait in the
    // status register.
    write(kScuInterruptMask, 1u << kScuLevel2DmaEnd);
    direct(2, kWorkRam, kVdp1, 4, 0x101);
    dma.run(2, true);
    EXPECT_EQ(ist(), 1u << kScuLevel2DmaEnd);
    EXPECT_EQ(posted, 0u);
}

TEST_F(Scu, EveryUnitIsValidatedBeforeAnyMoves) {
    // The last unit runs past the end of VDP2 VRAM.
    direct(1, kWorkRam, kVdp2Vram + 0x7FFF8, 10, 0x101);
    // Units go to 0x05E7FFF8, FFFA, FFFC and FFFE, and the fifth to 0x05E80000, one past the
    // region. Four good units come first, yet nothing has been read or written when the error is
    // thrown.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { dma.run(1, true); }),
              "DMA destination/source device or range pending at 0x5e80000");
    EXPECT_EQ(memory.count(Kind::Write), 0u);
    EXPECT_EQ(memory.count(Kind::Read), 0u);
    EXPECT_EQ(posted, 0u);
}

TEST_F(Scu, ZeroCountsTakeTheChannelDefault) {
    direct(1, kWorkRam, kVdp1, 0, 0x101);
    dma.run(1, false);
    // A count of 0 means 0x1000 bytes for a direct transfer on channel 1, or 0x800 halfword
    // writes.
    EXPECT_EQ(memory.count(Kind::Write), 0x1000u / 2);
}

TEST_F(Scu, DestinationStepFollowsAddressAddExceptInHighWorkRam) {
    struct Case {
        std::uint32_t destination;
        std::uint32_t addressAdd;
        std::vector<std::uint32_t> written;
    };
    // Outside high Work RAM the low bits of the address add select the step: 0 stays put, 1 moves
    // by 2, 2 moves by 4. In Work RAM and its mirror the step is 2 even with 0 or 7 there. Six
    // bytes give three writes per case.
    const Case cases[] = {
        {kWorkRam + 0x10, 0x100, {0x06000010, 0x06000012, 0x06000014}},
        {kWorkRam + 0x100010, 0x107, {0x06100010, 0x06100012, 0x06100014}}, // a mirror
        {kVdp1 + 0x10, 0x101, {0x05C00010, 0x05C00012, 0x05C00014}},
        {kVdp1 + 0x10, 0x100, {0x05C00010, 0x05C00010, 0x05C00010}},
        {kVdp1 + 0x10, 0x102, {0x05C00010, 0x05C00014, 0x05C00018}},
    };
    for (const Case& c : cases) {
        memory.calls.clear();
        direct(0, kCartridge, c.destination, 6, c.addressAdd);
        dma.run(0, false);
        EXPECT_EQ(writtenAddresses(), c.written) << std::hex << c.destination;
    }
}

TEST_F(Scu, SourceWalksLongwordHalvesAndRepeatsWithoutAddressAdd) {
    std::vector<std::uint32_t> reads;
    // Without the 0x100 bit the same longword is read again and again, one half at a time.
    // Starting at its second half gives 2, 0, 2, 0.
    direct(0, kCartridge + 2, kVdp1, 8, 0x001); // starts on the second half, no source add
    dma.run(0, false);
    for (const auto& call : memory.only(Kind::Read)) {
        reads.push_back(call.address);
    }
    EXPECT_EQ(reads, (std::vector<std::uint32_t>{0x02000002, 0x02000000, 0x02000002, 0x02000000}));

    memory.calls.clear();
    reads.clear();
    // Now the source advances, and the two mode bits let the address registers keep their final
    // values: 0x02000002 + 8 = 0x0200000A.
    direct(0, kCartridge + 2, kVdp1, 8, 0x101, (1u << 16) | (1u << 8));
    dma.run(0, false);
    for (const auto& call : memory.only(Kind::Read)) {
        reads.push_back(call.address);
    }
    EXPECT_EQ(reads, (std::vector<std::uint32_t>{0x02000002, 0x02000004, 0x02000006, 0x02000008}));
    EXPECT_EQ(reg(0, kScuReadAddress), 0x0200000Au);
    EXPECT_EQ(reg(0, kScuWriteAddress), kVdp1 + 8);
}

TEST_F(Scu, SourceInTheBootRomIsIllegalAndMovesNothing) {
    direct(0, 0x00001000, kVdp1, 8, 0x101);
    dma.run(0, true);
    // The illegal interrupt replaces the end interrupt. The memory double is not even asked to
    // validate, so the refusal comes from the DMA code itself.
    EXPECT_EQ(posted, 1u << kScuDmaIllegal);
    EXPECT_EQ(memory.count(Kind::Write), 0u);
    EXPECT_EQ(memory.count(Kind::Validate), 0u);
}

TEST_F(Scu, OddCountNeedsValidation) {
    direct(0, kWorkRam, kVdp1, 7, 0x101);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { dma.run(0, true); }),
              "Odd SCU DMA byte count needs validation");
}

TEST_F(Scu, EnableWithImmediateFactorRunsInsideTheWrite) {
    fill(kWorkRam, 4);
    direct(1, kWorkRam, kVdp1, 4, 0x101, ScuDma::kFactorImmediate);
    // With the immediate factor, bit 8 alone arms the channel; the transfer needs bit 0 in the
    // same write and is finished when that write returns.
    write(0x30, 0x100); // EN without GO
    EXPECT_EQ(memory.count(Kind::Write), 0u);
    write(0x30, 0x101);
    EXPECT_EQ(memory.count(Kind::Write), 2u);
    EXPECT_EQ(posted, 1u << kScuLevel1DmaEnd);
}

TEST_F(Scu, FactorStartRunsEnabledChannelsAtEveryOccurrence) {
    direct(0, kWorkRam, kVdp1, 2, 0x101, ScuDma::kFactorVblankIn);
    direct(2, kWorkRam, kVdp1 + 0x10, 2, 0x101, ScuDma::kFactorHblankIn);
    write(0x10, 0x100);
    write(0x50, 0x100);
    write(0x30, 0); // channel 1 not enabled
    dma.trigger(ScuDma::kFactorVblankIn);
    dma.trigger(ScuDma::kFactorVblankIn);
    // The enable bit outlasts a transfer, so the second VBLANK runs channel 0 again. It writes to
    // the same address because no update bit is set.
    EXPECT_EQ(writtenAddresses(), (std::vector<std::uint32_t>{kVdp1, kVdp1}));
    dma.trigger(ScuDma::kFactorHblankIn);
    EXPECT_EQ(memory.count(Kind::Write), 3u);
    EXPECT_EQ(posted, (1u << kScuLevel0DmaEnd) | (1u << kScuLevel2DmaEnd));
}

class ScuIndirect : public Scu {
protected:
    static constexpr std::uint32_t kTable = kWorkRam + 0x8000;

    // A descriptor is three longwords, 12 bytes in all: count, destination, source. Bit 31 of the
    // source marks the last entry and is not part of the address.
    void entry(std::uint32_t index, std::uint32_t count, std::uint32_t destination,
               std::uint32_t source) {
        memory.store32(kTable + 12 * index, count);
        memory.store32(kTable + 12 * index + 4, destination);
        memory.store32(kTable + 12 * index + 8, source);
    }

    void start(std::uint32_t channel) {
        // Mode bit 24 selects indirect mode, where the write address register points to the table.
        // The read address and count are filler values that tests look for afterwards, to see that
        // the registers were restored.
        direct(channel, 0x0600AAAA, kTable, 0x44, 0x101, 1u << 24);
        dma.run(channel, true);
    }
};

TEST_F(ScuIndirect, RunsEachEntryAndLeavesTheRegistersAsTheyWere) {
    fill(kCartridge, 0x40);
    entry(0, 4, kVdp1 + 0x100, kCartridge);
    entry(1, 0, kVdp2Vram, 0x80000000 | (kCartridge + 0x20)); // count 0: 0x2000 on channel 1
    fill(kCartridge + 0x20, 0x20);
    start(1);
    EXPECT_EQ(memory.byte(kVdp1 + 0x100), memory.byte(kCartridge));
    EXPECT_EQ(memory.byte(kVdp1 + 0x103), memory.byte(kCartridge + 3));
    EXPECT_EQ(memory.count(Kind::Write), 2u + 0x2000u / 2);
    EXPECT_EQ(reg(1, kScuReadAddress), 0x0600AAAAu);
    EXPECT_EQ(reg(1, kScuWriteAddress), kTable);
    EXPECT_EQ(reg(1, kScuByteCount), 0x44u);
    EXPECT_EQ(reg(1, kScuMode), 1u << 24);
    EXPECT_EQ(posted, 1u << kScuLevel1DmaEnd);
}

TEST_F(ScuIndirect, HostTimeIsCountedOnceForTheWholeList) {
    entry(0, 4, kVdp1, kCartridge);
    entry(1, 4, kVdp1 + 0x10, kCartridge);
    entry(2, 4, kVdp1 + 0x20, 0x80000000 | kCartridge);
    direct(0, 0, kTable, 0, 0x101, 1u << 24);
    const std::uint64_t elapsed = dma.run(0, true);
    // Two clock readings for three entries: the list is timed as a whole, not per entry.
    EXPECT_EQ(clockCalls, 2u);
    EXPECT_EQ(elapsed, 100u);
    EXPECT_EQ(cost, 100u);
}

TEST_F(ScuIndirect, ListsNeedATerminatorWithin4096Entries) {
    // Keeps thousands of calls out of the log; this test looks only at the error and the
    // interrupt.
    memory.logging = false;
    for (std::uint32_t i = 0; i < 4096; ++i) {
        entry(i, 2, kVdp1 + 2 * i, kCartridge);
    }
    EXPECT_EQ(errorOf<std::runtime_error>([&] { start(0); }),
              "SCU indirect DMA has no bounded descriptor terminator");
    // Terminating the last of the 4096 entries makes the longest list that is accepted.
    entry(4095, 2, kVdp1, 0x80000000 | kCartridge);
    start(0);
    EXPECT_EQ(posted, 1u << kScuLevel0DmaEnd);
}

TEST_F(ScuIndirect, AnIllegalSourceAnywhereMovesNothing) {
    entry(0, 4, kVdp1, kCartridge);
    // The second source is in the boot ROM. Since the first entry has not moved either, the
    // sources of the whole list are checked before any data goes out.
    entry(1, 4, kVdp1, 0x80000000 | 0x00000100);
    start(2);
    EXPECT_EQ(posted, 1u << kScuDmaIllegal);
    EXPECT_EQ(memory.count(Kind::Write), 0u);
}

TEST_F(ScuIndirect, OverlappingTheTableNeedsValidation) {
    entry(0, 4, kVdp1, kCartridge);
    // The table takes 24 bytes, 0x06008000 to 0x06008017, and this destination covers its last
    // eight. Unlike an illegal source, the overlap is found when the entry's turn comes, after the
    // first one has run.
    entry(1, 8, kTable + 0x10, 0x80000000 | kCartridge);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { start(0); }),
              "SCU DMA overlapping its descriptor table needs validation");
    EXPECT_EQ(memory.count(Kind::Write), 2u); // the first entry ran
    EXPECT_EQ(reg(0, kScuReadAddress), 0x0600AAAAu);
    EXPECT_EQ(reg(0, kScuByteCount), 0x44u);
}

TEST_F(ScuIndirect, AFailingEntryKeepsEarlierDataAndRestoresRegisters) {
    fill(kCartridge, 4);
    entry(0, 4, kVdp1, kCartridge);
    // VDP1 memory in the fixture ends at 0x05CC0000, so this address belongs to no region.
    entry(1, 4, 0x05D00000, 0x80000000 | kCartridge); // VDP1 registers: no DMA there
    EXPECT_EQ(errorOf<std::runtime_error>([&] { start(0); }),
              "DMA destination/source device or range pending at 0x5d00000");
    EXPECT_EQ(memory.byte(kVdp1 + 3), memory.byte(kCartridge + 3));
    EXPECT_EQ(reg(0, kScuWriteAddress), kTable);
    EXPECT_EQ(reg(0, kScuMode), 1u << 24);
    EXPECT_EQ(posted, 0u);
    EXPECT_EQ(cost, 100u); // a failed run still counts its host time
}

} // namespace
} // namespace velmora
