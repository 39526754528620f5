/*
 * Checks how guest time in nanoseconds turns into a raster position. A test first configures a
 * clock with a TVMD value, a clock select and a start time, which becomes the origin, and then
 * samples it at later times. Expected values come from wide integer arithmetic done here or from
 * hand-written tables, so they don't lean on the clock's own results. The last tests read the
 * clock select out of work RAM and feed it to the same configure call.
 */
#include "video/raster_clock.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kSecond = 1'000'000'000;

// Dot clocks by how many of high resolution and double-density interlace are on, then by the
// clock select.
constexpr std::uint64_t kDotClock[3][2] = {
    {6'711'647, 7'159'090},
    {13'423'294, 14'318'181},
    {26'846'589, 28'636'362},
};

// The first guest time (relative to the origin) at which the clock has counted `dots`.
std::uint64_t ns_for_dots(std::uint64_t dots, std::uint64_t dotClock) {
    // Adding dotClock - 1 rounds the division up, which undoes the rounding down in sample. One
    // dot at 6'711'647 Hz takes 148.99 ns, so this gives 149; at 148 the count is still 0. The
    // product is formed in 128 bits because dots times a billion can pass 64.
    return static_cast<std::uint64_t>((u128{dots} * kSecond + dotClock - 1) / dotClock);
}

// A restart shows in two ways: the generation rises by one and the origin becomes the time passed
// in. Repeating the same settings changes neither, so configure can be called again and again
// without disturbing the picture timing.
TEST(RasterClockConfigure, RestartsOnlyOnAChange) {
    NativeRasterClock clock;
    EXPECT_EQ(clock.generation(), 0u);
    EXPECT_EQ(clock.configure(0, false, 500), 1u) << "the first configure restarts even with 0";
    EXPECT_EQ(clock.origin(), 500u);
    EXPECT_EQ(clock.configure(0, false, 900), 1u);
    EXPECT_EQ(clock.origin(), 500u) << "the timing runs on undisturbed";
    EXPECT_EQ(clock.configure(0x8000, false, 1000), 2u);
    EXPECT_EQ(clock.configure(0x8000, true, 1200), 3u) << "a clock-select change restarts too";
    EXPECT_EQ(clock.origin(), 1200u);
    EXPECT_EQ(clock.tvmd(), 0x8000);
    EXPECT_TRUE(clock.clock28());
    EXPECT_EQ(clock.sample(1200).dots, 0u);
}

// Bit 2 of TVMD selects these modes. The refusal has to come before any state is written, so both
// a fresh clock and a running one keep their generation, and the running one its mode and origin
// as well.
TEST(RasterClockConfigure, ExclusiveMonitorModesAreRefusedBeforeAnyChange) {
    NativeRasterClock fresh;
    EXPECT_THROW(fresh.configure(0x0004, false, 0), std::runtime_error);
    EXPECT_EQ(fresh.generation(), 0u);

    NativeRasterClock clock;
    clock.configure(0x8001, true, 100);
    try {
        clock.configure(0x8004, true, 200);
        FAIL();
    } catch (const std::runtime_error& error) {
        // The message prints the register in decimal: 0x8004 is 32768 + 4.
        EXPECT_STREQ(error.what(), "Exclusive-monitor video timing pending: TVMD=32772");
    }
    EXPECT_EQ(clock.generation(), 1u);
    EXPECT_EQ(clock.tvmd(), 0x8001);
    EXPECT_EQ(clock.origin(), 100u);
}

// One nanosecond before the origin is enough to throw. Times are unsigned, so a plain subtraction
// would wrap to a huge elapsed time instead of going negative.
TEST(RasterClockSample, RefusesTimeBeforeTheOrigin) {
    NativeRasterClock clock;
    clock.configure(0x8000, false, 1000);
    try {
        (void)clock.sample(999);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Native video clock moved backwards");
    }
}

struct Mode {
    // In the table below, bit 0 picks 352 over 320 dots, bit 1 doubles the width, 0x10 gives 240
    // lines instead of 224, and 0xC0 with both bits set gives double-density interlace. Bit 15
    // turns the display on and leaves the geometry alone.
    std::uint16_t tvmd;
    std::uint32_t dotsPerLine;
    // 526 is twice 263 and appears just where both bits of 0xC0 are set.
    std::uint32_t linesPerFrame;
    std::uint32_t visibleWidth;
    std::uint32_t visibleHeight;
    // First index into kDotClock. 0x80D3 has both features on, so it uses row 2: 26'846'589 Hz, or
    // 28'636'362 with the clock select.
    int doubled; // how many of high resolution and double-density interlace
};

