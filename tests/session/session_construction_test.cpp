/*
 * Checks the state a NativeSession has as soon as it is constructed, and how its guest time
 * relates to host time. Most tests build the board session on a ManualClock, which stands still
 * until a test advances it, so times compare exactly, and they look inside through the test access
 * class. The image checks and the default-clock test call the constructor directly. No guest code
 * runs here, so the RAM and register contents come from construction alone.
 */
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::ManualClock;

TEST(SessionConstruction, MasterStartsAtTheGameEntryWithSlaveAndSoundHeld) {
    ManualClock clock;
    auto session = test::makeBoardSession(clock);
    const aot::Context& master = session->masterContext;
    EXPECT_EQ(master.pc, 0x06004108u);
    EXPECT_EQ(master.special(aot::kOffsetSr), 0xF0u);
    EXPECT_EQ(master.special(aot::kOffsetVbr), 0x06000000u);
    EXPECT_EQ(master.special(aot::kOffsetGbr), 0x060FFC00u);
    EXPECT_EQ(master.reg(15), 0x060FFF00u) << "the stack word at 0x06064e7c";
    for (unsigned r = 0; r < 15; ++r) {
        EXPECT_EQ(master.reg(r), 0u) << r;
    }
    EXPECT_EQ(master.special(aot::kOffsetPr), 0u);
    EXPECT_EQ(master.stopPc, 0u);
    EXPECT_EQ(master.retired, 0u);

    EXPECT_EQ(Access::turn(*session), 0u);
    EXPECT_EQ(Access::quantum(*session), 64u);
    EXPECT_EQ(Access::platform(*session).slaveHeld, 1);
    EXPECT_TRUE(Access::soundCpuHeld(*session));
    EXPECT_EQ(session->slaveContext.pc, 0u);
    EXPECT_EQ(session->soundContext.stopPc, 0xFFFFFFFFu);
    EXPECT_EQ(session->zeroVectorAngleFixes, 0u);
}

TEST(SessionConstruction, ImagesAndTheResetSequenceHaveFilledWorkRam) {
    ManualClock clock;
    auto session = test::makeBoardSession(clock);
    const WorkRam& ram = Access::workRam(*session);
    // The resident image ends at 0x06003FFF and the game program begins at 0x06004000, so these
    // two words lie on either side of the join and expose a copy of the wrong length.
    EXPECT_EQ(ram.read32(0x06003FFC), 0x5245534Eu) << "resident firmware";
    EXPECT_EQ(ram.read32(0x06004000), 0x45505230u) << "game program";
    EXPECT_EQ(ram.read32(0x060764CC), 0x4B454550u) << "kept below the cleared area";
    EXPECT_EQ(ram.read32(0x060764D0), 0u) << "cleared by the reset";
    EXPECT_EQ(ram.read32(0x06000348), 0x0000FFFEu);
    EXPECT_EQ(ram.read8(0x0600065B), 0x11);
    EXPECT_EQ(ram.read8(0x06000827), 0x01);
    // Both slots hold their own address plus 0x280: 0x06000A80 gives 0x06000D00 and 0x06000AFC
    // gives 0x06000D7C. Checking two slots 0x7C apart catches a fill that stops early.
    EXPECT_EQ(ram.read32(0x06000A80), 0x06000D00u);
    EXPECT_EQ(ram.read32(0x06000AFC), 0x06000D7Cu);
    EXPECT_EQ(ram.read32(0x06000A00), 0x06000C34u);
    EXPECT_EQ(ram.read32(0x06000100), 0x1234ABCDu);
    EXPECT_EQ(ram.read32(0x0600041C), 0x88888888u) << "first copy descriptor";
    EXPECT_EQ(ram.read32(0x0600048C), 0x44444444u) << "second copy descriptor";

    const NativePlatform& platform = Access::platform(*session);
    // The platform state has to agree with work RAM: this mask equals the word at 0x06000348, and
    // port 2 below equals the byte at 0x0600065B.
    EXPECT_EQ(platform.interruptMask, 0x0000FFFEu);
    EXPECT_EQ(platform.scuRegisters[0x54 / 4], 7u);
    EXPECT_EQ(platform.systemPort2, 0x11);
    EXPECT_EQ(platform.reserved16, 12);
    // Entry 0 has taken the reset sequence's writes, while entry 1 is still empty.
    EXPECT_EQ(Access::codePolicy(*session)[0].writes.size(), 280u);
    EXPECT_EQ(Access::codePolicy(*session)[0].ccr, 1);
    EXPECT_TRUE(Access::codePolicy(*session)[1].writes.empty());
    EXPECT_EQ(Access::onChip(*session)[0].image[0x10], 0x81);
    EXPECT_EQ(Access::onChip(*session)[1].image[0x10], 0x00);
}

