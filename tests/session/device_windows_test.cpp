/*
 * Drives one emulated session through its bus reads and writes and checks that each device address
 * reaches the right model with the right CPU, width and address. Time comes from a manual clock,
 * so timers, busy periods and transfer costs have exact expected values. The session and the clock
 * live for the whole suite; the fixture resets interrupts, hooks and the running CPU around each
 * test, and the tests themselves undo other device state they change. Access opens internal state
 * where the bus cannot show it, and hooks record the stores and input reads as they happen.
 * Transfers are set up register by register, with the enabling write last because it can start
 * them.
 */
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/session_test_access.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The device windows of the memory map reaching their models, on a session built from the board
// images with a manual clock. The models' own rules are tested with the models.
namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;

// The manual clock counts nanoseconds.
constexpr std::uint64_t kSecond = 1'000'000'000;

// A set bit in the mask word holds back the source of that number; the status word collects held
// sources, and writing a zero bit there clears one.
constexpr std::uint32_t kIms = 0x05FE00A0;
constexpr std::uint32_t kIst = 0x05FE00A4;
// A word in work RAM, not a device register: 0 selects the 26 MHz clock for the timers and 1 the
// 28 MHz clock.
constexpr std::uint32_t kClockSelectWord = 0x06000324;

// These byte registers sit at odd addresses, two apart: output register n is at 0x00100021 + 2 *
// n, so number 31 is at 0x0010005F.
constexpr std::uint32_t kSmpcComreg = 0x0010001F;
constexpr std::uint32_t kSmpcOreg0 = 0x00100021;
constexpr std::uint32_t kSmpcOreg31 = 0x0010005F;
constexpr std::uint32_t kSmpcSr = 0x00100061;
constexpr std::uint32_t kSmpcSf = 0x00100063;

// SCU DMA channel registers by channel and offset; DxMD factor 7 starts at the DxEN write.
constexpr std::uint32_t scuChannel(std::uint32_t channel, std::uint32_t offset) {
    // Channels are 0x20 bytes apart, so the count register of channel 1 is 0x05FE0000 + 0x20 +
    // 0x08 = 0x05FE0028.
    return 0x05FE0000 + 0x20 * channel + offset;
}
constexpr std::uint32_t kDxR = 0x00;
constexpr std::uint32_t kDxW = 0x04;
constexpr std::uint32_t kDxC = 0x08;
constexpr std::uint32_t kDxAd = 0x0C;
constexpr std::uint32_t kDxEn = 0x10;
constexpr std::uint32_t kDxMd = 0x14;
// Bit 8 alone arms a channel to wait for its start factor. Bit 0 in addition starts it at once
// when the factor is 7.
constexpr std::uint32_t kEnable = 0x100;
constexpr std::uint32_t kEnableAndGo = 0x101;
constexpr std::uint32_t kImmediate = 7;
// Bit 8 makes the source address advance, and the low bits choose the write step: 1 gives 2 bytes,
// 2 gives 4.
constexpr std::uint32_t kSourceAddsAndStepTwo = 0x101;

// CPU DMA: SM = DM = 1 (increment), TS = 2 (longwords), AR, DE.
constexpr std::uint32_t kLongwordCopy = 1u << 14 | 1u << 12 | 2u << 10 | 1u << 9 | 1u;

// One session for the suite: building it digests 48 MiB. Every test starts with all SCU
// sources unmasked and none pending, and uses memory of its own.
class DeviceWindows : public ::testing::Test {
protected:
    // The suite owns the session through a raw pointer, deleted after the last test. Its clock
    // runs on from test to test, so expectations must rest on elapsed time, not on absolute time.
    static void SetUpTestSuite() { session = test::makeBoardSession(clock).release(); }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    void SetUp() override {
        // Unmasking comes before the clean-up, and the posted set is emptied last, so it is empty
        // at the start of the test whatever the two writes did.
        session->write(kIms, 4, 0);
        session->write(kIst, 4, 0);
        Access::postedInterrupts(*session) = 0;
    }
    void TearDown() override {
        // Hooks can hold references to a test's local variables. One left behind by an early exit
        // would be called by the next test after those variables are gone.
        session->storeHook = nullptr;
        session->inputReadHook = nullptr;
        Access::currentIsSlave(*session) = false;
    }

    // The choice stays in force for all later accesses until it is changed or TearDown puts the
    // master back.
    static void as(bool slave) { Access::currentIsSlave(*session) = slave; }
    static std::uint32_t posted() { return Access::postedInterrupts(*session); }
    // Byte i is seed + 3 * i modulo 256, a sequence that repeats after 256 bytes, so data copied
    // to a slightly shifted place does not match.
    static void fill(std::uint32_t address, std::uint32_t bytes, std::uint8_t seed) {
        for (std::uint32_t i = 0; i < bytes; ++i) {
            session->write(address + i, 1, static_cast<std::uint8_t>(seed + 3 * i));
        }
    }
    // The assertion leaves this helper at the first wrong byte, which avoids a flood of messages;
    // the calling test continues.
    static void expectSameBytes(std::uint32_t from, std::uint32_t to, std::uint32_t bytes) {
        for (std::uint32_t i = 0; i < bytes; ++i) {
            ASSERT_EQ(session->read(to + i, 1), session->read(from + i, 1)) << std::hex << to + i;
        }
    }

    inline static test::ManualClock clock;
    inline static NativeSession* session = nullptr;
};

