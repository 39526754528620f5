/*
 * Checks the chip's three timers against guest time, through their own registers and the pending
 * words SCIPD and MCIPD. Writing a timer register starts a count from the low byte, and each later
 * poll or write brings it up to date from the time elapsed since then. At 255 the count stops and
 * the timer stays overflowed until it is rewritten. SCIPD's bit comes back while that lasts,
 * whereas MCIPD's bit for timer A is raised once.
 */
#include "tests/sound/scsp_rig.hpp"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

constexpr std::uint32_t kScipd = 0x420;
constexpr std::uint32_t kMcipd = 0x42C;

// In value, the high byte holds the divisor as a power of two and the low byte the start count:
// 0x0380 counts from 0x80, one step per 2^3 = 8 ticks.
struct OverflowCase {
    const char* name;
    std::uint32_t offset;
    std::uint16_t value;
    std::uint64_t overflowNs; // first elapsed nanosecond with count 255
    std::uint16_t scipd;
    std::uint16_t mcipd;
};

// ticks = floor(e x 44,100 / 10^9); count = ticks / divisor + start.
const OverflowCase kOverflows[] = {
    // 127 x 8 = 1,016 ticks: 1,016 x 10^9 / 44,100 = 23,038,548.75 ns.
    {"TimerADivisor8From0x80", 0x418, 0x0380, 23'038'549, 0x0040, 0x0040},
    // 255 ticks: 5,782,312.93 ns.
    {"TimerBFrom0", 0x41A, 0x0000, 5'782'313, 0x0080, 0x0000},
    // 255 x 128 = 32,640 ticks: 740,136,054.42 ns.
    {"TimerCDivisor128From0", 0x41C, 0x0700, 740'136'055, 0x0100, 0x0000},
    // 1 tick from 0xFE: 22,675.74 ns.
    {"TimerAOneTickShort", 0x418, 0x00FE, 22'676, 0x0040, 0x0040},
};

class ScspTimerOverflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(ScspTimerOverflow, PendingBitsRiseAtTheExactNanosecond) {
    const OverflowCase& c = GetParam();
    ScspRig rig;
    rig.now = 3'000'000'017; // the timer counts from its own write, not from the clock origin
    rig.set(c.offset, c.value);
    const std::uint64_t start = rig.now;
    // One nanosecond early the tick count is still one short, so rounding the elapsed time up
    // anywhere would fail here.
    rig.chip.poll(start + c.overflowNs - 1);
    EXPECT_EQ(rig.chip.read(c.offset), (c.value & 0xFF00) | 0xFE) << "one count short";
    EXPECT_EQ(rig.chip.read(kScipd), 0);
    EXPECT_EQ(rig.chip.read(kMcipd), 0);
    rig.chip.poll(start + c.overflowNs);
    EXPECT_EQ(rig.chip.read(c.offset), (c.value & 0xFF00) | 0xFF);
    EXPECT_EQ(rig.chip.read(kScipd), c.scipd);
    EXPECT_EQ(rig.chip.read(kMcipd), c.mcipd);
    rig.chip.poll(start + 5 * c.overflowNs);
    EXPECT_EQ(rig.chip.read(c.offset), (c.value & 0xFF00) | 0xFF) << "stopped at 255";
}

INSTANTIATE_TEST_SUITE_P(Timers, ScspTimerOverflow, testing::ValuesIn(kOverflows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScspTimers, CountFollowsGuestTimeAndALatePollStillStopsAt255) {
    ScspRig rig;
    rig.set(0x418, 0x0110); // divisor 2 from 0x10
    // 200 ticks at divisor 2 are 100 counts: 0x10 + 100 = 0x74.
    rig.chip.poll(frameTime(2 * 100));
    EXPECT_EQ(rig.chip.read(0x418), 0x0110 + 100);
    rig.chip.poll(3'500'000'000); // 154,350 ticks in one step
    EXPECT_EQ(rig.chip.read(0x418), 0x01FF);
    EXPECT_EQ(rig.chip.read(kScipd), 0x0040);
}

TEST(ScspTimers, CountOf0xFFNeverRuns) {
    ScspRig rig;
    // The start count is already 255, so there is no step left that could overflow and no pending
    // bit rises.
    rig.set(0x41A, 0x07FF);
    rig.chip.poll(2'000'000'000);
    EXPECT_EQ(rig.chip.read(0x41A), 0x07FF);
    EXPECT_EQ(rig.chip.read(kScipd), 0);
    EXPECT_FALSE(rig.chip.timers[1].running);
    EXPECT_FALSE(rig.chip.timers[1].overflowed);
}

TEST(ScspTimers, OverflowReassertsItsBitUntilTheTimerIsRewritten) {
    ScspRig rig;
    rig.set(0x418, 0x00FE);
    rig.set(0x41C, 0x00FE);
    rig.now = 1'000'000;
    // By 1 ms, 44 ticks have passed and both timers, one tick short at the start, have overflowed.
    // The reset clears their bits, but the overflowed state sets them again.
    rig.set(0x422, 0x0140); // SCIRE of timers A and C
    EXPECT_EQ(rig.chip.read(kScipd), 0x0140) << "both still overflowed";
    // From 0 the timer needs 255 ticks, about 5.8 ms, and the clock stands still, so the next
    // reset of its bit holds.
    rig.set(0x418, 0x0000);
    rig.set(0x422, 0x0140);
    EXPECT_EQ(rig.chip.read(kScipd), 0x0100) << "timer A restarted, timer C still overflowed";
}

TEST(ScspTimers, McireClearsTimerAForGood) {
    ScspRig rig;
    rig.set(0x418, 0x00FE);
    rig.now = 1'000'000;
    rig.chip.poll(rig.now);
    EXPECT_EQ(rig.chip.read(kMcipd), 0x0040);
    rig.set(0x42E, 0x0040);
    rig.now = 2'000'000;
    // Resets no bit, but the write brings the chip up to the new time, giving a still overflowed
    // timer A the chance to raise MCIPD again.
    rig.set(0x422, 0x0000);
    rig.chip.poll(rig.now);
    EXPECT_EQ(rig.chip.read(kMcipd), 0);
    EXPECT_EQ(rig.chip.read(kScipd), 0x0040);
}

} // namespace
} // namespace velmora::test
