/*
 * Runs the native session's cooperative scheduler on a small guest program and checks how units of
 * work are shared between the master SH-2, the slave SH-2 and the 68000. A test points a CPU at a
 * known guest address, calls runCooperative with a unit budget, then reads back the retired
 * counts, the turn (0 master, 1 slave, 2 68000) and the quantum left. Beyond the plain rotation it
 * covers errors that stop a run, timer writes that end a turn early, a hand-off that reserves
 * turns for the slave, and SMPC work done between slices. Time moves only where a test advances
 * the clock.
 */
#include "tests/session/scheduler_fixture.hpp"
#include "tests/support/error_text.hpp"

#include <gmock/gmock.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;
using test::SchedulerTest;
using ::testing::HasSubstr;

TEST_F(SchedulerTest, HeldCpusLeaveTheMasterSlicesOfItsQuantumThatCarryOverBetweenCalls) {
    // Each step: budget, then the master's turn and quantum after the call. A quantum that is
    // used up passes the turn on; the held slave and 68000 are skipped at the next pass.
    struct Step {
        std::uint64_t budget;
        std::uint32_t turn;
        std::uint64_t quantum;
    };
    // The 100 units are 64 that finish one turn and 36 of the next, which leaves 28. Spending
    // exactly those 28 moves the turn to 1 at once with a full 64, but the held slave is skipped
    // only in the following call. 0x2000 is 128 whole quanta, so a master that starts with 63 left
    // ends with 63 left again.
    const Step steps[] = {{0, 0, 64}, {100, 0, 28}, {28, 1, 64}, {1, 0, 63}, {0x2000, 0, 63}};
    std::uint64_t total = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.budget);
        EXPECT_EQ(session->runCooperative(step.budget), step.budget);
        total += step.budget;
        EXPECT_EQ(session->masterContext.retired, total);
        EXPECT_EQ(Access::turn(*session), step.turn);
        EXPECT_EQ(Access::quantum(*session), step.quantum);
    }
    EXPECT_EQ(session->slaveContext.retired, 0u);
    EXPECT_EQ(session->soundContext.retired, 0u);
}

TEST_F(SchedulerTest, TurnsPassFromMasterToSlaveAndSkipTheHeld68000) {
    releaseSlaveAt(test::kSlaveLoop);
    // The master spends its full 64 and the remaining 30 go to the slave. Its loop takes two units
    // a pass, so r1 ends at 15.
    EXPECT_EQ(session->runCooperative(64 + 30), 94u);
    EXPECT_EQ(session->masterContext.retired, 64u);
    EXPECT_EQ(session->slaveContext.retired, 30u);
    EXPECT_EQ(session->slaveContext.reg(1), 15u) << "the slave ran its own loop";

    // The slave still has 34 units of the turn the last call cut short. The other 5 reach the
    // master, whose fresh quantum drops from 64 to 59.
    EXPECT_EQ(session->runCooperative(34 + 5), 39u);
    EXPECT_EQ(session->slaveContext.retired, 64u);
    EXPECT_EQ(session->masterContext.retired, 69u) << "68000 held: straight back to the master";
    EXPECT_EQ(Access::turn(*session), 0u);
    EXPECT_EQ(Access::quantum(*session), 59u);
}

TEST_F(SchedulerTest, AReleased68000RunsTurnsOf24Units) {
    // The driver's head as the game loads it: reset vectors and tag; its code is zero words.
    session->write(0x05A00000, 4, 0x0000A000);
    // This second vector is the 68000's starting pc, which the pc check below counts from. The
    // words are written before the reset that releases the CPU.
    session->write(0x05A00004, 4, 0x00001000);
    session->write(0x05A05D6C, 4, 0x56534E44); // "VSND"
    Access::resetSoundPort(*session, 0);
    ASSERT_FALSE(Access::soundCpuHeld(*session));

    // With the slave held, turns alternate between 64 master units and 24 sound units. The budget
    // therefore gives the master 128 and the 68000 24 + 10 = 34, and 14 of its second quantum
    // remain.
    EXPECT_EQ(session->runCooperative(64 + 24 + 64 + 10), 162u);
    EXPECT_EQ(session->masterContext.retired, 128u);
    EXPECT_EQ(session->soundContext.retired, 34u);
    EXPECT_EQ(session->soundContext.pc, 0x00001000u + 4 * 34) << "ORI.B #0,D0 is four bytes";
    EXPECT_EQ(Access::turn(*session), 2u);
    EXPECT_EQ(Access::quantum(*session), 14u);
}