// A sequence of bus accesses; a read expects its value.
struct Step {
    // `width` is in bytes, and `value` is either what to write or what the read must return.
    // `what` reaches the log for failed reads; on writes it just explains the row.
    bool slave;
    bool write;
    std::uint32_t address;
    std::uint32_t width;
    std::uint64_t value;
    const char* what;
};
constexpr bool kRead = false;
constexpr bool kWrite = true;
constexpr bool kMaster = false;
constexpr bool kSlave = true;

// Selects the CPU anew for every step, so a table can interleave the two CPUs freely, and ends
// with the master running.
void run(NativeSession& session, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        Access::currentIsSlave(session) = step.slave;
        if (step.write) {
            session.write(step.address, step.width, step.value);
        } else {
            EXPECT_EQ(session.read(step.address, step.width), step.value)
                << std::hex << step.address << " width " << step.width << ": " << step.what;
        }
    }
    Access::currentIsSlave(session) = false;
}

// Master and slave steps alternate on purpose: if both shared one divider, the slave's divisor 2
// would spoil the master's 16 / 3 before its quotient is read.
TEST_F(DeviceWindows, OnChipAccessesReachTheRunningCpusBlock) {
    Access::resetSlaveOnChip(*session);
    // Nothing here resets the master's registers, so its expected DMAOR is taken from the platform
    // before the slave writes its own.
    const std::uint8_t masterDmaor = Access::platform(*session).dmaOperation;
    // The write to DVDNT starts the division, so DVSR has to be set first. -7 / 2 rounds toward
    // zero to -3, read as 0xFFFFFFFD, with remainder -1. Several registers do not return what was
    // written: TOCR takes 0xFF, keeps 0x13 and reads as 0xE0 | 0x13 = 0xF3.
    run(*session, {
                      {kMaster, kWrite, 0xFFFFFF00, 4, 3, "DVSR"},
                      {kMaster, kWrite, 0xFFFFFF04, 4, 0x10, "DVDNT: 16 / 3"},
                      {kSlave, kWrite, 0xFFFFFF00, 4, 2, "the slave's own DVSR"},
                      {kSlave, kWrite, 0xFFFFFF04, 4, 0xFFFFFFF9, "-7 / 2"},
                      {kMaster, kRead, 0xFFFFFF04, 4, 5, "quotient"},
                      {kMaster, kRead, 0xFFFFFF10, 4, 1, "remainder"},
                      {kSlave, kRead, 0xFFFFFF1C, 4, 0xFFFFFFFD, "quotient, mirror"},
                      {kSlave, kRead, 0xFFFFFF10, 4, 0xFFFFFFFF, "remainder -1"},
                      {kMaster, kWrite, 0xFFFFFFE4, 4, 0xA55A00FC, "BCR2 with its key"},
                      {kMaster, kRead, 0xFFFFFFE4, 4, 0xFC, "BCR2"},
                      {kSlave, kRead, 0xFFFFFFE4, 4, 0, "the slave's BCR2"},
                      {kSlave, kRead, 0xFFFFFFE0, 4, 0x8000, "the slave's BCR1 shows bit 15"},
                      {kMaster, kRead, 0xFFFFFE10, 1, 0x81, "TIER from the reset"},
                      {kSlave, kRead, 0xFFFFFE10, 1, 0, "the slave's TIER"},
                      {kSlave, kWrite, 0xFFFFFE60, 1, 0x5A, "IPRB"},
                      {kSlave, kRead, 0xFFFFFE60, 2, 0x5A00, "IPRB and VCRA by bytes"},
                      {kSlave, kWrite, 0xFFFFFE71, 1, 0xFF, "DRCR0 keeps two bits"},
                      {kSlave, kRead, 0xFFFFFE71, 1, 3, "DRCR0"},
                      {kSlave, kWrite, 0xFFFFFE92, 1, 0xFF, "CCR"},
                      {kSlave, kRead, 0xFFFFFE92, 1, 0xCF, "CCR"},
                      {kSlave, kWrite, 0xFFFFFE17, 1, 0xFF, "TOCR keeps 0x13"},
                      {kSlave, kRead, 0xFFFFFE17, 1, 0xF3, "TOCR"},
                      {kSlave, kWrite, 0xFFFFFE14, 2, 0xBEEF, "OCRB by bytes"},
                      {kSlave, kRead, 0xFFFFFE14, 2, 0xBEEF, "OCRB"},
                      {kSlave, kWrite, 0xFFFFFE12, 2, 0x1234, "FRC load"},
                      {kSlave, kRead, 0xFFFFFE12, 2, 0x1234, "FRC, no guest time passed"},
                      {kSlave, kRead, 0xFFFFFE10, 4, 0x00001234, "TIER, FTCSR, FRC"},
                      {kSlave, kWrite, 0xFFFFFF90, 4, 0x06001000, "SAR1"},
                      {kSlave, kRead, 0xFFFFFF90, 4, 0x06001000, "SAR1"},
                      {kSlave, kWrite, 0xFFFFFF98, 4, 0xFFFFFFFF, "TCR1 keeps 24 bits"},
                      {kSlave, kRead, 0xFFFFFF98, 4, 0xFFFFFF, "TCR1"},
                      {kSlave, kWrite, 0xFFFFFFB0, 4, 0x8, "the slave's DMAOR"},
                      {kSlave, kRead, 0xFFFFFFB0, 4, 0x8, "DMAOR"},
                      {kMaster, kRead, 0xFFFFFFB0, 4, masterDmaor, "the master's DMAOR"},
                  });
    // The model is inspected directly to show that the slave's values went to its own block and
    // not into the master's.
    EXPECT_EQ(Access::slaveDmaOperation(*session), 0x8);
    EXPECT_NE(Access::dmaChannels(*session, 0)[1].sar, 0x06001000u) << "the master's SAR1";
    // The policy keeps the byte as written, 0xFF, although the register read above gave 0xCF.
    EXPECT_EQ(Access::codePolicy(*session)[1].ccr, 0xFF);
    EXPECT_NE(Access::codePolicy(*session)[0].ccr, 0xFF);
    Access::resetSlaveOnChip(*session);
}

