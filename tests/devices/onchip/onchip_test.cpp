/*
 * Drives one CPU's on-chip devices (timer, divider, bus registers, DMA and cache control)
 * directly, without running guest code. The fixtures own plain state structures and the register
 * functions work on that same state, so a test sets a field, makes a register access and looks at
 * the field again. Time moves only through the nanosecond arguments of the calls. Two of the timer
 * tests run a second timer beside the first, which looks at the count at every step and supplies
 * the flags to expect.
 */
#include "boot/work_ram.hpp"
#include "devices/onchip/cache_control.hpp"
#include "devices/onchip/onchip_registers.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/recording_dma_memory.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora {
namespace {

using test::RecordingDmaMemory;
using Kind = RecordingDmaMemory::Kind;
using test::errorOf;

constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint32_t kFtcsr = 0xFFFFFE11;
constexpr std::uint32_t kTcr = 0xFFFFFE16;
constexpr std::uint32_t kTocr = 0xFFFFFE17;

// One CPU's on-chip state, as the session holds it.
class OnChip : public ::testing::Test {
protected:
    // Goes straight to the stored byte, around the masks and side effects of a register write.
    // Tests use it to set up states a write could not produce, such as flags that are already set.
    std::uint8_t& image(std::uint32_t address) { return onChip.image[address - kOnChipBase]; }
    std::uint8_t flags() { return image(kFtcsr); }

    OnChipResetConfiguration onChip;
    NativeFreeRunningTimer frt;
    NativeOutputCompare compare;
    NativeDivider divider;
    NativeBusConfiguration bus;
    CpuDmaChannels channels{};
    std::uint8_t dmaor = 0;
    NativeCodePolicy policy;
    RecordingDmaMemory memory;
    // The register front ends work on the fields above, not on state of their own, which is why a
    // test can assign frt = {} and have timer start again. The last argument is false for the
    // master and true for the slave.
    OnChipCpu cpu{onChip, frt, compare, divider, bus, channels, dmaor, policy, false};
    FreeRunningTimer timer{onChip, frt, compare};
};

TEST_F(OnChip, TimerCountsAtTheSelectedRate) {
    struct Case {
        bool clock28;
        std::uint8_t tcr;
        std::uint32_t count; // one second after a load of 0
    };
    // TCR 0 counts 3,579,545 ticks a second with clock28 and 3,355,823 without; 1 and 2 give a
    // quarter and a sixteenth of that. For the first case, 3,579,545 less 54 whole periods of
    // 65,536 leaves 40,601, or 0x9E99.
    const Case cases[] = {{true, 0, 0x9E99},  {true, 1, 0xA7A6},  {true, 2, 0x69E9},
                          {false, 0, 0x34AF}, {false, 1, 0xCD2B}, {false, 2, 0x334A}};
    for (const Case& c : cases) {
        frt = {};
        image(kTcr) = c.tcr;
        // FTCSR lives in the image, so resetting frt does not clear it. Even the slowest case,
        // about 209,738 ticks, wraps the 16-bit count three times, so the overflow flag has to
        // come back.
        image(kFtcsr) = 0;
        EXPECT_EQ(timer.counter(kSecond, c.clock28) & 0xFFFF, c.count) << int(c.tcr);
        EXPECT_TRUE(flags() & kFtcsrOverflow);
    }
    image(kTcr) = 3;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { timer.counter(0, true); }),
              "External free-running timer clock source pending");
}

TEST_F(OnChip, OverflowAndCompareFlagsSetWhenTheCountPassesThem) {
    // 3,579,545 ticks per second: 1 tick is just under 280 ns.
    const auto ticks = [](std::uint64_t n) { return (n * kSecond + 3'579'544) / 3'579'545; };
    // ticks rounds up, to the first nanosecond at which the count has moved n times: ticks(1) is
    // 280 and ticks(2) is 559. From 0xFFFE the first tick gives 0xFFFF, which matches OCRB, and
    // the second gives 0, which matches OCRA and overflows at once.
    frt.frcBase = 0xFFFE;
    compare.ocra = 0x0000; // equals the count after two ticks
    compare.ocrb = 0xFFFF; // one above the count
    EXPECT_EQ(timer.counter(ticks(1), true) & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(flags(), kFtcsrCompareB);
    timer.counter(ticks(1) + 10, true); // within the same tick: nothing new
    EXPECT_EQ(flags(), kFtcsrCompareB);
    EXPECT_EQ(timer.counter(ticks(2), true) & 0xFFFF, 0u);
    EXPECT_EQ(flags(), kFtcsrCompareB | kFtcsrCompareA | kFtcsrOverflow);

    // A compare value equal to the count matches only a whole period later.
    ASSERT_TRUE(timer.writeByte(kFtcsr, 0, ticks(2), true));
    // The count is 0 here and was already compared at this value. After 0xFFFF more ticks it
    // stands at 0xFFFF, still without a match; one tick later it is back at 0 and matches.
    compare.ocra = 0;
    timer.counter(ticks(2 + 0xFFFF), true);
    EXPECT_FALSE(flags() & kFtcsrCompareA);
    timer.counter(ticks(2 + 0x10000), true);
    EXPECT_TRUE(flags() & kFtcsrCompareA);
}

TEST_F(OnChip, FlagsClearOnlyWhereBothOldAndNewValueHaveThem) {
    image(kFtcsr) = kFtcsrInputCapture | kFtcsrCompareA | kFtcsrOverflow;
    // A one written to a flag keeps it but cannot set it: 0x8E also has the compare B bit, which
    // was clear and stays clear.
    ASSERT_TRUE(timer.writeByte(kFtcsr, 0x8E, 0, true));
    EXPECT_EQ(flags(), kFtcsrInputCapture | kFtcsrCompareA | kFtcsrOverflow);
    ASSERT_TRUE(timer.writeByte(kFtcsr, 0x7A, 0, true)); // clears ICF; writes bits 6-4
    EXPECT_EQ(flags(), 0x70 | kFtcsrCompareA | kFtcsrOverflow);
    ASSERT_TRUE(timer.writeByte(kFtcsr, 0, 0, true));
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { timer.writeByte(kFtcsr, 1, 0, true); }),
              "FRC clear-on-compare event mode pending");
}