TEST(SessionConstruction, LegacyResidentLoadsItsFirstSixteenKilobytes) {
    ManualClock clock;
    auto session = test::makeBoardSession(clock, test::kLegacyResident);
    const WorkRam& ram = Access::workRam(*session);
    EXPECT_EQ(ram.read32(0x06003FFC), 0x5245534Eu);
    // The first 0x4000 bytes of the image end just below 0x06004000; copying more of it would
    // cover the game program.
    EXPECT_EQ(ram.read32(0x06004000), 0x45505230u) << "not the legacy profile's padding";
}

TEST(SessionConstruction, ChecksRunInImageOrderAndTheFirstFailureWins) {
    ManualClock clock;
    const char* missing = "session-missing.bin";
    struct Case {
        const char *eprom, *bios, *cartridge, *resident;
        const char* message;
    };
    // The members follow the constructor's argument order, but the checks go BIOS, cartridge,
    // EPROM, resident. Each of the first four rows makes one more image valid, which moves the
    // failure to the next check. The last two rows tell the EPROM's size check from its hash: the
    // BIOS image has the wrong size, while the legacy resident gets past that and fails on SHA-1.
    const Case cases[] = {
        {missing, missing, missing, missing, "Expected unmodified 512 KiB jp1 BIOS"},
        {missing, test::kBios, missing, missing, "Expected verified 48 MiB mapped cartridge"},
        {missing, test::kBios, test::kCartridge, missing,
         "Expected the unmodified 1 MiB game EPROM"},
        {test::kEprom, test::kBios, test::kCartridge, test::kBios,
         "Expected 16 KiB resident firmware or verified legacy profile"},
        {test::kBios, test::kBios, test::kCartridge, test::kResident,
         "Expected the unmodified 1 MiB game EPROM"},
        {test::kLegacyResident, test::kBios, test::kCartridge, test::kResident,
         "Game EPROM SHA-1 mismatch; refusing to run translated code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            NativeSession session(c.eprom, c.bios, c.cartridge, c.resident, clock.callable());
            ADD_FAILURE() << "constructed";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(SessionClocks, GuestTimeFollowsTheHostClockFromConstruction) {
    ManualClock clock;
    // Advanced before construction, so a guest clock that started at 0 would fail the checks
    // below.
    clock.advance(5000);
    auto session = test::makeBoardSession(clock);
    EXPECT_EQ(Access::startGuestTime(*session), 5000u);
    EXPECT_EQ(Access::frtEpoch(*session, 0), 5000u);
    EXPECT_EQ(Access::frtEpoch(*session, 1), 5000u);
    EXPECT_EQ(Access::guestTime(*session), 5000u) << "a clock that stands still freezes it";
    clock.advance(123);
    EXPECT_EQ(Access::guestTime(*session), 5123u);
}

TEST(SessionClocks, WorkScopeStopsGuestTimeAndCountsItsCostOnce) {
    ManualClock clock;
    auto session = test::makeBoardSession(clock);
    clock.advance(100);
    {
        NativeSession::HostWorkScope outer(*session, NativeSession::kFrameCompositionCost);
        clock.advance(40);
        {
            NativeSession::HostWorkScope inner(*session, NativeSession::kFrameCompositionCost);
            clock.advance(10);
            EXPECT_EQ(Access::guestTime(*session), 100u);
        }
        EXPECT_EQ(session->hostCost[0], 0u) << "counted at the outermost exit only";
        EXPECT_EQ(Access::guestTime(*session), 100u);
    }
    // 40 in the outer scope plus 10 in the inner make 50; adding the inner scope's cost separately
    // would give 60.
    EXPECT_EQ(session->hostCost[0], 50u);
    EXPECT_EQ(Access::excludedHostTime(*session), 50u);
    EXPECT_EQ(Access::guestTime(*session), 100u);
    clock.advance(7);
    EXPECT_EQ(Access::guestTime(*session), 107u);
}

TEST(SessionClocks, CostScopeCountsHostTimeAndLeavesGuestTimeRunning) {
    ManualClock clock;
    auto session = test::makeBoardSession(clock);
    {
        NativeSession::HostCostScope cost(*session, NativeSession::kScuDmaCost);
        clock.advance(30);
        EXPECT_EQ(Access::guestTime(*session), 30u);
    }
    {
        NativeSession::HostCostScope cost(*session, NativeSession::kVdp1DrawingCost);
        clock.advance(5);
    }
    // The cost constant passed to a scope selects the counter, so the two scopes must not mix
    // their 30 and 5.
    EXPECT_EQ(session->hostCost[2], 30u);
    EXPECT_EQ(session->hostCost[1], 5u);
    EXPECT_EQ(Access::guestTime(*session), 35u);
}

TEST(SessionClocks, EmptyHostClockUsesTheSteadyClockFromConstruction) {
    NativeSession session(test::kEprom, test::kBios, test::kCartridge, test::kResident);
    const std::uint64_t first = Access::guestTime(session);
    EXPECT_LT(first, 60'000'000'000u) << "starts near 0";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // 2 ms is 2,000,000 ns. sleep_for waits at least that long but may wait longer, so only a
    // lower bound holds.
    EXPECT_GE(Access::guestTime(session) - first, 2'000'000u);
}

} // namespace
} // namespace velmora