TEST_F(DeviceWindows, TimerFollowsGuestTimeAndTheClockSelectInWorkRam) {
    Access::resetSlaveOnChip(*session);
    as(kSlave);
    // Loading the counter with 0 makes the value read later depend on the elapsed second alone.
    session->write(0xFFFFFE12, 2, 0);
    clock.advance(kSecond);
    // One second at about 28.636 MHz / 8 is 3,579,545 counts. The 16-bit counter wraps 54 times,
    // 54 * 65536 = 3,538,944, and stands at 40,601 = 0x9E99.
    EXPECT_EQ(session->read(0xFFFFFE12, 2), 0x9E99u) << "28 MHz clock / 8";
    EXPECT_NE(session->read(0xFFFFFE11, 1) & 0x02, 0u) << "overflowed";

    WorkRam& ram = Access::workRam(*session);
    ram.write32(kClockSelectWord, 0);
    // The clock word and the prescaler change before the counter is loaded again, so no time at
    // the old rate enters the result. At about 26.847 MHz / 128 a second gives 209,738 counts,
    // three wraps and 13,130 = 0x334A.
    session->write(0xFFFFFE16, 1, 2); // TCR: clock / 128
    session->write(0xFFFFFE12, 2, 0);
    clock.advance(kSecond);
    EXPECT_EQ(session->read(0xFFFFFE12, 2), 0x334Au) << "26 MHz clock / 128";
    EXPECT_EQ(Access::counter(*session, 1) & 0xFFFF, 0x334Au);

    // The edge goes to CPU 1 alone: it sets the flag in bit 7 and copies the running count to the
    // capture register.
    Access::captureInput(*session, 1);
    EXPECT_NE(session->read(0xFFFFFE11, 1) & 0x80, 0u) << "ICF";
    EXPECT_EQ(session->read(0xFFFFFE18, 2), 0x334Au) << "FICR holds the count";
    as(kMaster);
    EXPECT_EQ(session->read(0xFFFFFE11, 1) & 0x80, 0u) << "the master saw no edge";
    // The shared session must get its 28 MHz setting back, because the SMPC test expects the
    // status byte that goes with it.
    ram.write32(kClockSelectWord, 1);
    Access::resetSlaveOnChip(*session);
}

// Puts a non-zero or invalid state into each part of the slave's block that is checked, then
// resets it, so a part the reset forgot would still show its old content.
TEST_F(DeviceWindows, SlaveOnChipResetClearsItsBlockAndRestartsItsTimer) {
    as(kSlave);
    session->write(0xFFFFFF00, 4, 0);
    session->write(0xFFFFFF04, 4, 1); // division by zero: the remainder becomes unreadable
    session->write(0xFFFFFF80, 4, 0x06002000);
    session->write(0xFFFFFFE8, 4, 0x1234);
    session->write(0xFFFFFE12, 2, 0x55);
    session->write(0xFFFFFE60, 1, 0x77);
    session->write(0x60000000, 4, 0);
    // Moves guest time past the moment of the FRC load, so the timer epoch can equal the current
    // time only if the reset set it again.
    clock.advance(1000);
    Access::resetSlaveOnChip(*session);

    EXPECT_TRUE(Access::divider(*session, 1).remainderValid);
    EXPECT_EQ(session->read(0xFFFFFF08, 4), 0u) << "DVCR";
    EXPECT_EQ(session->read(0xFFFFFF80, 4), 0u) << "SAR0";
    EXPECT_EQ(session->read(0xFFFFFFE8, 4), 0u) << "WCR";
    EXPECT_EQ(session->read(0xFFFFFE12, 2), 0u) << "FRC";
    EXPECT_EQ(session->read(0xFFFFFE60, 1), 0u) << "IPRB";
    EXPECT_EQ(Access::frt(*session, 1).epoch, Access::guestTime(*session));
    EXPECT_TRUE(Access::codePolicy(*session)[1].writes.empty());
    EXPECT_EQ(Access::codePolicy(*session)[1].purges, 0u);
}

TEST_F(DeviceWindows, CacheWindowsRecordForTheRunningCpu) {
    auto& policy = Access::codePolicy(*session);
    // The master's record may already hold entries from earlier tests, so its growth is compared.
    // The slave's starts empty and is checked as a whole.
    const std::size_t masterWrites = policy[0].writes.size();
    const std::uint64_t masterPurges = policy[0].purges;
    session->write(0x60000010, 4, 0);
    session->write(0x40001230, 4, 0); // associative purge
    as(kSlave);
    session->write(0x600003F0, 4, 0);
    as(kMaster);
    ASSERT_EQ(policy[0].writes.size(), masterWrites + 1);
    EXPECT_EQ(policy[0].writes.back(), (CacheWrite{0x60000010, 0, 4}));
    // Both master accesses count as purges, but the associative one adds no entry to the list of
    // writes: two purges, one write.
    EXPECT_EQ(policy[0].purges, masterPurges + 2);
    ASSERT_EQ(policy[1].writes.size(), 1u);
    EXPECT_EQ(policy[1].writes.back(), (CacheWrite{0x600003F0, 0, 4}));
    Access::resetSlaveOnChip(*session);
}