TEST_F(SchedulerTest, UnitsBeyondTheQuantumAreAnError) {
    bool once = true;
    // The hook inflates the retired count behind the scheduler's back, once only. The 64 extra
    // units on top of what the slice itself runs exceed any quantum the master can hold.
    session->programCounterHook = [&](bool, std::uint32_t) {
        if (std::exchange(once, false)) {
            session->masterContext.retired += 64; // a slice that overran
        }
    };
    EXPECT_EQ(errorOf<std::runtime_error>([&] { session->runCooperative(10); }),
              "Native scheduler exceeded its quantum");
}

// A pc of 0 is the stop sentinel. The run reports it before a single unit is retired, so the count
// stays at zero.
TEST_F(SchedulerTest, ASh2AtItsStopSentinelStopsTheRun) {
    session->masterContext.pc = 0;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { session->runCooperative(10); }),
              "Native CPU returned to its stop sentinel");
    EXPECT_EQ(session->masterContext.retired, 0u);
}

// The marker for being inside translated code has to be cleared on the exception path as well as
// on a normal return, or the session would still look busy after the error.
TEST_F(SchedulerTest, AnErrorInsideASlicePropagatesAndLeavesTranslatedCode) {
    session->masterContext.pc = 0x06004100; // a page, but no unit there
    EXPECT_THAT(errorOf<std::runtime_error>([&] { session->runCooperative(10); }),
                HasSubstr("Untranslated native entry: "));
    EXPECT_FALSE(Access::inTranslatedCode(*session));
}

TEST_F(SchedulerTest, AMinitWriteCapturesTheMastersTimerAndEndsItsTurn) {
    NativeSessionTestAccess::workRam(*session).write32(0x06000324, 0); // the 26.8 MHz clock
    // The capture is measured from the timer's start, so time must pass before the run: 0.001 s at
    // 3,355,823 ticks per second is 3355.8, truncated to 3355.
    clock.advance(1'000'000);
    session->masterContext.pc = test::kMinitLoop;
    // Two units to each write, and every write ends the turn: the held CPUs are skipped.
    EXPECT_EQ(session->runCooperative(10), 10u);
    EXPECT_EQ(Access::turn(*session), 1u);
    EXPECT_EQ(Access::quantum(*session), 64u);
    EXPECT_EQ(session->masterContext.pc, 0x0605EE04u) << "returned after the write";
    EXPECT_EQ(Access::onChip(*session)[0].image[0x11] & 0x80, 0x80) << "FTCSR ICF";
    EXPECT_EQ(Access::frt(*session, 0).ficr, 3355u) << "1 ms at 3,355,823 ticks per second";
    EXPECT_EQ(Access::onChip(*session)[1].image[0x11] & 0x80, 0) << "the slave's timer untouched";
    EXPECT_FALSE(Access::renderPublicationArmed(*session));
}

// The two ways the slave acknowledges the hand-off, and where each starts.
struct Release {
    const char* name;
    std::uint32_t start;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Release. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Release& r, std::ostream* out) {
    *out << r.name;
}

// Adds the starting point of the slave as a parameter, so that the same hand-off is checked for
// both forms of acknowledgement.
class RenderPublication : public SchedulerTest, public ::testing::WithParamInterface<Release> {};

TEST_P(RenderPublication, TheArmedHandOffGivesEveryTurnToTheSlaveUntilItAcknowledges) {
    constexpr std::uint32_t kTokenValue = 0x5EED1234;
    // The token must be in memory before the master reaches the SINIT write, because the value
    // held by the armed hand-off is compared with it below.
    session->write(test::kToken, 4, kTokenValue);
    session->masterContext.pc = test::kArming;
    releaseSlaveAt(GetParam().start);
    // Off by one on purpose: the slave first runs with a value that must not count as an
    // acknowledgement.
    session->slaveContext.reg(4, kTokenValue + 1);

    // The third unit is the SINIT write at 0x0605EE10: the slave runs next, with a fresh quantum.
    EXPECT_EQ(session->runCooperative(3), 3u);
    EXPECT_TRUE(Access::renderPublicationArmed(*session));
    EXPECT_EQ(Access::renderPublicationToken(*session), kTokenValue);
    EXPECT_EQ(Access::turn(*session), 1u);
    EXPECT_EQ(Access::quantum(*session), 64u);
    EXPECT_EQ(Access::onChip(*session)[1].image[0x11] & 0x80, 0x80) << "the slave's FTCSR ICF";

    // A wrong token keeps it armed: turn after turn goes to the slave.
    EXPECT_EQ(session->runCooperative(200), 200u);
    EXPECT_EQ(session->masterContext.retired, 3u);
    EXPECT_EQ(session->slaveContext.retired, 200u);
    EXPECT_TRUE(Access::renderPublicationArmed(*session));

    // With the token the slave releases it; its quantum runs out and the master follows.
    session->slaveContext.reg(4, kTokenValue);
    // The 200 units were three full quanta and 8 of a fourth, so 56 remain. The release does not
    // cut that turn short: the slave finishes it at 256, and only then does the master add 5 to
    // its 3.
    EXPECT_EQ(session->runCooperative(56 + 5), 61u);
    EXPECT_FALSE(Access::renderPublicationArmed(*session));
    EXPECT_EQ(session->slaveContext.retired, 256u);
    EXPECT_EQ(session->masterContext.retired, 8u);
    // Only the start at kAcknowledge stores r4 in this word. The token read leaves it at zero.
    EXPECT_EQ(session->read(0x060FFC44, 4),
              GetParam().start == test::kAcknowledge ? kTokenValue : 0)
        << "the acknowledging access itself goes through";
}

