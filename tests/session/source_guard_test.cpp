/*
 * Tests the check that translated code makes before it runs: that guest memory still holds the
 * instructions it was translated from. Calls to verifySource cover accepted addresses, refusals
 * and the observer hook, and a short run of translated entry code shows the guards working in
 * place. The last tests cover the native replacement for one case of the angle routine, which
 * relies on the same guard and on a signature of the routine's code. The fixture installs an
 * observer that records each reported unit; some tests replace or remove it.
 */
#include "aot/dispatch.hpp"
#include "boot/profile_constants.hpp"
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/session_test_access.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;

constexpr std::uint32_t kAngleRoutine = 0x060583E0;

class SourceGuard : public ::testing::Test {
protected:
    SourceGuard() : session(test::makeBoardSession(clock)) {
        // Set in the constructor body, when all members exist; the callback captures this and
        // appends to observed.
        session->programCounterHook = [this](bool slave, std::uint32_t pc) {
            observed.push_back({slave, pc});
        };
    }

    // Must stay above session: members are initialised in declaration order, and the session is
    // built from this clock.
    test::ManualClock clock;
    std::unique_ptr<NativeSession> session;
    std::vector<std::pair<bool, std::uint32_t>> observed;
};

// Every case runs with the observer and without it, as the two take different paths.
TEST_F(SourceGuard, VerifiedStorageAndItsAliases) {
    // Gives the end of work RAM known contents, so guards on its last bytes have something to
    // match.
    session->write(0x060FFFFC, 4, 0x12345678);
    struct Case {
        std::uint32_t address, opcode, width;
    };
    const Case passing[] = {
        {0x20000200, 0xE001, 2},     // cache-through boot ROM, offset 0x200
        {0x00000200, 0xE0017002, 4}, // a pair-wide guard
        {0x0007FFFE, 0xE07F, 2},     // last boot-ROM word
        {0x26004108, 0x7001, 2},     // cache-through work RAM
        {0x06104108, 0x7001, 2},     // mirror
        {0x0600410C, 0xAFFC0009, 4}, // bra/nop pair
        {0x0600410F, 0x09, 1},       {0x0600410C, 0xAFFC00, 3},
        {0x060FFFFE, 0x5678, 2},     {0x070FFFFC, 0x12345678, 4}, // the last words of work RAM
    };
    // The observed pass has to come first, because the second one removes the hook and the test
    // does not put it back.
    for (const bool watched : {true, false}) {
        if (!watched) {
            session->programCounterHook = nullptr;
        }
        for (const Case& c : passing) {
            EXPECT_NO_THROW(session->verifySource(c.address, c.opcode, c.width))
                << std::hex << c.address << (watched ? " observed" : "");
        }
    }
    // One entry for each case, all from the first pass.
    ASSERT_EQ(observed.size(), std::size(passing));
    EXPECT_EQ(observed[0], (std::pair<bool, std::uint32_t>{false, 0x20000200})) << "as passed";
}

TEST_F(SourceGuard, Refusals) {
    const std::string outside = "Native source guard outside verified code storage at 0x";
    struct Case {
        std::uint32_t address, opcode, width;
        std::string message;
    };
    // Messages print the two values in decimal and the address in hex as it was passed. 0xAFFE0009
    // is 2952658953 and the stored 0xAFFC0009 is 2952527881. An expected value wider than the
    // guard is not cut down: 0x1E001 fails against 0xE001 although the low 16 bits agree.
    const Case cases[] = {
        {0x0007FFFE, 0xE07F0000, 4, outside + "7fffe"},
        {0x060FFFFE, 0, 4, outside + "60ffffe"},
        {0x00200000, 0, 2, outside + "200000"},
        {0x00200000, 0, 1, outside + "200000"},
        {0x02000000, 0x4341, 2, outside + "2000000"},
        {0x46004108, 0x7001, 2, outside + "46004108"}, // no fold from 0x40000000 on
        {0x40000200, 0xE001, 2, outside + "40000200"},
        {0xFFFFFE10, 0, 2, outside + "fffffe10"},
        {0xFFFFFFFE, 0, 4, outside + "fffffffe"}, // the end would wrap to 2 in 32 bits
        {0x0600410C, 0xAFFE0009, 4,
         "Native block source changed; expected=2952658953 actual=2952527881; retranslation "
         "required at 0x600410c"},
        {0x26004108, 0x7002, 2,
         "Native block source changed; expected=28674 actual=28673; retranslation required at "
         "0x26004108"},
        {0x20000200, 0x1E001, 2,
         "Native block source changed; expected=122881 actual=57345; retranslation required at "
         "0x20000200"},
        {0x06004108, 0x7001, 0, "Invalid native source guard width"},
        {0x06004108, 0x7001, 5, "Invalid native source guard width"},
    };
    for (const bool watched : {true, false}) {
        if (!watched) {
            session->programCounterHook = nullptr;
        }
        for (const Case& c : cases) {
            EXPECT_EQ(errorOf([&] { session->verifySource(c.address, c.opcode, c.width); }),
                      c.message)
                << (watched ? "observed" : "");
        }
    }
    // Even guards with an invalid width or address reach the observer before they are refused.
    EXPECT_EQ(observed.size(), std::size(cases)) << "the observer sees every guard first";
}