TEST_F(OnChip, RateChangeKeepsTheCountContinuous) {
    timer.counter(kSecond, true); // 0x9E99 at TCR 0
    // The write must first bring the count up to date at the old rate and move the epoch to now;
    // otherwise the new rate would be applied to the second that has already passed. The next
    // second adds 223,721 ticks, a sixteenth of the full rate, to 40,601, and the low sixteen bits
    // are 2,178. Of the value 0xFE, only the bits in 0x83 are stored.
    ASSERT_TRUE(timer.writeByte(kTcr, 0xFE, kSecond, true));
    EXPECT_EQ(image(kTcr), 0x82);
    EXPECT_EQ(frt.epoch, kSecond);
    EXPECT_EQ(timer.counter(2 * kSecond, true) & 0xFFFF, (0x9E99u + 223'721u) & 0xFFFF);
}

TEST_F(OnChip, SystemClockChangeKeepsTheCountContinuous) {
    compare.ocra = 0x4000;
    compare.ocrb = 0x8000;
    EXPECT_EQ(timer.counter(kSecond, true) & 0xFFFF, 40'601u); // 3,579,545 ticks
    // The first second has passed both compare values and wrapped, so the flags are cleared here
    // to show whether the change of clock alone sets one.
    ASSERT_TRUE(timer.writeByte(kFtcsr, 0, kSecond, true));
    // clock28 cleared with no time passing: the count and the flags stay.
    EXPECT_EQ(timer.counter(kSecond, false) & 0xFFFF, 40'601u);
    // Had the whole elapsed time been recomputed at the slower clock, the count would have jumped
    // to 0x34AF and could have seemed to pass a compare value.
    EXPECT_EQ(flags(), 0);
    // The slower clock counts on from there: 3,355,823 ticks a second.
    EXPECT_EQ(timer.counter(2 * kSecond, false) & 0xFFFF, (40'601u + 3'355'823u) & 0xFFFF);
    EXPECT_EQ(flags(), kFtcsrOverflow | kFtcsrCompareA | kFtcsrCompareB);
}

TEST_F(OnChip, CaptureSetsTheFlagEvenWhenTheCountCannotBeTaken) {
    // With the external clock selected there is no count to capture, and the call raises an error.
    // The input capture flag is set before the count is asked for, so it survives the error.
    image(kTcr) = 3;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { timer.capture(0, true); }),
              "External free-running timer clock source pending");
    EXPECT_EQ(flags(), kFtcsrInputCapture);
}

// The interrupt entry's looks, which leave out those that cannot set a flag, give the same
// flags at every step as a look each time, through compare writes, FRC loads and clearings.
TEST_F(OnChip, SettlingGivesTheFlagsOfALookEachTime) {
    OnChipResetConfiguration eagerOnChip;
    NativeFreeRunningTimer eagerFrt;
    NativeOutputCompare eagerCompare;
    FreeRunningTimer eager{eagerOnChip, eagerFrt, eagerCompare};
    struct Step {
        std::uint64_t ns;
        std::uint32_t address; // 0: only a look
        std::uint8_t value;
    };
    // The times lie on both sides of each event. OCRA's 64 ticks end just before 18 us, between
    // the looks at 17 and 18 us. The count loaded at 20 us wraps at about 18.26 ms, before the
    // look at 18.4 ms. With TCR 1 a period is four times as long, so the next wrap falls near 91
    // ms, before the look at 94 ms.
    const Step steps[] = {
        {1'000, 0, 0},       {2'000, 0xFFFFFE15, 0x40}, // OCRA 0x0040: 18 us away
        {10'000, 0, 0},      {17'000, 0, 0},
        {18'000, 0, 0},      {18'100, kFtcsr, 0},
        {19'000, 0, 0},      {20'000, 0xFFFFFE13, 0xF0}, // FRC 0x00F0
        {60'000, 0, 0},      {70'000, 0, 0},
        {80'000, kFtcsr, 0}, {18'400'000, 0, 0},
        {18'410'000, 0, 0},  {18'420'000, kTcr, 1},
        {18'430'000, 0, 0},  {94'000'000, 0, 0},
        {95'000'000, 0, 0},
    };
    for (const Step& step : steps) {
        if (step.address != 0) {
            // Both timers get the same write at the same time, so a difference in the flags can
            // only come from how they look at the count.
            ASSERT_TRUE(timer.writeByte(step.address, step.value, step.ns, true));
            ASSERT_TRUE(eager.writeByte(step.address, step.value, step.ns, true));
        }
        timer.settle(step.ns, true);
        eager.counter(step.ns, true);
        EXPECT_EQ(flags(), eagerOnChip.image[kFtcsr - kOnChipBase]) << step.ns;
    }
    // The flags could agree while the counts had drifted apart, so the counts themselves are
    // compared at the end.
    EXPECT_EQ(timer.counter(100'000'000, true), eager.counter(100'000'000, true));
}

// FTCSR reads, which look at the count only once it can have reached 0 or a compare value, read
// the flags of a full look each time, with FRC reads, clearings, loads and rate changes between.
TEST_F(OnChip, StatusReadsGiveTheFlagsOfALookEachTime) {
    OnChipResetConfiguration eagerOnChip;
    NativeFreeRunningTimer eagerFrt;
    NativeOutputCompare eagerCompare;
    FreeRunningTimer eager{eagerOnChip, eagerFrt, eagerCompare};
    constexpr std::uint32_t kFrcLow = 0xFFFFFE13;
    struct Step {
        std::uint64_t ns;
        std::uint32_t read;        // FTCSR or FRC's low byte
        std::uint32_t address = 0; // 0: no write first
        std::uint8_t value = 0;
        bool clock28 = true;
    };
    const Step steps[] = {
        {1'000, kFtcsr},
        {2'000, kFrcLow, 0xFFFFFE15, 0x40}, // OCRA 0x0040: 18 us away
        {17'000, kFrcLow},
        {17'500, kFtcsr},
        {18'000, kFtcsr},
        {18'100, kFtcsr, kFtcsr, 0},
        {19'000, kFrcLow},
        {20'000, kFtcsr, 0xFFFFFE13, 0xF0}, // FRC 0x00F0
        {70'000, kFrcLow},
        {80'000, kFtcsr, kFtcsr, 0},
        {18'400'000, kFtcsr},
        {18'420'000, kFtcsr, kTcr, 1},
        {18'430'000, kFtcsr, 0, 0, false}, // the slower system clock
        {94'000'000, kFrcLow, 0, 0, false},
        {95'000'000, kFtcsr, kFtcsr, 0, false},
        {120'000'000, kFtcsr, 0, 0, false},
    };
    for (const Step& step : steps) {
        if (step.address != 0) {
            ASSERT_TRUE(timer.writeByte(step.address, step.value, step.ns, step.clock28));
            ASSERT_TRUE(eager.writeByte(step.address, step.value, step.ns, step.clock28));
        }
        // This look comes before the expected value is taken, since the image holds only the flags
        // found by the latest look.
        eager.counter(step.ns, step.clock28);
        const std::uint8_t expected =
            step.read == kFtcsr ? eagerOnChip.image[kFtcsr - kOnChipBase]
                                : static_cast<std::uint8_t>(eager.counter(step.ns, step.clock28));
        EXPECT_EQ(timer.readByte(step.read, step.ns, step.clock28), expected) << step.ns;
        // Compared after FRC reads as well: the stored flags must be up to date whichever register
        // was read.
        EXPECT_EQ(flags(), eagerOnChip.image[kFtcsr - kOnChipBase]) << step.ns;
    }
}

// A look left out still moves the count on: a compare value written after it is compared only
// with the counts that follow it, not with those the count passed before it.
TEST_F(OnChip, ACompareValueWrittenAfterALeftOutLookMissesTheCountsBeforeIt) {
    constexpr std::uint32_t kFrcLow = 0xFFFFFE13;
    constexpr std::uint32_t kOcrHigh = 0xFFFFFE14;
    constexpr std::uint32_t kOcrLow = 0xFFFFFE15;
    constexpr std::uint8_t kSelectB = 0x10;
    struct Case {
        std::uint8_t tocr;
        std::uint8_t flag;
    };
    const Case cases[] = {{0, kFtcsrCompareA}, {kSelectB, kFtcsrCompareB}};
    for (const Case& c : cases) {
        // The whole state starts afresh, so that the second case meets the same counts from time 0
        // with the other compare register selected.
        onChip = {};
        frt = {};
        compare = {};
        image(kTocr) = c.tocr;
        // 3,579,545 ticks a second: 3 ticks at 1 us, 35 at 10 us, 42 at 12 us, 44 at 12.5 us.
        EXPECT_EQ(timer.readByte(kFrcLow, 1'000, true), 3);
        EXPECT_EQ(timer.readByte(kFtcsr, 1'000, true), 0);
        EXPECT_EQ(timer.readByte(kFtcsr, 10'000, true), 0);
        // The two byte writes make the compare value 11, which the count passed long before 12 us.
        // If the timer still remembered the 3 ticks of its look at 1 us, 11 would lie between 3
        // and 44 and the read at 12.5 us would report a false match.
        ASSERT_TRUE(timer.writeByte(kOcrHigh, 0, 12'000, true));
        ASSERT_TRUE(timer.writeByte(kOcrLow, 11, 12'000, true));
        EXPECT_EQ(timer.readByte(kFtcsr, 12'500, true), 0) << int(c.tocr);
        EXPECT_EQ(timer.readByte(kFrcLow, 12'500, true), 44);

        // A value still ahead of the count matches when the count gets there.
        ASSERT_TRUE(timer.writeByte(kOcrLow, 50, 12'500, true));
        timer.settle(13'000, true); // 46: left out
        // Tick 50 falls at about 13.97 us, so the count has just reached the value at 14 us. The
        // high byte is still 0 from the earlier write.
        EXPECT_EQ(timer.readByte(kFtcsr, 14'000, true), c.flag) << int(c.tocr);
    }
}

TEST_F(OnChip, FrcLoadsAndByteRegisters) {
    timer.loadFrc(0x1234, 0);
    EXPECT_EQ(timer.readByte(0xFFFFFE12, 0, true), 0x12);
    // A byte write replaces only its own half of the running count: 0x1234 becomes 0x1299. The
    // longword read then has FRC in its low half and no flags above it, since no time has passed.
    ASSERT_TRUE(timer.writeByte(0xFFFFFE13, 0x99, 0, true));
    EXPECT_EQ(frt.frcBase, 0x1299);
    EXPECT_EQ(timer.readLong(0, true), 0x1299u);

    ASSERT_TRUE(timer.writeByte(kTocr, 0xFF, 0, true));
    // Only the bits in 0x13 are stored, and the top three bits read as ones, which gives 0xF3
    // below.
    EXPECT_EQ(image(kTocr), 0x13);
    EXPECT_EQ(timer.readByte(kTocr, 0, true), 0xF3);
    // OCRA and OCRB share one pair of addresses, and bit 4 of TOCR chooses which of them an access
    // reaches. The half that is not written keeps its value, here zero.
    ASSERT_TRUE(timer.writeByte(0xFFFFFE14, 0xAB, 0, true)); // OCRS set: OCRB
    ASSERT_TRUE(timer.writeByte(kTocr, 0, 0, true));
    ASSERT_TRUE(timer.writeByte(0xFFFFFE15, 0xCD, 0, true)); // OCRA
    EXPECT_EQ(compare.ocrb, 0xAB00);
    EXPECT_EQ(compare.ocra, 0x00CD);
    EXPECT_EQ(timer.readByte(0xFFFFFE15, 0, true), 0xCD);

    timer.capture(0, true);
    EXPECT_TRUE(flags() & kFtcsrInputCapture);
    EXPECT_EQ(frt.ficr, 0x1299);
    EXPECT_EQ(timer.readByte(0xFFFFFE18, 0, true), 0x12);
    // A refusal is a false result, not an error: the capture register can only be read.
    EXPECT_FALSE(timer.writeByte(0xFFFFFE18, 0, 0, true));
}

TEST_F(OnChip, DividerResultsAndOverflow) {
    struct Case {
        std::int32_t divisor;
        std::uint32_t high; // DVDNTH, or NONE for a 32-bit division
        std::uint32_t low;
        std::uint32_t quotient;
        std::uint32_t remainder; // when it is defined
        bool overflow;
    };
    constexpr std::uint32_t kNone = 0xDEADBEEF;
    // Quotients are cut towards zero and the remainder takes the dividend's sign: -7 / 2 gives -3
    // and -1. On overflow the quotient becomes the largest or the smallest 32-bit value, according
    // to the sign of the true result; for a zero divisor the sign of the dividend decides.
    const Case cases[] = {
        {3, kNone, 0x10, 5, 1, false},
        {2, kNone, static_cast<std::uint32_t>(-7), static_cast<std::uint32_t>(-3),
         static_cast<std::uint32_t>(-1), false},
        {2, 0xFFFFFFFF, static_cast<std::uint32_t>(-7), static_cast<std::uint32_t>(-3),
         static_cast<std::uint32_t>(-1), false},
        {0, kNone, 5, 0x7FFFFFFF, 0, true},
        {0, kNone, static_cast<std::uint32_t>(-5), 0x80000000, 0, true},
        {2, 1, 0, 0x7FFFFFFF, 0, true},               // 0x80000000 does not fit
        {-2, 2, 0, 0x80000000, 0, true},              // -2^32 does not fit either
        {-1, kNone, 0x80000000, 0x7FFFFFFF, 0, true}, // -2^31 / -1
        {-1, 0x80000000, 0, 0x7FFFFFFF, 0, true},     // -2^63 / -1
    };
    for (const Case& c : cases) {
        divider = {};
        // The divisor has to be there first, because the write of the dividend does the division:
        // offset 0x04 starts a 32-bit one, while 0x10 only stores the high half and 0x14 starts
        // the 64-bit one.
        divider.write(0x00, static_cast<std::uint32_t>(c.divisor));
        if (c.high == kNone) {
            divider.write(0x04, c.low);
        } else {
            divider.write(0x10, c.high);
            divider.write(0x14, c.low);
        }
        EXPECT_EQ(divider.read(0x1C), c.quotient) << c.divisor << " " << c.low;
        EXPECT_EQ(divider.read(0x08) & 1, c.overflow ? 1u : 0u);
        if (c.overflow) {
            // After an overflow the remainder is not defined, so reading it raises an error
            // instead of giving a number the guest might use.
            EXPECT_EQ(errorOf<std::runtime_error>([&] { divider.read(0x18); }),
                      "DIVU partial overflow remainder pending");
        } else {
            EXPECT_EQ(divider.read(0x10), c.remainder);
        }
    }
    divider.write(0x10, 7); // a DVDNTH write makes the remainder readable again
    EXPECT_EQ(divider.read(0x10), 7u);
}

TEST_F(OnChip, DividerOverflowInterruptAndRegisterRefusals) {
    // The control register keeps two bits and the vector register seven. With both control bits
    // set, the overflow caused by the next dividend would need an interrupt, which is reported as
    // an error.
    divider.write(0x08, 0xFF);
    EXPECT_EQ(divider.read(0x08), 3u);
    divider.write(0x0C, 0xFFFF);
    EXPECT_EQ(divider.read(0x0C), 0x7Fu);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { divider.write(0x04, 9); }),
              "DIVU overflow interrupt/intermediate quotient pending");
    EXPECT_EQ(divider.dvcr, 3u); // OVF is set before the error
    EXPECT_EQ(errorOf<std::out_of_range>([&] { divider.read(0x20); }), "Unknown DIVU register");
    // 0x18 and 0x1C give results on a read but refuse writes, and 0x20 is no register at all.
    for (std::uint32_t offset : {0x18u, 0x1Cu, 0x20u}) {
        EXPECT_THROW(divider.write(offset, 0), std::out_of_range) << offset;
    }
}

TEST_F(OnChip, BusStateRegistersNeedTheKeyAndMaskTheirReads) {
    // Registers 0 and 1 take a write only with 0xA55A in the upper half; without it the write is
    // ignored silently. Registers 2 and 3 need no key, and 3 reads back without the bits in 0x103.
    bus.write(0, 0x12340010);
    EXPECT_EQ(bus.read(0), 0u);
    bus.write(0, 0xA55AFFFF);
    EXPECT_EQ(bus.read(0), 0x1FF7u);
    bus.write(1, 0xA55A00FC);
    EXPECT_EQ(bus.read(1), 0xFCu);
    bus.write(2, 0x12345678);
    EXPECT_EQ(bus.read(2), 0x12345678u);
    bus.write(3, 0xFFFFFFFF);
    EXPECT_EQ(bus.read(3), 0xFFFFFEFCu);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { bus.read(4); }), "Unknown native bus configuration");
    EXPECT_THROW(bus.write(4, 0), std::out_of_range);

    bus.write(0, 0xA55A0010);
    // Both CPUs look at the same bus object. Bit 15 is added on the slave's read and is not
    // stored, so it tells the guest which CPU it is running on.
    OnChipCpu slave{onChip, frt, compare, divider, bus, channels, dmaor, policy, true};
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFFE0, 4, 0, true), 0x0010u);
    EXPECT_EQ(readOnChip(slave, 0xFFFFFFE0, 4, 0, true), 0x8010u);
}

class CpuDma : public OnChip {
protected:
    // The second region can be read but not written, so a transfer may start there but never end
    // there.
    CpuDma() {
        memory.addRegion(0x06000000, 0x100000);
        memory.addRegion(0x00000000, 0x80000, true, false);
    }
    // Auto request, enabled, with the given modes and unit size.
    static std::uint32_t chcr(std::uint32_t dm, std::uint32_t sm, std::uint32_t ts) {
        // The modes are 0 for a fixed address, 1 for up, 2 for down and 3 for reserved; the sizes
        // 0 to 3 are 1, 2, 4 and 16 bytes. chcr(1, 1, 2) is therefore 0x5800 plus the two flags.
        return dm << 14 | sm << 12 | ts << 10 | kChcrAutoRequest | kChcrEnable;
    }
    std::vector<std::uint32_t> addresses(Kind kind) const {
        std::vector<std::uint32_t> result;
        for (const auto& call : memory.only(kind)) {
            result.push_back(call.address);
        }
        return result;
    }
};

TEST_F(CpuDma, CopiesOnceUntilTheGuestClearsTransferEnd) {
    for (std::uint32_t i = 0; i < 16; ++i) {
        memory.byte(0x06001000 + i) = static_cast<std::uint8_t>(i + 1);
    }
    channels[0] = {0x06001000, 0x06002000, 4, chcr(1, 1, 2)};
    writeDmaOperation(memory, channels, dmaor, 1);
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(memory.byte(0x06002000 + i), i + 1);
    }
    EXPECT_EQ(channels[0].tcr, 0u);
    EXPECT_TRUE(channels[0].chcr & kChcrTransferEnd);
    EXPECT_EQ(channels[0].sar, 0x06001000u);

    memory.calls.clear();
    // A new count alone must not start the channel again: transfer end is still set from the first
    // run, and it blocks the channel until the guest clears it.
    channels[0].tcr = 4;
    writeDmaOperation(memory, channels, dmaor, 1);
    EXPECT_TRUE(memory.calls.empty());
    // Writing CHCR with TE set cannot set it; writing it clear clears it and runs again.
    writeCpuDmaRegister(memory, channels, dmaor, 0xFFFFFF8C, chcr(1, 1, 2) | kChcrTransferEnd);
    EXPECT_TRUE(memory.calls.empty());
    // The operation register still has its enable bit from before, so this write to the channel's
    // control register is enough to start the transfer of four longwords.
    writeCpuDmaRegister(memory, channels, dmaor, 0xFFFFFF8C, chcr(1, 1, 2));
    EXPECT_EQ(memory.count(Kind::Write), 4u);
    EXPECT_EQ(readCpuDmaRegister(channels, 0xFFFFFF88), 0u);
}

TEST_F(CpuDma, AddressModesWalkUnits) {
    struct Case {
        CpuDmaChannel channel;
        std::vector<std::uint32_t> reads;
        std::vector<std::uint32_t> writes;
    };
    // Going down, the address is lowered before the unit moves: longwords from 0x06000010 are read
    // at 0x0C and then 0x08. Low address bits are dropped by the unit size, so words down from
    // 0x06000103 start at 0x06000102 - 2 = 0x06000100.
    const Case cases[] = {
        {{0x06000010, 0x06000100, 2, chcr(1, 2, 2)},
         {0x0600000C, 0x06000008},
         {0x06000100, 0x06000104}},
        {{0x26000011, 0x06000103, 3, chcr(2, 0, 1)}, // cache-through alias; unit alignment
         {0x06000010, 0x06000010, 0x06000010},
         {0x06000100, 0x060000FE, 0x060000FC}},
        {{0x06000000, 0x06000200, 2, chcr(0, 1, 0)},
         {0x06000000, 0x06000001},
         {0x06000200, 0x06000200}},
    };
    for (const Case& c : cases) {
        memory.calls.clear();
        CpuDmaChannel channel = c.channel;
        EXPECT_TRUE(transfer_cpu_dma(memory, channel, 1));
        EXPECT_EQ(addresses(Kind::Read), c.reads);
        EXPECT_EQ(addresses(Kind::Write), c.writes);
    }
}

TEST_F(CpuDma, SixteenByteUnitsMoveBlocksOfFourLongwords) {
    CpuDmaChannel channel{0x06000000, 0x06000100, 8, chcr(2, 1, 3)};
    EXPECT_TRUE(transfer_cpu_dma(memory, channel, 1));
    // The count is in longwords, so 8 makes two units. The destination steps down by 16 bytes
    // between units, but the four longwords inside a unit are still written upwards.
    EXPECT_EQ(addresses(Kind::Write),
              (std::vector<std::uint32_t>{0x060000F0, 0x060000F4, 0x060000F8, 0x060000FC,
                                          0x060000E0, 0x060000E4, 0x060000E8, 0x060000EC}));
    // The destination is checked as one range of 32 bytes from its lowest address, 0x060000E0, and
    // not from the register's value, which is its upper end.
    EXPECT_EQ(memory.only(Kind::Validate)[1],
              (RecordingDmaMemory::Call{Kind::Validate, 0x060000E0, 32, 1}));

    memory.calls.clear();
    channel = {0x06000000, 0x06000400, 8, chcr(0, 1, 3)};
    EXPECT_TRUE(transfer_cpu_dma(memory, channel, 1));
    // With a fixed destination the second unit goes over the first at 0x06000400, while the source
    // moves on by 16 bytes.
    EXPECT_EQ(addresses(Kind::Write)[4], 0x06000400u);
    EXPECT_EQ(addresses(Kind::Read)[4], 0x06000010u);
}

TEST_F(CpuDma, RefusalsComeBeforeAnyUnitMoves) {
    struct Case {
        CpuDmaChannel channel;
        std::uint32_t dmaor;
        std::string error;
        bool outOfRange = false; // a runtime error otherwise
    };
    const std::uint32_t ok = chcr(1, 1, 2);
    // The count is tested as well as the mode: 6 longwords do not make whole 16-byte units. Eight
    // longwords down from 0x10 would pass below address 0, and 16 bytes up from 0x060FFFF8 would
    // pass the end of the region at 0x06100000.
    const Case cases[] = {
        {{0x06000000, 0x06000100, 4, ok}, 1 | kDmaorNmi, "CPU DMA error-state handling pending"},
        {{0x06000000, 0x06000100, 4, ok},
         1 | kDmaorAddressError,
         "CPU DMA error-state handling pending"},
        {{0x06000000, 0x06000100, 4, ok | kChcrInterrupt},
         1,
         "CPU DMA completion interrupt delivery pending"},
        {{0x06000000, 0x06000100, 4, ok & ~kChcrAutoRequest},
         1,
         "External CPU DMA request service pending"},
        {{0x06000000, 0x06000100, 4, ok | kChcrAcknowledge},
         1,
         "External CPU DMA request service pending"},
        {{0x06000000, 0x06000100, 4, chcr(3, 1, 2)}, 1, "CPU DMA reserved addressing mode pending"},
        {{0x06000000, 0x06000100, 4, chcr(1, 3, 2)}, 1, "CPU DMA reserved addressing mode pending"},
        {{0x06000000, 0x06000100, 6, chcr(1, 1, 3)},
         1,
         "CPU DMA extended/unaligned burst count or source mode pending"},
        {{0x06000000, 0x06000100, 8, chcr(1, 0, 3)},
         1,
         "CPU DMA extended/unaligned burst count or source mode pending"},
        {{0x06000000, 0x06000100, 0x40004, chcr(1, 1, 3)},
         1,
         "CPU DMA extended/unaligned burst count or source mode pending"},
        {{0x06000000, 0x00000010, 8, chcr(2, 1, 3)},
         1,
         "CPU burst DMA destination underflow",
         true},
        {{0x06000000, 0x06000100, 0, ok}, 1, "Extended CPU DMA transfer count pending"},
        {{0x06000000, 0x06000100, 0x100001, chcr(1, 1, 0)},
         1,
         "Extended CPU DMA transfer count pending"},
        {{0x00000004, 0x06000100, 2, chcr(1, 2, 2)}, 1, "CPU DMA address underflow", true},
        {{0x06000000, 0x00000004, 2, chcr(2, 1, 2)}, 1, "CPU DMA address underflow", true},
        {{0x06000000, 0x00000100, 4, ok},
         1,
         "DMA destination/source device or range pending at 0x100"},
        {{0x060FFFF8, 0x06000100, 4, ok},
         1,
         "DMA destination/source device or range pending at 0x60ffff8"},
    };
    for (const Case& c : cases) {
        memory.calls.clear();
        CpuDmaChannel channel = c.channel;
        const auto transfer = [&] { transfer_cpu_dma(memory, channel, c.dmaor); };
        // std::out_of_range is not a std::runtime_error, so each case must name the right family
        // as well as the message.
        EXPECT_EQ(c.outOfRange ? errorOf<std::out_of_range>(transfer)
                               : errorOf<std::runtime_error>(transfer),
                  c.error)
            << c.error;
        // The checks cover the whole transfer in advance. No unit has moved and the count is
        // untouched, so a refused channel is never left half done.
        EXPECT_EQ(memory.count(Kind::Write), 0u);
        EXPECT_EQ(channel.tcr, c.channel.tcr);
    }
}

TEST_F(CpuDma, OnlyAnEnabledUnfinishedChannelRuns) {
    const std::uint32_t ok = chcr(1, 1, 2);
    // The operation register's enable bit, the channel's own enable bit and a clear transfer end
    // are all needed. Without one of them the call returns false, with no error and without even a
    // range check.
    const std::pair<std::uint32_t, std::uint32_t> idle[] = {
        {0, ok}, {1, ok & ~kChcrEnable}, {1, ok | kChcrTransferEnd}};
    for (const auto& [operation, control] : idle) {
        CpuDmaChannel channel{0x06000000, 0x06000100, 4, control};
        EXPECT_FALSE(transfer_cpu_dma(memory, channel, operation));
        EXPECT_EQ(channel.tcr, 4u);
    }
    EXPECT_TRUE(memory.calls.empty());
}

TEST_F(CpuDma, DmaorErrorFlagsOnlyClear) {
    // Both error flags are set beforehand. Writing ones keeps them, and writing 0x8 has zeros in
    // their places and clears them. The channels are all zero, so setting the enable bit in the
    // first write starts no transfer.
    dmaor = 0x6;
    writeOnChip(cpu, memory, 0xFFFFFFB0, 4, 0xFF, 0);
    EXPECT_EQ(dmaor, 0xF); // NMIF and AE kept, DME and PR written
    dmaor = 0x6;
    writeOnChip(cpu, memory, 0xFFFFFFB0, 4, 0x8, 0);
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFFB0, 4, 0, true), 0x8u);
}

TEST_F(CpuDma, HighRamTransferServesOnlyHighWorkRam) {
    auto ram = std::make_unique<WorkRam>();
    for (std::uint32_t i = 0; i < 8; ++i) {
        ram->bytes[0x1000 + i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    // Words counted down from the registers: the units land in reverse address order.
    CpuDmaChannel channel{0x26001008, 0x06002008, 4, chcr(2, 2, 1)};
    EXPECT_TRUE(transfer_cpu_dma_high_ram(*ram, channel, 1));
    // The first word goes from 0x1006 to 0x2006 and the last from 0x1000 to 0x2000. Source and
    // destination go down together, so the copy has its bytes in the original order.
    for (std::uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ram->bytes[0x2000 + i], 0xA0 + i) << i;
    }
    EXPECT_EQ(channel.tcr, 0u);
    EXPECT_TRUE(channel.chcr & kChcrTransferEnd);

    const CpuDmaChannel outside[] = {
        {0x02000000, 0x06002000, 4, chcr(1, 1, 2)}, // the cartridge
        {0x060FFFF8, 0x06002000, 4, chcr(1, 1, 2)}, // runs past the end
        {0x06001000, 0x07F02000, 4, chcr(1, 1, 2)}, // a mirror is not folded here
    };
    for (const CpuDmaChannel& c : outside) {
        // The transfer gets a copy, and the untouched count afterwards shows that the range was
        // refused before the channel was changed.
        CpuDmaChannel attempt = c;
        std::string kind;
        try {
            transfer_cpu_dma_high_ram(*ram, attempt, 1);
        } catch (const std::out_of_range& error) {
            kind = error.what();
        }
        EXPECT_EQ(kind, "Unimplemented work RAM address") << std::hex << c.sar << " " << c.dar;
        EXPECT_EQ(attempt.tcr, 4u);
    }
}

TEST_F(OnChip, CacheRecordsAddressArrayClearsAndPurges) {
    writeCacheAddressArray(policy, 0x60000010, 0);
    writeCacheAddressArray(policy, 0x60000010, 0);
    // Repeating the same clear adds no second record but still counts as a purge, so the list of
    // writes cannot grow with a guest that clears its cache over and over.
    EXPECT_EQ(policy.writes, (std::vector<CacheWrite>{{0x60000010, 0, 4}})) << "once per line";
    EXPECT_EQ(policy.purges, 2u);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { writeCacheAddressArray(policy, 0x60000020, 1); }),
              "Non-reset cache-tag mutation needs a native coherency contract");
    purgeCacheLine(policy);
    EXPECT_EQ(policy.purges, 3u);
    EXPECT_TRUE(isCacheAddressArray(0x600003F0));
    // The array takes addresses at 16-byte steps below 0x60000400: 0x14 falls between two lines
    // and 0x400 is past the end.
    EXPECT_FALSE(isCacheAddressArray(0x60000014));
    EXPECT_FALSE(isCacheAddressArray(0x60000400));
    EXPECT_TRUE(isAssociativePurge(0x5FFFFFF0));
    EXPECT_FALSE(isAssociativePurge(0x60000000));

    ASSERT_TRUE(writeOnChipByte(cpu, kCacheControlRegister, 0xFF, 0, true));
    EXPECT_EQ(policy.ccr, 0xFF);
    // All eight bits are stored, but bits 5 and 4 read as zero.
    EXPECT_EQ(readOnChipByte(cpu, kCacheControlRegister, 0, true), 0xCF);
}

TEST_F(OnChip, ByteBlockServesTheImageAndRefusesTheRest) {
    struct Case {
        std::uint32_t address;
        bool served;
    };
    const Case cases[] = {{0xFFFFFE00, false}, {0xFFFFFE10, true},  {0xFFFFFE60, true},
                          {0xFFFFFE6A, false}, {0xFFFFFE70, false}, {0xFFFFFE71, true},
                          {0xFFFFFEE5, true},  {0xFFFFFF00, false}, {0xFFFFFF0C, true},
                          {0xFFFFFFA4, false}, {0xFFFFFFAB, true},  {0xFFFFFFB0, false}};
    for (const Case& c : cases) {
        // The predicate, the byte read and the byte write must give the same answer for an
        // address. If they differed, a guest could write a register it cannot read back.
        EXPECT_EQ(resetConfiguration(c.address), c.served) << std::hex << c.address;
        EXPECT_EQ(readOnChipByte(cpu, c.address, 0, true).has_value(), c.served);
        EXPECT_EQ(writeOnChipByte(cpu, c.address, 0x5A, 0, true), c.served);
    }
    EXPECT_EQ(image(0xFFFFFE71), 0x5A & 3); // DRCR keeps two bits
    EXPECT_EQ(image(0xFFFFFE60), 0x5A);
    EXPECT_FALSE(writeOnChipByte(cpu, 0xFFFFFE19, 0, 0, true)); // FICR
    EXPECT_EQ(readOnChipByte(cpu, 0xFFFFFE19, 0, true), 0);

    // VCRDIV as bytes and the division unit's own copy are separate.
    ASSERT_TRUE(writeOnChip(cpu, memory, 0xFFFFFF0C, 4, 0x6E, 0));
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFF0C, 4, 0, true), 0x6Eu);
    // 0x5A is the byte that the loop above wrote; the longword write of 0x6E went to the division
    // unit and left it alone.
    EXPECT_EQ(image(0xFFFFFF0C), 0x5A);
    // Other widths of the word registers are left to the byte path.
    EXPECT_FALSE(readOnChip(cpu, 0xFFFFFF00, 2, 0, true).has_value());
    EXPECT_FALSE(writeOnChip(cpu, memory, 0xFFFFFFB0, 2, 0, 0));
}

TEST_F(OnChip, WideTimerAccesses) {
    // A word write loads both halves of the count at once. One second later it is 0xFFF0 + 0x9E99,
    // which wraps to 0x9E89, so the longword read below gives 0x810E9E89.
    ASSERT_TRUE(writeOnChip(cpu, memory, 0xFFFFFE12, 2, 0xFFF0, 0));
    image(0xFFFFFE10) = 0x81;
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFE12, 2, kSecond, true), (0xFFF0u + 0x9E99u) & 0xFFFF);
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFE10, 4, kSecond, true),
              0x810E0000u | ((0xFFF0u + 0x9E99u) & 0xFFFF)); // passed 0: OVF and both compares
    // The capture is taken at the same moment as the reads above, so the capture register must
    // hold the count they returned.
    cpu.timer().capture(kSecond, true);
    EXPECT_EQ(readOnChip(cpu, 0xFFFFFE18, 2, kSecond, true), (0xFFF0u + 0x9E99u) & 0xFFFF);
}

} // namespace
} // namespace velmora