// A game that clears every cache line each frame: a minute of it leaves the record at most one
// clear of each line longer, while every clear still counts.
TEST_F(DeviceWindows, CachePurgeLoopKeepsTheRecordFlat) {
    NativeCodePolicy& policy = Access::codePolicy(*session)[0];
    const std::size_t writesBefore = policy.writes.size();
    const std::uint64_t purgesBefore = policy.purges;
    constexpr std::uint64_t kFrames = 3600;
    constexpr std::uint32_t kLines = 64;
    for (std::uint64_t frame = 0; frame < kFrames; ++frame) {
        for (std::uint32_t line = 0; line < kLines; ++line) {
            // Lines are 16 bytes apart, so the 64 clears end at 0x60000000 + 16 * 63 = 0x600003F0.
            session->write(0x60000000 + 16 * line, 4, 0);
        }
    }
    // The loop makes 3600 * 64 = 230,400 writes. A record that grew with each of them would break
    // this limit, while the purge count below must still include them all.
    EXPECT_LE(policy.writes.size(), writesBefore + kLines);
    EXPECT_EQ(policy.writes.back(), (CacheWrite{0x600003F0, 0, 4}));
    EXPECT_EQ(policy.purges, purgesBefore + kFrames * kLines);
}

// Walks one INTBACK with a status request, one without, and then the reset commands and port
// registers. Time moves by hand, so both sides of the 16,000 ns busy period are seen: SF is still
// 1 at 15,999 and 0 one nanosecond later.
TEST_F(DeviceWindows, SmpcRegistersAndIntbackThroughTheMap) {
    NativeSmpc& smpc = Access::smpc(*session);
    // The registers are on odd bytes, so the low byte of a 16-bit write at an even address lands
    // in the register.
    session->write(0x00100000, 2, 0x0001); // IREG0 and the even byte before it
    session->write(0x00100002, 2, 0x0000); // IREG1: no peripheral data
    EXPECT_EQ(smpc.ireg[0], 1);
    session->write(kSmpcComreg, 1, 0x10);
    EXPECT_EQ(session->read(kSmpcSf, 1), 1u);
    clock.advance(15'999);
    EXPECT_EQ(session->read(kSmpcSf, 1), 1u);
    clock.advance(1);
    // Nothing else completes the command when time moves on, so this read has to come before the
    // checks of the status and output registers.
    EXPECT_EQ(session->read(kSmpcSf, 1), 0u) << "reading SF completes the step";
    EXPECT_EQ(session->read(kSmpcSr, 1), 0x40u);
    EXPECT_EQ(session->read(kSmpcOreg31, 1), 0x10u);
    EXPECT_EQ(session->read(kSmpcOreg0 + 2, 1), 0x20u) << "century";
    EXPECT_EQ(session->read(kSmpcOreg0 + 2 * 9, 1), 1u);
    EXPECT_EQ(session->read(kSmpcOreg0 + 2 * 10, 1), 0x74u) << "the board runs at 28 MHz";
    EXPECT_EQ(session->read(kSmpcOreg0 + 1, 1), 0xFFu) << "even output byte";
    EXPECT_EQ(posted(), 1u << 7) << "system manager";

    // Without a status request the step ends quietly; the scheduler's poll finds it.
    Access::postedInterrupts(*session) = 0;
    session->write(0x00100000, 2, 0x0000);
    session->write(kSmpcComreg, 1, 0x10);
    clock.advance(8'000);
    // The 8,000 ns have passed, yet the command stays busy until something looks at it; the poll
    // then finishes it without posting an interrupt.
    EXPECT_EQ(smpc.intbackBusy, 1);
    Access::pollSmpc(*session);
    EXPECT_EQ(smpc.intbackBusy, 0);
    EXPECT_EQ(smpc.sf, 0);
    EXPECT_EQ(posted(), 0u);

    // The count is compared with its earlier value because the session is shared. Command 0x19
    // enables resets, 0x03 then holds the slave, and 0x1A disables resets again.
    const std::uint32_t commands = Access::platform(*session).systemCommands;
    session->write(kSmpcComreg, 1, 0x19);
    EXPECT_EQ(smpc.resetEnable, 1);
    session->write(kSmpcComreg, 1, 0x03);
    EXPECT_EQ(session->read(kSmpcOreg31, 1), 0x03u);
    EXPECT_EQ(Access::platform(*session).systemCommands, commands + 1);
    EXPECT_EQ(Access::platform(*session).slaveHeld, 1);
    session->write(kSmpcComreg, 1, 0x1A);
    EXPECT_EQ(smpc.resetEnable, 0);

    session->write(0x00100077, 1, 0xFF); // PDR2 with DDR2 0x18
    // 0xFF masked with the direction bits 0x18 leaves 0x18, and the latch has bit 7 set as well,
    // giving 0x98.
    EXPECT_EQ(smpc.pdr2Latch, 0x98);
    EXPECT_EQ(session->read(0x00100077, 1), 0xFFu);
    session->write(0x0010007D, 1, 0xFF);
    EXPECT_EQ(smpc.iosel, 3);
}

TEST_F(DeviceWindows, ArcadeContactsReadInvertedAndEveryByteIsReported) {
    NativeArcadeIo& io = Access::arcadeIo(*session);
    // Contact byte n answers at offset 2 * n + 1. Index 3 would fall on offset 7, which is the
    // output latch, so no row reads it as a contact. Closed contacts read as zero bits: 0x01
    // becomes 0xFE.
    io.contacts = {0x01, 0x80, 0x0F, 0x00, 0x10, 0x20, 0x40};
    std::vector<std::pair<std::uint32_t, std::uint8_t>> seen;
    session->inputReadHook = [&](std::uint32_t address, std::uint8_t value) {
        seen.emplace_back(address, value);
    };
    const std::pair<std::uint32_t, std::uint8_t> reads[] = {
        {0x00400001, 0xFE},                     // player 1
        {0x00400003, 0x7F},                     // player 2
        {0x00400005, 0xF0},                     // system
        {0x00400009, 0xEF},                     // player 3
        {0x0040000B, 0xDF},                     // player 4
        {0x0040000D, 0xBF},                     // the further contact byte
        {0x0040001B, 0x00}, {0x00400000, 0xFF}, // even bytes are not the chip's
        {0x00400021, 0xFE},                     // the block repeats every 32 bytes
    };
    for (const auto& [address, value] : reads) {
        // Emptied for each row, so the comparison also catches a read that is reported twice or
        // not at all.
        seen.clear();
        EXPECT_EQ(session->read(address, 1), value) << std::hex << address;
        EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{address, value}}));
    }
    seen.clear();
    EXPECT_EQ(session->read(0x20400000, 2), 0xFFFEu) << "cache-through, by bytes";
    // A 16-bit read is split into two byte reads, reported in address order and without the
    // cache-through bit 0x20000000.
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0x00400000, 0xFF},
                                                                         {0x00400001, 0xFE}}))
        << "folded addresses";

    session->write(0x00400006, 2, 0x125A); // the output latch takes the odd byte
    EXPECT_EQ(io.outputLatch, 0x5A);
    EXPECT_EQ(session->read(0x00400007, 1), 0x5Au);
    // From here the byte at offset 0x0D belongs to the analog counter, whose reading is refused;
    // writing 0 to the mode afterwards gives the contact byte back.
    session->write(0x0040001D, 1, 0x80); // mode: the analog counter
    seen.clear();
    EXPECT_EQ(errorOf<std::runtime_error>([] { session->read(0x0040000D, 1); }),
              "Analog arcade counter input pending");
    EXPECT_TRUE(seen.empty()) << "a refused read is not reported";
    session->write(0x0040001D, 1, 0);
    // Opens all contacts again for the tests that follow on the same session.
    io.contacts = {};
}