// A watching observer is called for the units at its addresses alone (as the page passes them),
// on both the quick and the full path and before a failing check; a plain callable assigned
// after it sees every unit again.
TEST_F(SourceGuard, AWatchingObserverSeesOnlyTheUnitsItWatches) {
    std::vector<std::pair<bool, std::uint32_t>> seen;
    session->programCounterHook =
        watching({0x06004108u, 0x0600410Cu, 0x0007FFFEu}, [&seen](bool slave, std::uint32_t pc) {
            seen.push_back({slave, pc});
        });
    // The flag reported to the observer comes from this state, so true is expected in each entry
    // below.
    Access::currentIsSlave(*session) = true;
    struct Case {
        std::uint32_t address, opcode, width;
    };
    const Case passing[] = {
        {0x06004108, 0x7001, 2},   {0x0600410A, 0x2F02, 2}, {0x0600410C, 0xAFFC0009, 4},
        {0x26004108, 0x7001, 2},   {0x0600410F, 0x09, 1},   {0x0007FFFE, 0xE07F, 2},
        {0x0600410C, 0xAFFC00, 3},
    };
    // 0x26004108 names the same storage as the watched 0x06004108 but is not reported, because
    // watched addresses are compared as passed. 0x0600410C is reported twice, once for each width.
    for (const Case& c : passing) {
        session->verifySource(c.address, c.opcode, c.width);
    }
    // Both guards fail, but only the first address is watched, so just one further entry is
    // recorded.
    EXPECT_THROW(session->verifySource(0x06004108, 0x7002, 2), std::runtime_error);
    EXPECT_THROW(session->verifySource(0x0600410A, 0x7002, 2), std::runtime_error);
    using Unit = std::pair<bool, std::uint32_t>;
    EXPECT_EQ(seen, (std::vector<Unit>{{true, 0x06004108},
                                       {true, 0x0600410C},
                                       {true, 0x0007FFFE},
                                       {true, 0x0600410C},
                                       {true, 0x06004108}}));

    session->programCounterHook = [&seen](bool slave, std::uint32_t pc) {
        seen.push_back({slave, pc});
    };
    session->verifySource(0x0600410A, 0x2F02, 2);
    EXPECT_EQ(seen.back(), (Unit{true, 0x0600410A})) << "a plain callable sees every unit";
    EXPECT_TRUE(observed.empty()) << "each assignment replaces the observer";
}

TEST_F(SourceGuard, OverwrittenCodeFailsAtItsNextExecution) {
    session->verifySource(0x06004108, 0x7001, 2);
    // Written through the cache-through alias, which reaches the same RAM. The earlier success
    // must not be remembered: the guard has to read the current bytes on each execution.
    session->write(0x26004108, 2, 0x7002);
    EXPECT_EQ(errorOf([&] { session->verifySource(0x06004108, 0x7001, 2); }),
              "Native block source changed; expected=28673 actual=28674; retranslation required "
              "at 0x6004108");
}

TEST_F(SourceGuard, TranslatedEntryCodeRunsAgainstTheSession) {
    aot::Context& master = session->masterContext;
    aot::run(master, *session, 7); // (add, mov.l, bra/nop) twice, then add
    EXPECT_EQ(master.retired, 7u);
    // Each round is three units, with the bra/nop pair counted as one. Seven units make two rounds
    // and one more add, so R0 is 3, the last stored value is 2 and the PC is at the mov.l.
    EXPECT_EQ(master.pc, 0x0600410Au);
    EXPECT_EQ(master.reg(0), 3u);
    EXPECT_EQ(session->read(0x060FFF00, 4), 2u) << "stored through the stack pointer";
    EXPECT_EQ(observed.size(), 7u);
}

