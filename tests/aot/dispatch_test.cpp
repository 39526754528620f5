/*
 * Runs a small translated SH-2 program through the dispatcher and checks what a caller can
 * observe: pc, registers, retired units, remaining budget and the log of bus calls. The cases
 * cover how a run ends, which is by budget, stop flag, stop address or an exception, and what has
 * been charged by then. The fake bus records native-code requests and source guards in order, so
 * the tests can also tell when control went back to the dispatcher. The last case does the same
 * for the sound CPU's dispatcher.
 */
#include "aot/dispatch.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/fake_bus.hpp"

#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <string>

extern const unsigned char dispatchProgram[];
extern const std::size_t dispatchProgramSize;

namespace velmora::aot {
namespace {

using test::FakeBus;
using Kind = FakeBus::Kind;

constexpr std::uint32_t kBase = 0x06004000u;
constexpr std::uint32_t kCount = 0x06004000u; // counted loop, see guest/tests/dispatch.s
constexpr std::uint32_t kIdle = 0x06004100u;
constexpr std::uint32_t kSleep = 0x06004200u;
constexpr std::uint32_t kBadPair = 0x06004202u;
constexpr std::uint32_t kStraddle = 0x060043FEu;
constexpr std::uint32_t kStore = 0x06008000u; // RAM the program stores into

class Dispatch : public ::testing::Test {
protected:
    // The fake RAM covers 0x06004000 up to 0x0600C000, so kStore lies inside it. R3 is the address
    // the program stores to and R4 the target of its computed jump.
    Dispatch() : bus(kBase, 0x8000, std::span(dispatchProgram, dispatchProgramSize)) {
        c.pc = kCount;
        c.reg(3, kStore);
        c.reg(4, kIdle);
    }

    // What a run with this budget throws, of the kind expected.
    template <typename Error = std::runtime_error> std::string errorOf(std::uint64_t budget) {
        // The context keeps its state after the throw, so tests go on to check what was charged.
        return test::errorOf<Error>([&] { run(c, bus, budget); });
    }

    Context c{};
    FakeBus bus;
};

TEST_F(Dispatch, BudgetZeroChangesOnlyTheBudget) {
    c.budget = 99;
    // The argument replaces whatever budget the context held, here 99.
    run(c, bus, 0);
    EXPECT_EQ(c.budget, 0u);
    EXPECT_EQ(c.pc, kCount);
    EXPECT_EQ(c.retired, 0u);
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(Dispatch, BudgetOneRunsOneUnit) {
    run(c, bus, 1);
    EXPECT_EQ(c.retired, 1u);
    EXPECT_EQ(c.budget, 0u);
    EXPECT_EQ(c.pc, kCount + 2);
    EXPECT_EQ(c.reg(1), 3u);
    // Entering the page asks for native code once; then the unit's own opcode, 0xE103 (mov #3,R1),
    // is verified before it runs.
    const std::vector<FakeBus::Call> expected = {{Kind::Native, kCount, 0, 0},
                                                 {Kind::Verify, kCount, 2, 0xE103}};
    EXPECT_EQ(bus.calls, expected);
}

TEST_F(Dispatch, InPageLoopRetestsTheBudgetEveryPass) {
    // mov, then (dt, bf) three times: 7 units leave the loop at 0x4006.
    run(c, bus, 7);
    EXPECT_EQ(c.pc, kCount + 6);
    EXPECT_EQ(c.reg(1), 0u);
    EXPECT_EQ(bus.count(Kind::Native), 1u) << "the loop never left the page";

    Context again{};
    again.pc = kCount;
    run(again, bus, 4); // mov, dt, bf taken, dt: stopped inside the loop
    EXPECT_EQ(again.pc, kCount + 4);
    EXPECT_EQ(again.reg(1), 1u);
}

TEST_F(Dispatch, DelayedBranchPairIsChargedOnce) {
    // Seven units leave the loop and the eighth is the add, so pc is now at the bra at 0x4008.
    run(c, bus, 8); // up to and including the add at 0x4006
    const std::uint64_t retired = c.retired;
    run(c, bus, 1); // bra + slot
    EXPECT_EQ(c.retired, retired + 1);
    EXPECT_EQ(c.pc, kCount + 0xE);
    // The first add made R2 1 and the slot's add #2 makes it 3.
    EXPECT_EQ(c.reg(2), 3u) << "slot ran, the skipped add did not";
    // One guard covers both words of the pair, the bra 0xA001 and its slot 0x7202.
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Verify, kCount + 8, 4, 0xA0017202}));
}