TEST_F(DeviceWindows, ScuRegistersAndPostingThroughTheMap) {
    // The rows with 0xFFFFFFFF show how many bits each register keeps: 27 for an address and 12
    // for the count of channel 1. The address-add register accepts its value but does not return
    // it.
    run(*session, {
                      {kMaster, kRead, 0x05FE0080, 4, 1, "PPAF"},
                      {kMaster, kWrite, kIms, 4, 0xFFFFFFFE, "IMS"},
                      {kMaster, kRead, kIms, 4, 0xFFFFFFFE, "IMS"},
                      {kMaster, kRead, 0x05FE00A2, 2, 0xFFFE, "low half of IMS"},
                      {kMaster, kRead, 0x25FE00A3, 1, 0xFE, "a byte, cache-through"},
                      {kMaster, kWrite, scuChannel(1, kDxR), 4, 0xFFFFFFFF, "D1R"},
                      {kMaster, kRead, scuChannel(1, kDxR), 4, 0x07FFFFFF, "masked"},
                      {kMaster, kWrite, scuChannel(1, kDxC), 4, 0xFFFFFFFF, "D1C"},
                      {kMaster, kRead, scuChannel(1, kDxC), 4, 0xFFF, "masked"},
                      {kMaster, kWrite, scuChannel(1, kDxAd), 4, 0x101, "D1AD"},
                      {kMaster, kRead, scuChannel(1, kDxAd), 4, 0, "reads as zero"},
                  });
    EXPECT_EQ(Access::platform(*session).interruptMask, 0xFFFFFFFEu);
    // The mask 0xFFFFFFFE has bit 0 clear and the rest set, so source 0 goes straight to the
    // posted set while source 1 is held back as bit 1 of IST, value 2.
    Access::postScu(*session, 0); // V-blank-IN, unmasked
    Access::postScu(*session, 1); // V-blank-OUT, masked
    EXPECT_EQ(posted(), 1u);
    EXPECT_EQ(session->read(kIst, 4), 2u) << "a masked source waits in IST";
    // A write keeps the bits that are one and clears the bits that are zero; this value has a
    // single zero, at bit 1.
    session->write(kIst, 4, 0xFFFFFFFD);
    EXPECT_EQ(session->read(kIst, 4), 0u);
    session->write(scuChannel(1, kDxAd), 4, 0);
}