TEST_F(SourceGuard, ZeroVectorAngleIsComputedNatively) {
    aot::Context context{};
    // The cache-through alias of the routine is accepted as well; the observer below still
    // receives the plain address.
    context.pc = 0x260583E0;
    context.budget = 5;
    context.retired = 10;
    context.special(aot::kOffsetSr, 0x000000F2);
    context.special(aot::kOffsetPr, 0x06004108);
    // A marker in a register the replacement must not write.
    context.reg(6, 0x66);
    ASSERT_TRUE(session->runNativeFunction(context));
    const std::uint32_t expected[] = {0, 0xFFFFFFFE, 0x06058494, 0xFFFFFF00, 0x4000, 0x8000, 0x66};
    for (unsigned r = 0; r < std::size(expected); ++r) {
        EXPECT_EQ(context.reg(r), expected[r]) << "R" << r;
    }
    EXPECT_EQ(context.special(aot::kOffsetSr), 0xF3u) << "T set, other bits kept";
    // The replacement also performs the routine's return, continuing at the address in PR.
    EXPECT_EQ(context.pc, 0x06004108u);
    EXPECT_EQ(context.special(aot::kOffsetPc), 0u) << "the ABI copy is not written";
    EXPECT_EQ(context.budget, 4u);
    // The whole routine counts as a single unit: the budget goes from 5 to 4 and the retired count
    // from 10 to 11.
    EXPECT_EQ(context.retired, 11u);
    EXPECT_EQ(session->zeroVectorAngleFixes, 1u);
    EXPECT_EQ(observed, (std::vector<std::pair<bool, std::uint32_t>>{{false, kAngleRoutine}}));
}

TEST_F(SourceGuard, AngleRoutineWithANonZeroVectorOrElsewhereRunsTranslated) {
    // The right address with a non-zero R5, an address 2 bytes into the routine, and one
    // elsewhere. The last two keep R5 at 0, so the address alone must rule them out.
    for (const auto& [pc, r5] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {kAngleRoutine, 1}, {0x060583E2, 0}, {0x00000200, 0}}) {
        aot::Context context{};
        context.pc = pc;
        context.reg(5, r5);
        context.budget = 3;
        // False leaves the context untouched, so a caller can go on with the translated routine.
        EXPECT_FALSE(session->fixZeroVectorAngle(context));
        EXPECT_EQ(context.pc, pc);
        EXPECT_EQ(context.budget, 3u);
        EXPECT_EQ(context.reg(5), r5);
    }
    EXPECT_TRUE(observed.empty()) << "no guard, no observer call";
    EXPECT_EQ(session->zeroVectorAngleFixes, 0u);
}

TEST_F(SourceGuard, AngleRoutineWithChangedCodeIsRefusedBeforeAnyChange) {
    aot::Context context{};
    context.pc = kAngleRoutine;
    context.budget = 1;
    const std::uint32_t last = 0x06058490;
    // Flips the lowest bit of the last signature word, which leaves the routine's first
    // instructions intact, so the guard passes and the signature comparison has to catch it.
    session->write(last, 4, profile::kAngleRoutineSignature.back() ^ 1);
    EXPECT_EQ(errorOf([&] { session->fixZeroVectorAngle(context); }),
              "Zero-vector angle fix source signature differs");
    // A completed replacement would have put 0x4000 here, so 0 shows that the check comes before
    // any register is written.
    EXPECT_EQ(context.reg(4), 0u);
    EXPECT_EQ(context.budget, 1u);

    // The last word is still altered, yet the guard's message is expected, so the guard runs
    // before the signature comparison. The new opcode replaces the upper half of the first four
    // bytes: 0x24488B01 (608733953) becomes 0x00098B01 (625409).
    session->write(kAngleRoutine, 2, 0x0009);
    EXPECT_EQ(errorOf([&] { session->fixZeroVectorAngle(context); }),
              "Native block source changed; expected=608733953 actual=625409; retranslation "
              "required at 0x60583e0");
    EXPECT_EQ(session->zeroVectorAngleFixes, 0u);
}

} // namespace
} // namespace velmora
