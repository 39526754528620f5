/*
 * Drives interrupt entry in a cooperatively scheduled session and checks which request is chosen
 * and what the entry leaves behind. Tests poke timer registers, posted bits, IST and masks
 * directly, then call runCooperative, which performs the entry and goes on executing in the
 * handler. State must be in place before that call, because the choice is made inside it. The hook
 * records entries in taken, and the tests compare that record with the stacked words, SR and pc.
 */
#include "tests/session/scheduler_fixture.hpp"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::kHandler;
using test::kMasterLoop;

constexpr std::size_t kTier = 0x10;
constexpr std::size_t kFtcsr = 0x11;
constexpr std::size_t kIprbHigh = 0x60;
constexpr std::size_t kVcrcCapture = 0x66;
constexpr std::size_t kVcrcCompare = 0x67;
constexpr std::size_t kVcrdOverflow = 0x68;
// An index in 32-bit words, unlike the byte indices above: byte offset 0xA4 is word 41.
constexpr std::size_t kIst = 0xA4 / 4;
constexpr std::uint32_t kStack = 0x060FFF00;
constexpr std::uint32_t kSrFlags = 0x301; // M, Q and T: kept across the entry
// -1 already stands for the timer and 0 upwards for an SCU source, so "nothing" needs a third
// value.
constexpr int kNone = -2;

struct Taken {
    bool slave;
    int source;
    std::uint32_t vector;
    std::uint32_t handler;
    std::uint32_t pc;
};

class InterruptEntry : public test::SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        session->interruptHook = [this](bool slave, int source, std::uint32_t vector,
                                        std::uint32_t handler, std::uint32_t pc) {
            taken.push_back({slave, source, vector, handler, pc});
        };
        // The timer's vectors carry a stray bit 7 that the entry drops.
        for (auto& onChip : Access::onChip(*session)) {
            // With bit 7 dropped, 0xA1 becomes vector 0x21, 0xA2 becomes 0x22 and 0xA3 becomes
            // 0x23.
            onChip.image[kVcrcCapture] = 0xA1;
            onChip.image[kVcrcCompare] = 0xA2;
            onChip.image[kVcrdOverflow] = 0xA3;
        }
        for (std::uint32_t vector : {0x21u, 0x22u, 0x23u}) {
            session->write(0x06000000 + 4 * vector, 4, kHandler);
        }
        // SCU source n uses vector 0x40 + n, so these fourteen entries serve sources 0 to 13.
        for (std::uint32_t vector = 0x40; vector < 0x4E; ++vector) {
            session->write(0x06000000 + 4 * vector, 4, kHandler);
        }
    }

    // Writes the image directly, so a status flag can be set without the timer running. The level
    // goes in unshifted and has to fit the low four bits.
    void setTimer(int cpu, std::uint8_t tier, std::uint8_t ftcsr, std::uint8_t level) {
        auto& image = Access::onChip(*session)[cpu].image;
        image[kTier] = tier;
        image[kFtcsr] = ftcsr;
        image[kIprbHigh] = level;
    }

    // The mask occupies SR bits 4 to 7: mask 5 gives 0x351. A value above 15 would spill into the
    // flags above it.
    void setMask(aot::Context& context, std::uint32_t mask) {
        context.special(aot::kOffsetSr, kSrFlags | mask << 4);
    }

    std::vector<Taken> taken;
};