TEST_F(DeviceWindows, ScuDmaMovesWorkRamToVdp2VramAndCountsItsHostTimeOnce) {
    constexpr std::uint32_t kSource = 0x06010000;
    constexpr std::uint32_t kTarget = 0x05E00100;
    constexpr std::uint32_t kBytes = 0x100;
    fill(kSource, kBytes, 0x11);
    session->write(scuChannel(0, kDxR), 4, kSource);
    session->write(scuChannel(0, kDxW), 4, 0x20000000 | kTarget); // the SCU keeps 27 bits
    session->write(scuChannel(0, kDxC), 4, kBytes);
    session->write(scuChannel(0, kDxAd), 4, kSourceAddsAndStepTwo);
    session->write(scuChannel(0, kDxMd), 4, kImmediate);

    // Host time passes with every store; all of it inside the transfer is its cost.
    std::uint32_t stores = 0;
    session->storeHook = [&](bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint64_t) {
        // Ten nanoseconds per store turn the number of stores inside the transfer into a
        // measurable cost.
        ++stores;
        clock.advance(10);
    };
    const std::uint64_t before = session->hostCost[NativeSession::kScuDmaCost];
    // This write both enables and starts the transfer, which is complete when the call returns.
    // That is why the hook can be removed on the next line.
    session->write(scuChannel(0, kDxEn), 4, kEnableAndGo);
    session->storeHook = nullptr;

    EXPECT_EQ(stores, 1 + kBytes / 2) << "the DxEN write, then one store per 16-bit unit";
    // The register write adds its 10 ns before the transfer begins, so it is left out: 128 units
    // at 10 ns make 1,280, although 129 stores were seen.
    EXPECT_EQ(session->hostCost[NativeSession::kScuDmaCost] - before, 10 * kBytes / 2);
    expectSameBytes(kSource, kTarget, kBytes);
    EXPECT_EQ(posted(), 1u << 11) << "level-0 DMA end";
    // Disarms the channel so that a start factor triggered by a later test does not run it again.
    session->write(scuChannel(0, kDxEn), 4, 0);
}

// Between plain memories a transfer is copied whole; an observer of stores keeps the walk of
// 16-bit units. Both give the same bytes and the same final registers, also where the walk's
// order shows (overlapping ranges) or a range runs past one copy of a memory.
TEST_F(DeviceWindows, ScuDmaCopiesAsTheUnitWalkDoes) {
    struct Case {
        const char* name;
        std::uint32_t source;
        std::uint32_t destination;
        std::uint32_t addressAdd;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"work RAM to VDP2 VRAM", 0x06030000, 0x05E04000, 0x101, 0x200},
        {"into work RAM, which steps by 2 anyway", 0x06030000, 0x06034000, 0x100, 0x100},
        {"cartridge to VDP1 VRAM", 0x02000100, 0x05C10000, 0x101, 0x80},
        {"a source starting on the second halfword", 0x06030002, 0x05E04000, 0x101, 6},
        {"an odd source", 0x06030001, 0x05A10000, 0x101, 0x40},
        {"overlapping, the destination ahead", 0x06030000, 0x06030002, 0x101, 0x40},
        {"past the end of VDP2 VRAM's first copy", 0x06030000, 0x05E7FFF0, 0x101, 0x40},
        {"a write step of 4", 0x06030000, 0x05E04000, 0x102, 0x40},
        {"a source that stays", 0x06030000, 0x05E04000, 0x001, 0x40},
    };
    // Does one transfer from a freshly filled state and returns everything to compare: both
    // address registers, the posted interrupts and the destination bytes.
    const auto run = [](const Case& c, bool observed) {
        if (c.source >= 0x05000000) { // the cartridge holds its own bytes
            fill(c.source & ~3u, c.count + 8, 0x21);
        }
        // Both areas are filled anew for each run, because an overlapping transfer changes its own
        // source. Where they overlap this second fill wins, equally in both runs.
        fill(c.destination & ~3u, c.count * 2 + 8, 0x7A);
        session->write(scuChannel(0, kDxR), 4, c.source);
        session->write(scuChannel(0, kDxW), 4, c.destination);
        session->write(scuChannel(0, kDxC), 4, c.count);
        session->write(scuChannel(0, kDxAd), 4, c.addressAdd);
        // With both update bits set the final addresses stay in the registers, so a block copy
        // that left them wrong would be noticed.
        session->write(scuChannel(0, kDxMd), 4, 0x10100 | kImmediate); // both addresses update
        if (observed) {
            // The hook does nothing; its mere presence makes the session take the walk by units.
            session->storeHook = [](bool, std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint64_t) {};
        }
        session->write(scuChannel(0, kDxEn), 4, kEnableAndGo);
        session->storeHook = nullptr;
        std::vector<std::uint64_t> state{session->read(scuChannel(0, kDxR), 4),
                                         session->read(scuChannel(0, kDxW), 4), posted()};
        // Twice the count is read because a write step of 4 spreads the data: 0x40 bytes are 32
        // units, which reach over 0x80 bytes. The 8 extra bytes show a write past the end.
        for (std::uint32_t i = 0; i < c.count * 2 + 8; ++i) {
            state.push_back(session->read((c.destination & ~3u) + i, 1));
        }
        session->write(scuChannel(0, kDxEn), 4, 0);
        // The end interrupt is cleared so that it cannot be taken for the one of the next run.
        Access::postedInterrupts(*session) = 0;
        return state;
    };
    for (const Case& c : cases) {
        // The first run has no observer and may copy in one block, the second walks; equal vectors
        // mean that a guest cannot tell them apart by memory, registers or interrupts.
        EXPECT_EQ(run(c, false), run(c, true)) << c.name;
    }
}