TEST_F(Dispatch, ComputedJumpReturnsToTheDispatcherAndAsksForNativeCode) {
    run(c, bus, 12); // ... add #4, mov.l, jmp @r4 (to the idle loop)
    EXPECT_EQ(c.special(kOffsetPc), kIdle) << "JMP writes the ABI copy";
    EXPECT_EQ(c.pc, kIdle);
    // The budget ran out on the jump, so the request for the new address comes only with the next
    // run.
    EXPECT_EQ(bus.count(Kind::Native), 1u);
    // R2 was 3 after the branch pair, and add #4 makes the stored value 7.
    EXPECT_EQ(bus.read(kStore, 4), 7u);
    run(c, bus, 1);
    EXPECT_EQ(bus.calls[bus.calls.size() - 2], (FakeBus::Call{Kind::Native, kIdle, 0, 0}));
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Verify, kIdle, 4, 0xAFFE0009}));
}

TEST_F(Dispatch, IdleLoopRunsUntilBudgetOrStopFlag) {
    c.pc = kIdle;
    // The loop is a bra to itself with a nop in the slot. It stays in its page, so 1000 passes
    // need a single native request.
    run(c, bus, 1000);
    EXPECT_EQ(c.retired, 1000u);
    EXPECT_EQ(c.pc, kIdle);
    EXPECT_EQ(bus.count(Kind::Native), 1u);
    c.stopFlag = 1;
    run(c, bus, 10);
    EXPECT_EQ(c.retired, 1000u);
    // A flag set before the run leaves the new budget unspent.
    EXPECT_EQ(c.budget, 10u);
}

TEST_F(Dispatch, StopPcOnAnInPageTargetStopsBeforeItsGuard) {
    // The mov falls through to this address, so the run stops there before the first dt, with just
    // the mov guarded.
    c.stopPc = kCount + 2; // the dt that bf branches back to
    run(c, bus, 100);
    EXPECT_EQ(c.pc, kCount + 2);
    EXPECT_EQ(c.retired, 1u);
    EXPECT_EQ(bus.count(Kind::Verify), 1u);
    run(c, bus, 100);
    EXPECT_EQ(c.retired, 1u) << "a pc at stopPc runs nothing";
}