// The lambda turns each name into the test's suffix, which GoogleTest requires to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Acknowledgements, RenderPublication,
                         ::testing::Values(Release{"TokenRead", test::kTakeToken},
                                           Release{"TokenStore", test::kAcknowledge}),
                         [](const auto& info) { return std::string(info.param.name); });

// An exception from the store hook must abandon the whole access: neither the memory word nor the
// state of the hand-off may change. The token in r4 is the right one, so only the hook stands in
// the way of the release.
TEST_F(SchedulerTest, AStoreObserverThatRefusesTheAcknowledgementLeavesTheHandOffArmed) {
    constexpr std::uint32_t kTokenValue = 0x5EED1234;
    constexpr std::uint32_t kAcknowledgeWord = 0x060FFC44;
    session->write(test::kToken, 4, kTokenValue);
    session->masterContext.pc = test::kArming;
    releaseSlaveAt(test::kAcknowledge);
    session->slaveContext.reg(4, kTokenValue);
    ASSERT_EQ(session->runCooperative(3), 3u);
    ASSERT_TRUE(Access::renderPublicationArmed(*session));

    // The observer sees a write before anything else is decided about it, the hand-off included.
    session->storeHook = [](bool slave, std::uint32_t, std::uint32_t address, std::uint32_t,
                            std::uint64_t) {
        // Other stores pass through untouched, so the run fails exactly at the slave's
        // acknowledging store.
        if (slave && address == kAcknowledgeWord) {
            throw std::runtime_error("observer refused");
        }
    };
    EXPECT_EQ(errorOf<std::runtime_error>([&] { session->runCooperative(64); }),
              "observer refused");
    EXPECT_TRUE(Access::renderPublicationArmed(*session));
    session->storeHook = nullptr;
    EXPECT_EQ(session->read(kAcknowledgeWord, 4), 0u) << "nothing stored";
}

// An ordinary turn skips a held slave and goes back to the master. An armed hand-off may not do
// that, since the master has to wait for an answer, so the run throws instead.
TEST_F(SchedulerTest, AnArmedHandOffNeedsARunningSlave) {
    session->masterContext.pc = test::kArming;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { session->runCooperative(4); }),
              "Native render publication requires a running worker");
    EXPECT_FALSE(Access::inTranslatedCode(*session));
}

TEST_F(SchedulerTest, TheCacheThroughViewOfSinitArmsTheHandOffToo) {
    releaseSlaveAt(test::kSlaveLoop);
    session->masterContext.pc = 0x0605EE10;
    // The pc starts on the write itself, past the units before it, so the address register is set
    // by hand. 0x21000000 is SINIT at 0x01000000 with the SH-2's cache-through bit 0x20000000
    // added.
    session->masterContext.reg(1, 0x21000000);
    EXPECT_EQ(session->runCooperative(1), 1u);
    EXPECT_TRUE(Access::renderPublicationArmed(*session));
}

// Arming depends on which unit writes, not on the address alone. A write from elsewhere still
// captures the slave's timer and gives up the rest of the writer's quantum, but the turns then
// rotate as usual.
TEST_F(SchedulerTest, ASinitWriteFromAnotherUnitOnlyStopsTheWriter) {
    releaseSlaveAt(test::kSlaveLoop);
    // This is the store in the MINIT loop. Changing r2 redirects it to SINIT without running the
    // unit before it.
    session->masterContext.pc = test::kMinitLoop + 2;
    session->masterContext.reg(2, 0x01000000);
    EXPECT_EQ(session->runCooperative(1), 1u);
    EXPECT_FALSE(Access::renderPublicationArmed(*session));
    EXPECT_EQ(Access::turn(*session), 1u) << "the writer yielded";
    EXPECT_EQ(Access::quantum(*session), 64u);
    EXPECT_EQ(Access::onChip(*session)[1].image[0x11] & 0x80, 0x80) << "the slave's FTCSR ICF";
    EXPECT_EQ(Access::onChip(*session)[0].image[0x11] & 0x80, 0);
}