struct Case {
    const char* name;
    std::uint8_t tier;
    std::uint8_t ftcsr;
    std::uint8_t timerLevel;
    std::uint32_t posted;
    std::uint32_t ist;
    std::uint32_t scuMask;
    std::uint32_t srMask;
    int source; // kNone: nothing is entered
    std::uint32_t vector;
    std::uint32_t level;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the row as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// A request needs a level strictly above the SR mask; the highest level wins, then the timer, then
// the lower source. In SystemManagerTiesWithTheTimer both sides have level 8 and the timer enters;
// in LowerSourceWinsATie sources 7 and 8 share level 8 and 7 enters.
const Case kCases[] = {
    {"TimerOverflow", 0x02, 0x02, 5, 0, 0, 0, 0, -1, 0x23, 5},
    {"CaptureBeforeOverflow", 0x82, 0x82, 5, 0, 0, 0, 0, -1, 0x21, 5},
    {"CompareB", 0x06, 0x04, 5, 0, 0, 0, 0, -1, 0x22, 5},
    {"TimerDisabledInTier", 0x00, 0x02, 5, 0, 0, 0, 0, kNone, 0, 0},
    {"SystemManagerTiesWithTheTimer", 0x02, 0x02, 8, 1u << 7, 0, 0, 0, -1, 0x23, 8},
    {"VblankInBeatsTheTimer", 0x02, 0x02, 14, 1u << 0, 0, 0, 0, 0, 0x40, 15},
    {"LowerSourceWinsATie", 0, 0, 0, 1u << 8 | 1u << 7, 0, 0, 0, 7, 0x47, 8},
    {"MaskedSourceWaitsInIst", 0, 0, 0, 0, 1u << 3, 1u << 3, 0, kNone, 0, 0},
    {"UnmaskedIstSource", 0, 0, 0, 0, 1u << 2, 0, 0, 2, 0x42, 13},
    {"LevelEqualToTheMask", 0x02, 0x02, 5, 0, 0, 0, 5, kNone, 0, 0},
    {"LevelAboveTheMask", 0, 0, 0, 1u << 1, 0, 0, 13, 1, 0x41, 14},
};

class InterruptPriority : public InterruptEntry, public ::testing::WithParamInterface<Case> {};

TEST_P(InterruptPriority, TheHighestPendingSourceAboveTheMaskIsEnteredOnce) {
    const Case& c = GetParam();
    setTimer(0, c.tier, c.ftcsr, c.timerLevel);
    NativePlatform& platform = Access::platform(*session);
    Access::postedInterrupts(*session) = c.posted;
    platform.scuRegisters[kIst] = c.ist;
    platform.interruptMask = c.scuMask;
    aot::Context& master = session->masterContext;
    setMask(master, c.srMask);
    // Read before the run because the entry replaces the mask, and the stacked word must hold the
    // old one.
    const std::uint32_t sr = master.special(aot::kOffsetSr);

    EXPECT_EQ(session->runCooperative(1), 1u);
    // Without an entry the single step runs in the interrupted loop, so pc moves on by one
    // two-byte instruction and the posted bits remain for later.
    if (c.source == kNone) {
        EXPECT_TRUE(taken.empty());
        EXPECT_EQ(master.pc, kMasterLoop + 2);
        EXPECT_EQ(master.reg(15), kStack);
        EXPECT_EQ(Access::postedInterrupts(*session), c.posted);
        return;
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FALSE(taken[0].slave);
    EXPECT_EQ(taken[0].source, c.source);
    EXPECT_EQ(taken[0].vector, c.vector);
    EXPECT_EQ(taken[0].handler, kHandler);
    EXPECT_EQ(taken[0].pc, kMasterLoop);
    // Two words are stacked: SR at 0x060FFEFC and the interrupted pc below it at 0x060FFEF8.
    EXPECT_EQ(master.reg(15), kStack - 8);
    EXPECT_EQ(session->read(kStack - 4, 4), sr);
    EXPECT_EQ(session->read(kStack - 8, 4), kMasterLoop);
    EXPECT_EQ(master.special(aot::kOffsetSr), kSrFlags | c.level << 4);
    EXPECT_EQ(master.pc, kHandler + 2) << "the slice went on in the handler";
    // Entering an SCU source clears it in both places where it can be pending. The timer's flag
    // stays set, so the raised mask is what stops a second entry.
    if (c.source >= 0) {
        const std::uint32_t bit = 1u << c.source;
        EXPECT_EQ(Access::postedInterrupts(*session) & bit, 0u);
        EXPECT_EQ(platform.scuRegisters[kIst] & bit, 0u);
    } else {
        EXPECT_EQ(Access::onChip(*session)[0].image[kFtcsr], c.ftcsr) << "the guest clears it";
    }

    // The mask now equals the level: whatever is still pending at that level waits.
    EXPECT_EQ(session->runCooperative(8), 8u);
    EXPECT_EQ(taken.size(), 1u);
}

// Row names become test name suffixes, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, InterruptPriority, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// FTCSR starts clear, so the overflow has to come from the clock advance being applied within the
// same call that takes the interrupt.
TEST_F(InterruptEntry, TheTimerIsBroughtUpToDateBeforeTheRequestsAreSeen) {
    setTimer(0, 0x02, 0x00, 3);
    setMask(session->masterContext, 0);
    clock.advance(20'000'000); // more than 0x10000 ticks at either clock
    EXPECT_EQ(session->runCooperative(1), 1u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].source, -1);
    EXPECT_EQ(taken[0].vector, 0x23u);
    EXPECT_NE(Access::onChip(*session)[0].image[kFtcsr] & 0x02, 0);
}

TEST_F(InterruptEntry, TheSlaveTakesItsTimerButNeverTheScu) {
    Access::platform(*session).slaveHeld = 0;
    aot::Context& slave = session->slaveContext;
    slave.pc = test::kSlaveLoop;
    slave.reg(15, kStack);
    setMask(slave, 0);
    Access::postedInterrupts(*session) = 1u << 0; // the master keeps it masked
    // Long enough for the slave to get its turn while the posted bit is pending; the bit must come
    // through untouched.
    EXPECT_EQ(session->runCooperative(64 + 4), 68u);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(Access::postedInterrupts(*session), 1u);

    setTimer(1, 0x08, 0x08, 4);
    EXPECT_EQ(session->runCooperative(1), 1u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].slave);
    EXPECT_EQ(taken[0].source, -1);
    EXPECT_EQ(taken[0].vector, 0x22u);
    EXPECT_EQ(taken[0].pc, test::kSlaveLoop);
    EXPECT_EQ(slave.special(aot::kOffsetSr), kSrFlags | 4u << 4);
    EXPECT_EQ(Access::postedInterrupts(*session), 1u);
}