TEST_F(Dispatch, PcZeroWithStopPcZeroRunsNothing) {
    // The stop address is still zero, so the two match and the run returns instead of reporting an
    // untranslated page.
    c.pc = 0;
    run(c, bus, 5);
    EXPECT_EQ(c.retired, 0u);
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(Dispatch, WriteThatSetsStopFlagLetsTheUnitFinish) {
    // The fake bus raises the stop flag in this context when the program stores to kStore.
    bus.stopAddress = kStore;
    bus.stopContext = &c;
    run(c, bus, 100);
    EXPECT_EQ(c.pc, kCount + 0x12) << "mov.l completed and moved pc";
    // Seven units for the loop, then add, branch pair, add and the store: 7 + 4 = 11.
    EXPECT_EQ(c.retired, 11u);
    EXPECT_EQ(c.stopFlag, 1);
}

TEST_F(Dispatch, GuardFailureChargesNothing) {
    bus.write(kCount, 2, 0xE104); // the image changed under the translation
    // The write above is itself logged, so the log is emptied.
    bus.calls.clear();
    EXPECT_EQ(errorOf(5), "fake bus: source mismatch");
    EXPECT_EQ(c.retired, 0u);
    EXPECT_EQ(c.budget, 5u);
    EXPECT_EQ(c.pc, kCount);
    EXPECT_EQ(c.reg(1), 0u);
}

TEST_F(Dispatch, FailingBusAccessKeepsTheCharge) {
    c.reg(3, 0x0600F000u); // outside the fake RAM
    EXPECT_EQ(errorOf<std::out_of_range>(100), "fake bus: no memory at 100724736");
    // The store is the eleventh unit and was charged before its bus access failed.
    EXPECT_EQ(c.retired, 11u);
    EXPECT_EQ(c.pc, kCount + 0x10) << "pc still holds the failing unit";
}

TEST_F(Dispatch, MissingPageEntryAndSiteMessages) {
    // This address is inside the fake RAM, but no translated page covers it.
    c.pc = 0x06004600u;
    EXPECT_EQ(errorOf(5), "Untranslated native page: 100681216");
    EXPECT_EQ(c.retired, 0u);
    c.pc = 0x100;
    EXPECT_EQ(errorOf(5), "Untranslated native page: 256");

    c.pc = kCount + 0x16; // the 0xffff word
    EXPECT_EQ(errorOf(5), "Untranslated native entry: 100679702");
    c.pc = kCount + 1;
    EXPECT_EQ(errorOf(5), "Untranslated native entry: 100679681") << "odd pc";
    EXPECT_EQ(c.retired, 0u);

    // Unlike a missing entry, a site the translator could not express is a real unit: its guard
    // runs and it is charged before it throws.
    c.pc = kSleep;
    EXPECT_EQ(errorOf(5), "Untranslated source operation at 0x6004200: CALLOTHER");
    EXPECT_EQ(c.retired, 1u) << "a site is guarded and charged";
    EXPECT_EQ(c.pc, kSleep);
    c.pc = kBadPair;
    EXPECT_EQ(errorOf(5), "Untranslated source operation at 0x6004202: UNIMPLEMENTED");
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Verify, kBadPair, 4, 0xA000FFFF}));
    EXPECT_EQ(c.retired, 2u);
}

TEST_F(Dispatch, PairStraddlingThePageEnd) {
    // The bra is the last word of its page and the slot the first word of the next. The guard
    // still reads both as one, and the displacement of 0 leads to the address after the slot.
    c.pc = kStraddle;
    run(c, bus, 1);
    EXPECT_EQ(c.reg(5), 1u);
    EXPECT_EQ(c.pc, kStraddle + 4);
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Verify, kStraddle, 4, 0xA0007501}));
    c.pc = kStraddle + 2; // the slot is an entry of the next page, run alone
    // Entered directly, the slot adds 1 again and the next unit adds 2, taking R5 from 1 to 4.
    run(c, bus, 2);
    EXPECT_EQ(c.reg(5), 4u);
    EXPECT_EQ(c.pc, kStraddle + 6);
}

TEST_F(Dispatch, NativeFunctionTakesOverADispatch) {
    int asked = 0;
    // A native function that accepts must move pc and settle budget and retired count itself, as
    // this one does for one unit.
    bus.nativeFunction = [&](Context& context) {
        ++asked;
        if (context.pc != kIdle) {
            return false;
        }
        context.pc = kCount;
        context.budget -= 1;
        context.retired += 1;
        return true;
    };
    c.pc = kIdle;
    run(c, bus, 2);
    // The dispatcher asks again at the new pc; that request is declined and the translated mov
    // uses the second unit.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(c.pc, kCount + 2);
    EXPECT_EQ(c.retired, 2u);
}

TEST(SoundDispatch, OutsideTheSoundPagesNeverAsksForNativeCode) {
    aot_sound::Context c{};
    FakeBus bus(0, 0x10000);
    c.pc = 0x6000;
    try {
        aot_sound::run(c, bus, 5);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Untranslated native sound page: 24576");
    }
    EXPECT_TRUE(bus.calls.empty());
    c.stopPc = 0x6000;
    aot_sound::run(c, bus, 5);
    EXPECT_EQ(c.budget, 5u) << "stopPc is tested before the page lookup";
}

} // namespace
} // namespace velmora::aot