TEST_F(SchedulerTest, StartingAHeldSlaveResetsItFromTheBootRomVectors) {
    aot::Context& slave = session->slaveContext;
    // Each value differs from what the reset leaves, so a field that the reset missed would show
    // up below.
    slave.retired = 77;
    slave.pc = 0x1234;
    slave.stopFlag = 1;
    slave.reg(3, 5);
    slave.special(aot::kOffsetGbr, 9);
    Access::onChip(*session)[1].image[0x11] = 0x8F;
    Access::codePolicy(*session)[1].purges = 3;
    clock.advance(500);

    session->startSlave();
    EXPECT_EQ(platform().slaveHeld, 0u);
    EXPECT_EQ(slave.retired, 77u) << "the count survives the reset";
    EXPECT_EQ(slave.pc, 0x00000400u);
    EXPECT_EQ(slave.reg(15), 0x06001000u);
    EXPECT_EQ(slave.special(aot::kOffsetSr), 0xF0u);
    EXPECT_EQ(slave.reg(3), 0u);
    EXPECT_EQ(slave.special(aot::kOffsetGbr), 0u);
    EXPECT_EQ(slave.stopFlag, 0u);
    EXPECT_EQ(Access::onChip(*session)[1].image[0x11], 0u);
    EXPECT_EQ(Access::codePolicy(*session)[1].purges, 0u);
    // The timer restarts from the time of the call, not from the session's start.
    EXPECT_EQ(Access::frtEpoch(*session, 1), 500u);

    // Already running: nothing changes.
    slave.reg(3, 6);
    // If the second call repeated the reset, the epoch would move to 1000 and r3 would return to
    // 0.
    clock.advance(500);
    session->startSlave();
    EXPECT_EQ(slave.reg(3), 6u);
    EXPECT_EQ(Access::frtEpoch(*session, 1), 500u);
    EXPECT_EQ(platform().slaveHeld, 0u);
}

// The passes poll the SMPC only while an INTBACK step is pending; the first pass at or after its
// deadline completes it, between the master's slices.
TEST_F(SchedulerTest, APendingIntbackCompletesAtThePassThatReachesItsDeadline) {
    constexpr std::uint32_t kIms = 0x05FE00A0;
    constexpr std::uint32_t kIst = 0x05FE00A4;
    constexpr std::uint32_t kSystemManager = 1u << 7;
    session->write(kIms, 4, 0xFFFFFFFF);  // a completion shows in IST
    session->writeByte(0x00100001, 0x01); // IREG0: the status block
    session->writeByte(0x00100003, 0x00); // IREG1: no peripheral data
    session->writeByte(0x0010001F, 0x10); // COMREG: INTBACK, due in 16 us
    const NativeSmpc& smpc = Access::smpc(*session);

    clock.advance(15'999);
    // This is 128 quanta of passes, and none may complete the command: the deadline is held
    // against the clock, which stands 1 ns short of 16 us, and not against units run.
    session->runCooperative(0x2000);
    EXPECT_EQ(smpc.intbackBusy, 1);
    EXPECT_EQ(session->read(kIst, 4) & kSystemManager, 0u);

    clock.advance(1);
    // One unit is enough, as the poll belongs to the pass and not to a full quantum.
    session->runCooperative(1);
    EXPECT_EQ(smpc.intbackBusy, 0);
    EXPECT_EQ(smpc.sf, 0);
    EXPECT_EQ(smpc.sr, 0x40);
    EXPECT_EQ(smpc.oreg[9], 1) << "the status block";
    EXPECT_EQ(session->read(kIst, 4) & kSystemManager, kSystemManager);
    EXPECT_EQ(session->masterContext.retired, 0x2000u + 1);
}

// The command acts within the register write, so the slave is already released and at its reset
// entry with no scheduler run in between.
TEST_F(SchedulerTest, SmpcSlaveOnStartsTheSlave) {
    session->writeByte(0x0010001F, 0x02); // COMREG
    EXPECT_EQ(platform().slaveHeld, 0u);
    EXPECT_EQ(session->slaveContext.pc, 0x00000400u);
}

} // namespace
} // namespace velmora