// Geometry written out per mode rather than derived from the bits.
const Mode kModes[] = {
    {0x8000, 427, 263, 320, 224, 0}, {0x8001, 455, 263, 352, 224, 0},
    {0x8002, 854, 263, 640, 224, 1}, {0x8003, 910, 263, 704, 224, 1},
    {0x8010, 427, 263, 320, 240, 0}, {0x8080, 427, 263, 320, 224, 0}, // LSMD 2: not doubled
    {0x8040, 427, 263, 320, 224, 0}, {0x80C0, 427, 526, 320, 448, 1},
    {0x80D0, 427, 526, 320, 480, 1}, {0x80D3, 910, 526, 704, 480, 2},
    {0x0000, 427, 263, 320, 224, 0}, {0x00D2, 854, 526, 640, 480, 2},
};

TEST(RasterClockSample, MatchesWideArithmeticAcrossModesAndClocks) {
    // Not zero, so a sample that forgot to subtract the origin would fail.
    constexpr std::uint64_t kOrigin = 123'456'789;
    // The values sit on edges. 999'999'999 ns is one dot short of a full second's count, and
    // 16'733'333 ns at 6'711'647 Hz is 112'308 dots, just 7 into the second 427 by 263 frame. The
    // largest ones overflow 64 bits once multiplied by the dot clock, and the last makes origin
    // plus elapsed exactly the greatest 64-bit time.
    const std::uint64_t elapsedTimes[] = {
        0,
        1,
        999'999'999,
        kSecond,
        16'733'333,
        1'234'567'890'123,
        86'400 * kSecond + 7,
        std::uint64_t{1} << 63,
        std::numeric_limits<std::uint64_t>::max() - kOrigin,
    };
    for (const Mode& mode : kModes) {
        for (const bool select : {false, true}) {
            NativeRasterClock clock;
            clock.configure(mode.tvmd, select, kOrigin);
            const std::uint64_t dotClock = kDotClock[mode.doubled][select];
            const bool interlace = mode.linesPerFrame == 526;
            const bool hires = mode.dotsPerLine >= 854;
            for (const std::uint64_t elapsed : elapsedTimes) {
                SCOPED_TRACE(testing::Message() << std::hex << "TVMD " << mode.tvmd << std::dec
                                                << " clock28 " << select << " +" << elapsed);
                const RasterSample s = clock.sample(kOrigin + elapsed);
                // Only the product needs 128 bits. After the division by a billion even the
                // longest elapsed time here fits in 64 again.
                const std::uint64_t dots =
                    static_cast<std::uint64_t>(u128{elapsed} * dotClock / kSecond);
                const std::uint64_t lines = dots / mode.dotsPerLine;
                const std::uint64_t lineInFrame = lines % mode.linesPerFrame;
                const std::uint64_t dotInLine = dots % mode.dotsPerLine;
                const std::uint64_t frames = lines / mode.linesPerFrame;
                EXPECT_EQ(s.dots, dots);
                EXPECT_EQ(s.lines, lines);
                EXPECT_EQ(s.frames, frames);
                EXPECT_EQ(s.dotInLine, dotInLine);
                EXPECT_EQ(s.lineInFrame, lineInFrame);
                EXPECT_EQ(s.dotsPerLine, mode.dotsPerLine);
                EXPECT_EQ(s.linesPerFrame, mode.linesPerFrame);
                EXPECT_EQ(s.visibleWidth, mode.visibleWidth);
                EXPECT_EQ(s.visibleHeight, mode.visibleHeight);
                const bool vblank = !(mode.tvmd & 0x8000) || lineInFrame >= mode.visibleHeight;
                const bool hblank = dotInLine >= mode.visibleWidth;
                // Status bits: 8 is V-blank, 4 is H-blank, and 2 is set in even-numbered frames
                // counting from 0, so it starts out set.
                EXPECT_EQ(s.status, (vblank ? 8 : 0) | (hblank ? 4 : 0) | (frames % 2 ? 0 : 2));
                EXPECT_EQ(s.hcnt, hires ? dotInLine : dotInLine * 2);
                if (interlace) {
                    // Interlace replaces the lowest bit of the line with the frame parity. Without
                    // interlace the counter follows another rule, which
                    // VerticalCountSkipsAheadWithoutInterlace covers.
                    EXPECT_EQ(s.vcnt, (lineInFrame & ~std::uint64_t{1}) | (frames & 1));
                }
            }
        }
    }
}

struct Position {
    std::uint64_t line;
    std::uint32_t dot;
};

RasterSample sample_at(std::uint16_t tvmd, Position at) {
    NativeRasterClock clock;
    clock.configure(tvmd, false, 0);
    const std::uint64_t dotsPerLine = clock.sample(0).dotsPerLine;
    const int doubled = ((tvmd & 2) ? 1 : 0) + ((tvmd & 0xC0) == 0xC0 ? 1 : 0);
    return clock.sample(ns_for_dots(at.line * dotsPerLine + at.dot, kDotClock[doubled][0]));
}