TEST_F(InterruptEntry, TheStackMustLieInTheHighWorkRam) {
    struct Stack {
        std::uint32_t r15;
        bool accepted;
    };
    // Both stacked words must fit. From 0x06000004 the pc slot would be 0x05FFFFFC, below the RAM;
    // from 0x06100004 the SR slot would be 0x06100000, just past it. The two accepted values use
    // the first and the last word of the RAM.
    for (const Stack& stack : {Stack{0x06000004, false}, Stack{0x06000008, true},
                               Stack{0x06100000, true}, Stack{0x06100004, false}}) {
        SCOPED_TRACE(stack.r15);
        // SetUp does not empty this record, and the previous row has left an entry in it.
        taken.clear();
        SetUp();
        setTimer(0, 0x02, 0x02, 6);
        aot::Context& master = session->masterContext;
        setMask(master, 0);
        master.reg(15, stack.r15);
        if (stack.accepted) {
            EXPECT_EQ(session->runCooperative(1), 1u);
            EXPECT_EQ(master.reg(15), stack.r15 - 8);
            EXPECT_EQ(session->read(stack.r15 - 8, 4), kMasterLoop);
            continue;
        }
        try {
            session->runCooperative(1);
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()), "Unimplemented work RAM address");
        }
        EXPECT_EQ(taken.size(), 1u) << "the hook sees the entry first";
        // A refused push leaves r15, SR and pc as they were, so no half-made entry remains in the
        // context.
        EXPECT_EQ(master.reg(15), stack.r15);
        EXPECT_EQ(master.special(aot::kOffsetSr), kSrFlags);
        EXPECT_EQ(master.pc, kMasterLoop);
        EXPECT_FALSE(Access::inTranslatedCode(*session));
    }
}

} // namespace
} // namespace velmora