// A transfer that starts in plain memory and runs out of it is refused at the first unit outside,
// before anything moves: no block copy of the plain part goes ahead of the refusal.
TEST_F(DeviceWindows, ScuDmaRunningOutOfPlainMemoryMovesNothing) {
    struct Case {
        const char* name;
        std::uint32_t source;
        std::uint32_t destination;
        const char* message;
    };
    const Case cases[] = {
        {"the destination past VDP1 memory", 0x06040000, 0x05CBFFF0,
         "DMA destination/source device or range pending at 0x5cc0000"},
        {"the source past colour RAM into the VDP2 registers", 0x05F7FFF0, 0x05E05000,
         "DMA destination/source device or range pending at 0x5f80000"},
    };
    // Each case has 0x10 bytes left in plain memory, half of the transfer: 0x05CBFFF0 + 0x10 is
    // 0x05CC0000, the address in the message.
    constexpr std::uint32_t kBytes = 0x20;
    for (const Case& c : cases) {
        fill(c.source, 0x10, 0x33);
        fill(c.destination, 0x10, 0x7A);
        // The destination is read back and not assumed, so the later comparison rests on what
        // memory really held before the attempt.
        std::vector<std::uint64_t> before;
        for (std::uint32_t i = 0; i < 0x10; ++i) {
            before.push_back(session->read(c.destination + i, 1));
        }
        session->write(scuChannel(0, kDxR), 4, c.source);
        session->write(scuChannel(0, kDxW), 4, c.destination);
        session->write(scuChannel(0, kDxC), 4, kBytes);
        session->write(scuChannel(0, kDxAd), 4, kSourceAddsAndStepTwo);
        session->write(scuChannel(0, kDxMd), 4, 0x10100 | kImmediate); // both addresses update
        EXPECT_EQ(errorOf<std::runtime_error>(
                      [] { session->write(scuChannel(0, kDxEn), 4, kEnableAndGo); }),
                  c.message)
            << c.name;
        std::vector<std::uint64_t> after;
        for (std::uint32_t i = 0; i < 0x10; ++i) {
            after.push_back(session->read(c.destination + i, 1));
        }
        EXPECT_EQ(after, before) << c.name;
        // The update bits are on, so a transfer that had moved even one unit could show here as an
        // advanced address.
        EXPECT_EQ(session->read(scuChannel(0, kDxR), 4), c.source) << c.name;
        EXPECT_EQ(session->read(scuChannel(0, kDxW), 4), c.destination) << c.name;
        EXPECT_EQ(posted(), 0u) << "no end: " << c.name;
        // The refused write is followed by a disabling one, so the next case starts from an idle
        // channel.
        session->write(scuChannel(0, kDxEn), 4, 0);
    }
}

TEST_F(DeviceWindows, ScuDmaStartFactorRunsItsEnabledChannelsInChannelOrder) {
    constexpr std::uint32_t kSource = 0x06011000;
    fill(kSource, 4, 0x40);
    const std::uint32_t targets[] = {0x05E01000, 0x05E02000, 0x05E03000};
    // Channels 0 and 2 share factor 0 and channel 1 has another, so a single trigger must run the
    // outer two and skip the middle one.
    const std::uint32_t factors[] = {0, 1, 0};
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        session->write(scuChannel(channel, kDxR), 4, kSource);
        session->write(scuChannel(channel, kDxW), 4, targets[channel]);
        session->write(scuChannel(channel, kDxC), 4, 4);
        session->write(scuChannel(channel, kDxAd), 4, kSourceAddsAndStepTwo);
        session->write(scuChannel(channel, kDxMd), 4, factors[channel]);
        // Armed without the start bit: nothing moves until the factor occurs.
        session->write(scuChannel(channel, kDxEn), 4, kEnable);
    }
    std::vector<std::uint32_t> stored;
    session->storeHook = [&](bool, std::uint32_t, std::uint32_t address, std::uint32_t,
                             std::uint64_t) { stored.push_back(address); };
    Access::triggerScuDma(*session, 0);
    // Four bytes are two 16-bit stores per channel, and channel 0 finishes before channel 2
    // begins.
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{0x05E01000, 0x05E01002, 0x05E03000, 0x05E03002}));
    // The end of channel n is posted as bit 11 - n.
    EXPECT_EQ(posted(), 1u << 11 | 1u << 9) << "ends of channels 0 and 2";
    stored.clear();
    Access::triggerScuDma(*session, 0);
    EXPECT_EQ(stored.size(), 4u) << "EN stays set: the channels run at every occurrence";
    session->storeHook = nullptr;
    EXPECT_EQ(session->read(0x05E02000, 4), 0u) << "channel 1 waits for V-blank-OUT";
    expectSameBytes(kSource, targets[2], 4);

    // A source in the boot ROM is illegal: nothing moves and no end is posted.
    Access::postedInterrupts(*session) = 0;
    session->write(scuChannel(1, kDxR), 4, 0x00001000);
    session->write(scuChannel(1, kDxMd), 4, kImmediate);
    session->write(scuChannel(1, kDxEn), 4, kEnableAndGo);
    // Equality with bit 12 alone shows the illegal-transfer interrupt and rules out an end for
    // channel 1, which would be bit 10.
    EXPECT_EQ(posted(), 1u << 12);
    EXPECT_EQ(session->read(0x05E02000, 4), 0u);
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        session->write(scuChannel(channel, kDxEn), 4, 0);
    }
}