TEST(RasterClockSample, Ntsc320x224Frame) {
    NativeRasterClock clock;
    clock.configure(0x8000, false, 0);
    // One frame is 427 * 263 = 112'301 dots. The check one nanosecond earlier, still in frame 0,
    // pins the boundary exactly.
    const RasterSample frame = clock.sample(ns_for_dots(112'301, 6'711'647));
    EXPECT_EQ(frame.frames, 1u);
    EXPECT_EQ(frame.lineInFrame, 0u);
    EXPECT_EQ(frame.dotInLine, 0u);
    EXPECT_EQ(clock.sample(ns_for_dots(112'301, 6'711'647) - 1).frames, 0u);
    // 59.76 frames a second.
    EXPECT_EQ(clock.sample(100 * kSecond).frames, 5976u);

    EXPECT_EQ(sample_at(0x8000, {223, 0}).status & 8, 0);
    EXPECT_EQ(sample_at(0x8000, {224, 0}).status & 8, 8) << "the first V-blank line";
    EXPECT_EQ(sample_at(0x8000, {10, 319}).status & 4, 0);
    EXPECT_EQ(sample_at(0x8000, {10, 320}).status & 4, 4) << "H-blank starts at dot 320";
    EXPECT_EQ(sample_at(0x8000, {10, 319}).hcnt, 638);
    EXPECT_EQ(sample_at(0x0000, {0, 0}).status & 8, 8) << "display off: always V-blank";
}

TEST(RasterClockSample, VerticalCountSkipsAheadWithoutInterlace) {
    const struct {
        std::uint16_t tvmd;
        std::uint64_t line;
        std::uint16_t vcnt;
    } cases[] = {
        {0x8000, 0, 0},     {0x8000, 236, 236}, {0x8000, 237, 486}, {0x8000, 262, 511},
        {0x8010, 245, 245}, {0x8010, 246, 495}, {0x8010, 262, 511}, {0x8080, 237, 486},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sample_at(c.tvmd, {c.line, 5}).vcnt, c.vcnt)
            << std::hex << c.tvmd << std::dec << " line " << c.line;
    }
}

TEST(RasterClockSample, InterlaceCarriesFrameParity) {
    const struct {
        std::uint64_t line; // lines since the origin
        std::uint16_t vcnt;
        // Expected value of status bit 2: set in frames 0 and 2, clear in frame 1.
        std::uint16_t odd;
    } cases[] = {
        {10, 10, 2},       {11, 10, 2},       {479, 478, 2},
        {526 + 10, 11, 0}, {526 + 11, 11, 0}, {2 * 526 + 10, 10, 2},
    };
    for (const auto& c : cases) {
        const RasterSample s = sample_at(0x80D0, {c.line, 0});
        EXPECT_EQ(s.vcnt, c.vcnt) << c.line;
        EXPECT_EQ(s.status & 2, c.odd) << c.line;
    }
    EXPECT_EQ(sample_at(0x80D0, {479, 0}).status & 8, 0);
    EXPECT_EQ(sample_at(0x80D0, {480, 0}).status & 8, 8);
}

TEST(RasterClockSample, HighResolutionCountsEveryDot) {
    const RasterSample s = sample_at(0x8003, {3, 703});
    EXPECT_EQ(s.dotsPerLine, 910u);
    EXPECT_EQ(s.hcnt, 703);
    EXPECT_EQ(s.status & 4, 0);
    EXPECT_EQ(sample_at(0x8003, {3, 704}).status & 4, 4);
}

// The select is on when any of the four bytes 0x324 to 0x327 is nonzero.
TEST(ClockSelect, TestsTheWholeWordAtOffset0x324) {
    std::vector<std::uint8_t> ram(0x100000);
    EXPECT_FALSE(clock28(ram));
    for (std::size_t offset : {0x323u, 0x328u}) {
        ram[offset] = 1;
    }
    EXPECT_FALSE(clock28(ram)) << "bytes around the word do not count";
    for (std::size_t offset = 0x324; offset < 0x328; ++offset) {
        // 0x328 bytes is the shortest RAM that holds the whole word; the 0x327 bytes tried further
        // down cut off its last byte and must throw.
        std::vector<std::uint8_t> one(0x328);
        one[offset] = 0x80;
        EXPECT_TRUE(clock28(one)) << offset;
    }
    try {
        (void)clock28(std::vector<std::uint8_t>(0x327));
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Unimplemented work RAM address");
    }
}

// The clock doesn't watch RAM: a changed word takes effect at the next configure that is given a
// fresh clock28 result. Going back to 0 is a change too, so it restarts a third time.
TEST(ClockSelect, ChangingTheWordRestartsTheTiming) {
    std::vector<std::uint8_t> ram(0x100000);
    NativeRasterClock clock;
    EXPECT_EQ(clock.configure(0x8000, clock28(ram), 10), 1u);
    EXPECT_EQ(clock.configure(0x8000, clock28(ram), 20), 1u);
    ram[0x327] = 1;
    EXPECT_EQ(clock.configure(0x8000, clock28(ram), 30), 2u);
    EXPECT_EQ(clock.origin(), 30u);
    ram[0x327] = 0;
    EXPECT_EQ(clock.configure(0x8000, clock28(ram), 40), 3u);
}

} // namespace
} // namespace velmora