TEST_F(DeviceWindows, CpuDmaCopiesWorkRamToWorkRamThroughTheOnChipRegisters) {
    constexpr std::uint32_t kSource = 0x06012000;
    constexpr std::uint32_t kTarget = 0x06013000;
    fill(kSource, 16, 0x21);
    session->write(0xFFFFFF80, 4, kSource);              // SAR0
    session->write(0xFFFFFF84, 4, 0x20000000 | kTarget); // DAR0, cache-through
    // The count is in transfer units, so 4 longwords are the 16 bytes compared below.
    session->write(0xFFFFFF88, 4, 4);                    // TCR0: four longwords
    session->write(0xFFFFFF8C, 4, kLongwordCopy);        // CHCR0
    // The channel was enabled by the CHCR0 write, but it waits for this master enable; the copy is
    // finished when the write returns.
    session->write(0xFFFFFFB0, 4, 1);                    // DMAOR: DME starts it
    expectSameBytes(kSource, kTarget, 16);
    EXPECT_EQ(session->read(0xFFFFFF88, 4), 0u) << "TCR";
    // Completion sets bit 1 and leaves the rest of the control word as written.
    EXPECT_EQ(session->read(0xFFFFFF8C, 4), kLongwordCopy | 2u) << "TE";
    EXPECT_EQ(session->read(0xFFFFFF80, 4), kSource) << "SAR keeps its value";

    // The range check is the map's: a destination in the boot ROM moves nothing.
    session->write(0xFFFFFF90, 4, kSource);
    // DMAOR is still 1 from the first copy, so on channel 1 the control write itself starts the
    // transfer and raises the refusal.
    session->write(0xFFFFFF94, 4, 0x00001000);
    session->write(0xFFFFFF98, 4, 4);
    EXPECT_EQ(errorOf<std::runtime_error>([] { session->write(0xFFFFFF9C, 4, kLongwordCopy); }),
              "DMA destination/source device or range pending at 0x1000");
    EXPECT_EQ(session->read(0xFFFFFF98, 4), 4u) << "not run";
    // Both enables are cleared, since a channel left armed would start again at the next write of
    // 1 to DMAOR.
    session->write(0xFFFFFF9C, 4, 0);
    session->write(0xFFFFFFB0, 4, 0);
}

// Runs accesses that the models refuse and compares the exception text, which has to pass through
// the session's write unchanged. `outOfRange` selects the expected exception type; the rest are
// runtime errors.
TEST_F(DeviceWindows, DeviceRefusalsReachTheGuestThroughTheMap) {
    struct Case {
        const char* what;
        std::function<void()> access;
        std::string message;
        bool outOfRange = false;
    };
    // The address is appended to this text in hex as the guest used it: 25fe00a8 still carries the
    // cache-through bit.
    const std::string scu = "SCU operation outside translated reset pending at 0x";
    // A valid command first leaves 0x19 in the last output register, the value that must still be
    // there after the refused command 0x55.
    session->write(kSmpcComreg, 1, 0x19);
    const Case cases[] = {
        {"DIVU mirror write", [] { session->write(0xFFFFFF18, 4, 0); },
         "Read-only/unknown DIVU register write", true},
        {"FTCSR clear on compare", [] { session->write(0xFFFFFE11, 1, 1); },
         "FRC clear-on-compare event mode pending"},
        {"cache tag", [] { session->write(0x60000020, 4, 1); },
         "Non-reset cache-tag mutation needs a native coherency contract"},
        {"CPU DMA completion interrupt",
         [] {
             session->write(0xFFFFFFB0, 4, 1);
             // DMAOR is enabled beforehand, so this write would start the copy; bit 2 asks for a
             // completion interrupt and causes the refusal.
             session->write(0xFFFFFF8C, 4, kLongwordCopy | 4u);
         },
         "CPU DMA completion interrupt delivery pending"},
        {"SCU reserved word", [] { session->write(0x05FE0038, 4, 0); },
         "Reserved SCU DMA register write"},
        {"SCU byte write", [] { session->write(0x05FE00A3, 1, 0); }, scu + "5fe00a3"},
        {"SCU AIACK 2", [] { session->write(0x25FE00A8, 4, 2); }, scu + "25fe00a8"},
        {"SCU odd count",
         [] {
             session->write(scuChannel(2, kDxR), 4, 0x06014000);
             session->write(scuChannel(2, kDxW), 4, 0x05E04000);
             // Three bytes are not a whole number of 16-bit units. The registers accept the count,
             // and the refusal comes with the start.
             session->write(scuChannel(2, kDxC), 4, 3);
             session->write(scuChannel(2, kDxMd), 4, kImmediate);
             session->write(scuChannel(2, kDxEn), 4, kEnableAndGo);
         },
         "Odd SCU DMA byte count needs validation"},
        {"SMPC command", [] { session->write(kSmpcComreg, 1, 0x55); },
         "SMPC command pending at 0x55"},
        {"SMPC request flag", [] { session->write(kSmpcSf, 1, 2); },
         "Unsupported SMPC request flag"},
        {"SMPC port 1", [] { session->write(0x00100075, 1, 0x04); },
         "Serial EEPROM transaction pending"},
        {"SMPC output register write", [] { session->write(kSmpcOreg0, 1, 0); },
         "Native data write service pending at 0x100021"},
        {"arcade serial", [] { session->write(0x00400013, 1, 0); },
         "Arcade serial satellite output pending"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outOfRange ? errorOf<std::out_of_range>(c.access)
                               : errorOf<std::runtime_error>(c.access),
                  c.message)
            << c.what;
    }
    EXPECT_EQ(Access::smpc(*session).oreg31, 0x19) << "a refused command changes nothing";
    // Disables resets and turns off the DMA channels that the refused starts had set up, as the
    // session goes on to other tests.
    session->write(kSmpcComreg, 1, 0x1A);
    session->write(0xFFFFFF8C, 4, 0);
    session->write(0xFFFFFFB0, 4, 0);
    session->write(scuChannel(2, kDxEn), 4, 0);
}

} // namespace
} // namespace velmora
