/*
 * Checks the SMPC's byte registers, its INTBACK exchange and calendar, and the arcade I/O block. A
 * command written to COMREG either acts at once on a fake board or, for INTBACK, is held until
 * guest time has passed its delay; a poll or a register read at a later time then completes it,
 * fills the output registers and may post an interrupt. The clock is injected and guest time is
 * passed with each call, so the fixture's results do not depend on the host. Two tests build the
 * arcade I/O object on its own.
 */
#include "devices/arcade_io.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "devices/smpc/smpc.hpp"
#include "tests/support/error_text.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::errorOf;
using namespace std::chrono;

// Guest time counts nanoseconds: the calendar test adds 2'999'999'999 and gets two whole seconds.
constexpr std::uint64_t kStart = 5'000'000'000; // guest time when the calendar was made
// The registers sit on odd addresses, two apart, so OREG n is at 0x00100021 + 2n and OREG31 at
// 0x0010005F.
constexpr std::uint32_t kIreg0 = 0x00100001;
constexpr std::uint32_t kIreg1 = 0x00100003;
constexpr std::uint32_t kComreg = 0x0010001F;
constexpr std::uint32_t kOreg0 = 0x00100021;
constexpr std::uint32_t kOreg31 = 0x0010005F;
constexpr std::uint32_t kSr = 0x00100061;
constexpr std::uint32_t kSf = 0x00100063;
constexpr std::uint32_t kPdr1 = 0x00100075;
constexpr std::uint32_t kPdr2 = 0x00100077;
constexpr std::uint32_t kDdr1 = 0x00100079;
constexpr std::uint32_t kDdr2 = 0x0010007B;

// Local time in a fixed zone east of UTC, so that the test does not depend on the host's.
std::optional<CalendarTime> fixedZone(std::int64_t utcSeconds, seconds offset) {
    // Adds the offset to the UTC seconds and then splits the sum as if it were UTC, so 22:59:58
    // with one hour becomes 23:59:58.
    const sys_seconds local{seconds{utcSeconds} + offset};
    // Rounds down, also before 1970, which keeps the time of day from going negative.
    const sys_days day = floor<days>(local);
    const year_month_day date{day};
    // c_encoding above numbers the weekdays from Sunday as 0, so 31 December 2026, a Thursday,
    // gives 4.
    const hh_mm_ss time{local - day};
    return CalendarTime{int(date.year()),           int(unsigned(date.month())),
                        int(unsigned(date.day())),  int(weekday{day}.c_encoding()),
                        int(time.hours().count()),  int(time.minutes().count()),
                        int(time.seconds().count())};
}

// 2026-12-31 23:59:58 at UTC+01:00.
const std::int64_t kNewYearsEve =
    (sys_days{2026y / December / 31} + 22h + 59min + 58s).time_since_epoch().count();

WallClock fixedClock() {
    return {[] { return kNewYearsEve; }, [](std::int64_t s) { return fixedZone(s, 1h); }};
}

// Records what the SMPC asks of the board, in order, and keeps posted interrupts apart so that
// tests can count them.
class FakeBoard : public SmpcBoard {
public:
    void startSlave() override { events.push_back("start slave"); }
    void sendSystemCommand(std::uint8_t command) override {
        events.push_back("system command " + std::to_string(command));
    }
    void resetSoundPort(std::uint8_t value) override {
        events.push_back("sound port " + std::to_string(value));
    }
    void postScu(std::uint32_t source) override { posted.push_back(source); }
    bool clock28() const override { return clock28Selected; }

    std::vector<std::string> events;
    std::vector<std::uint32_t> posted;
    bool clock28Selected = true;
};

class Smpc : public ::testing::Test {
protected:
    void write(std::uint32_t address, std::uint8_t value, std::uint64_t now = kStart) {
        // ASSERT_TRUE leaves this helper, not the calling test, so a refused write is reported and
        // the test goes on.
        ASSERT_TRUE(smpc.writeByte(address, value, now, board)) << std::hex << address;
    }
    std::uint8_t read(std::uint32_t address, std::uint64_t now = kStart) {
        // A refused read has no value, and value() then throws, which fails the test.
        return smpc.readByte(address, now, board).value();
    }
    std::uint8_t oreg(std::uint32_t n) { return read(kOreg0 + 2 * n); }

    // An INTBACK issued at kStart.
    void intback(std::uint8_t ireg0, std::uint8_t ireg1) {
        write(kIreg0, ireg0);
        write(kIreg1, ireg1);
        write(kComreg, 0x10);
    }

    // Ties kStart to the fixed clock's current second; later calendar values are counted from
    // there.
    Smpc() { smpc.calendar.start(kStart); }

    FakeBoard board;
    NativeSmpc smpc{fixedClock()};
};

TEST_F(Smpc, StatusBlockCompletesAfterItsDelayWithTheCalendar) {
    intback(1, 0);
    EXPECT_EQ(read(kSf), 1);
    EXPECT_EQ(read(kSf, kStart + 15'999), 1);
    // Reading SF is enough to finish the command once its time has come. No poll is needed.
    EXPECT_EQ(read(kSf, kStart + 16'000), 0);
    EXPECT_EQ(read(kSr), 0x40);
    EXPECT_EQ(read(kOreg31), 0x10);
    EXPECT_EQ(board.posted, std::vector<std::uint32_t>{kScuSystemManager});
    // Year, day and time are BCD, and the fourth byte packs weekday and month: Thursday is 4 and
    // December 12, giving 0x4C.
    const std::uint8_t expected[] = {0x00, 0x20, 0x26, 0x4C, 0x31, 0x23, 0x59, 0x58,
                                     0x00, 0x01, 0x74, 0,    0,    0,    0,    0};
    for (std::uint32_t n = 0; n < 16; ++n) {
        EXPECT_EQ(oreg(n), expected[n]) << n;
    }
    EXPECT_EQ(oreg(16), 0xFF);
    EXPECT_EQ(oreg(30), 0xFF);
    EXPECT_EQ(smpc.intbackPhase, 0u);
}

TEST_F(Smpc, CalendarFollowsGuestTimeAcrossTheYear) {
    write(kComreg, 0x19); // reset enable shows in OREG0
    intback(1, 0);
    // The block shows the time of the poll that completes it, not that of the command, and drops
    // the fraction: 23:59:58 plus 2.999999999 s is 00:00:00. Friday and January make 0x51.
    smpc.poll(kStart + 2'999'999'999, board); // 2 whole seconds later: 00:00:00, a Friday
    const std::uint8_t expected[] = {0x40, 0x20, 0x27, 0x51, 0x01, 0x00, 0x00, 0x00};
    for (std::uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(oreg(n), expected[n]) << n;
    }
    board.clock28Selected = false;
    intback(1, 0);
    smpc.poll(kStart + 16'000, board);
    // Against 0x74 in the test above, bit 0x40 is gone because the board no longer reports the 28
    // MHz clock.
    EXPECT_EQ(oreg(10), 0x34);
}

TEST_F(Smpc, CalendarThatCannotBeHadIsAnErrorAfterThePreFill) {
    NativeSmpc lost{{[] { return std::int64_t{0}; },
                     [](std::int64_t) { return std::optional<CalendarTime>{}; }}};
    ASSERT_TRUE(lost.writeByte(kComreg, 0x19, 0, board)); // reset enable
    // A visible earlier content proves that the registers are filled with 0xFF before the calendar
    // is asked for. OREG0 has its reset-enable bit by then too, but no interrupt has been posted.
    lost.oreg.fill(0x12);                                 // an earlier block's contents
    ASSERT_TRUE(lost.writeByte(kIreg0, 1, 0, board));
    ASSERT_TRUE(lost.writeByte(kComreg, 0x10, 0, board));
    EXPECT_EQ(errorOf<std::runtime_error>([&] { lost.poll(16'000, board); }),
              "Native calendar unavailable");
    // 31 bytes, as OREG31 is held outside this array.
    std::array<std::uint8_t, 31> preFilled;
    preFilled.fill(0xFF);
    preFilled[0] = 0x40;
    EXPECT_EQ(lost.oreg, preFilled);
    EXPECT_TRUE(board.posted.empty());
}

TEST(SmpcCalendarTest, HostClockGivesTheLocalCalendar) {
    // Uses the real host clock, so only loose checks are possible. At second 0 a zone west of UTC
    // is still on Wednesday, 31 December 1969, while the others have Thursday, 1 January.
    const WallClock host = hostWallClock();
    const std::int64_t now = host.now();
    EXPECT_GT(now, 1'600'000'000);                             // after September 2020
    const std::optional<CalendarTime> epoch = host.toLocal(0); // 1970-01-01 in some zone
    ASSERT_TRUE(epoch.has_value());
    EXPECT_TRUE(epoch->year == 1970 || (epoch->year == 1969 && epoch->day == 31));
    EXPECT_EQ(epoch->weekday, epoch->year == 1970 ? 4 : 3);
}

TEST_F(Smpc, PeripheralBlocksFollowContinuesUntilTheLast) {
    intback(0x31, 0x08);
    // The delays add up: 16'000 for the status block and 700'000 more when peripheral data is
    // requested as well.
    smpc.poll(kStart + 715'999, board);
    EXPECT_EQ(read(kSf, kStart + 715'999), 1);
    smpc.poll(kStart + 716'000, board);
    EXPECT_EQ(read(kSr), 0x60);
    EXPECT_EQ(smpc.intbackPhase, 1u);

    // Bit 7 of IREG0 asks for the next block, which takes another 700'000 and makes SF busy again.
    write(kIreg0, 0x80, kStart + 1'000'000); // continue
    EXPECT_EQ(read(kSf, kStart + 1'000'000), 1);
    smpc.poll(kStart + 1'700'000, board);
    // The low digit 3 matches the high digit of the 0x31 given with the command; the 0x80 written
    // since has not changed it.
    EXPECT_EQ(read(kSr), 0xC3);
    EXPECT_EQ(oreg(0), 0xF0);
    EXPECT_EQ(oreg(1), 0xF0);
    EXPECT_EQ(oreg(2), 0xFF);

    write(kIreg0, 0x80, kStart + 2'000'000);
    smpc.poll(kStart + 2'700'000, board);
    EXPECT_EQ(read(kSr), 0x83);
    EXPECT_EQ(smpc.intbackPhase, 0u);

    write(kIreg0, 0x80, kStart + 3'000'000); // no continuation is possible any more
    EXPECT_EQ(smpc.intbackBusy, 0);
    // One interrupt for each of the three blocks. The last continue comes after phase has returned
    // to 0 and adds none.
    EXPECT_EQ(board.posted.size(), 3u);
}

TEST_F(Smpc, BreakEndsTheExchange) {
    intback(0x01, 0x08);
    smpc.poll(kStart + 716'000, board);
    // Bit 6 of IREG0 gives up the open exchange at once: status and phase go to 0, and the one
    // interrupt is that of the status block.
    write(kIreg0, 0x40);
    EXPECT_EQ(read(kSr), 0x00);
    EXPECT_EQ(smpc.intbackPhase, 0u);
    EXPECT_EQ(smpc.intbackBusy, 0);
    EXPECT_EQ(read(kSf), 0);
    EXPECT_EQ(board.posted.size(), 1u);
}

TEST_F(Smpc, IntbackWithoutRequestsReportsNothing) {
    intback(0, 0);
    // A bare INTBACK takes 8'000 and ends without an interrupt. With peripheral data alone it
    // takes 8'000 + 700'000 = 708'000.
    smpc.poll(kStart + 8'000, board);
    EXPECT_EQ(read(kSf), 0);
    EXPECT_TRUE(board.posted.empty());
    EXPECT_EQ(read(kOreg31), 0x10);

    intback(0, 0x08); // peripheral data only: one block straight away
    smpc.poll(kStart + 708'000, board);
    EXPECT_EQ(read(kSr), 0xC0);
    EXPECT_EQ(board.posted.size(), 1u);
}

TEST_F(Smpc, CommandsCompleteAtOnceOrAreRefused) {
    write(kComreg, 0x02);
    write(kComreg, 0x03);
    EXPECT_EQ(board.events, (std::vector<std::string>{"start slave", "system command 3"}));
    EXPECT_EQ(read(kOreg31), 0x03);
    write(kComreg, 0x19);
    EXPECT_EQ(smpc.resetEnable, 1);
    write(kComreg, 0x1A);
    EXPECT_EQ(smpc.resetEnable, 0);
    EXPECT_EQ(read(kOreg31), 0x1A);
    EXPECT_TRUE(board.posted.empty());

    EXPECT_EQ(errorOf<std::runtime_error>([&] { smpc.writeByte(kComreg, 0x0E, kStart, board); }),
              "SMPC command pending at 0xe");
    // OREG31 holds the last accepted command, so the refused 0x0E has left 0x1A in place.
    EXPECT_EQ(read(kOreg31), 0x1A);

    intback(1, 0);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { smpc.writeByte(kComreg, 0x10, kStart, board); }),
              "SMPC received a command while INTBACK is busy");
}

TEST_F(Smpc, RegisterWindowAcceptsAndRefusesByAddress) {
    // The even bytes before each input register take the high half of a 16-bit store.
    for (std::uint32_t address = 0x00100000; address <= 0x0010000C; address += 2) {
        EXPECT_TRUE(smpc.writeByte(address, 0xAA, kStart, board)) << std::hex << address;
    }
    // The even bytes are accepted but discarded; otherwise the high half of a halfword store would
    // end up in a register or be refused.
    EXPECT_EQ(smpc.ireg, (std::array<std::uint8_t, 7>{}));
    write(0x00100000, 0x12); // a 16-bit store of 0x1234 to IREG0
    write(kIreg0, 0x34);
    EXPECT_EQ(smpc.ireg[0], 0x34);
    for (std::uint32_t address :
         {0x0010000Eu, 0x00100021u, 0x0010005Fu, 0x00100061u, 0x00100064u, 0x00100080u}) {
        // Addresses outside the writable set return false, which differs from the exceptions
        // thrown for values that are not supported.
        EXPECT_FALSE(smpc.writeByte(address, 0, kStart, board)) << std::hex << address;
    }
    for (std::uint32_t address :
         {0x00100001u, 0x0010001Fu, 0x00100060u, 0x00100079u, 0x0010007Fu}) {
        EXPECT_FALSE(smpc.readByte(address, kStart, board).has_value()) << std::hex << address;
    }
    EXPECT_EQ(read(0x00100020), 0xFF);
    EXPECT_EQ(read(0x0010005E), 0xFF);
    // No command has been written in this test; 0x03 is what OREG31 holds from the start.
    EXPECT_EQ(read(kOreg31), 0x03);

    write(kSf, 1);
    EXPECT_EQ(smpc.sf, 1);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { smpc.writeByte(kSf, 2, kStart, board); }),
              "Unsupported SMPC request flag");
    write(0x0010007D, 0xFF);
    write(0x0010007F, 0xFE);
    // Both registers keep two bits: 0xFF becomes 3 and 0xFE becomes 2.
    EXPECT_EQ(smpc.iosel, 3);
    EXPECT_EQ(smpc.exle, 2);
}

TEST_F(Smpc, PortsDriveOnlyTheirOutputBits) {
    write(kPdr2, 0xFF); // DDR2 0x18
    EXPECT_EQ(board.events, std::vector<std::string>{"sound port 24"});
    // The latch takes the bits that DDR2 makes outputs plus bit 7: 0x18 | 0x80 = 0x98. Input bits
    // read as 1, which is why the port still reads 0xFF.
    EXPECT_EQ(smpc.pdr2Latch, 0x98);
    EXPECT_EQ(read(kPdr2), 0xFF);
    write(kDdr2, 0xFF);
    write(kPdr2, 0x00);
    EXPECT_EQ(read(kPdr2), 0x00);

    // Bit 2 drives the EEPROM and bits 0 and 1 the cartridge bank, but a write is refused only
    // when DDR1 makes the bit an output. With 0x78 below, writing 0xFF passes.
    write(kDdr1, 0x04);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { smpc.writeByte(kPdr1, 0x04, kStart, board); }),
              "Serial EEPROM transaction pending");
    write(kDdr1, 0x03);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { smpc.writeByte(kPdr1, 0x01, kStart, board); }),
              "Multiple cartridge bank selection pending");
    write(kDdr1, 0x78);
    write(kPdr1, 0xFF);
    EXPECT_EQ(smpc.pdr1Latch, 0xF8);
    EXPECT_EQ(read(kPdr1), 0xFF);
}

TEST(ArcadeIo, ContactsReadInvertedAndTheBlockRepeats) {
    NativeArcadeIo io;
    io.contacts = {0x01, 0x02, 0x04, 0xFF, 0x10, 0x20, 0x40};
    struct Case {
        std::uint32_t address;
        std::uint8_t value;
    };
    // Contacts are active low, so 0x01 reads as 0xFE. The block repeats every 0x20 bytes: 0x21
    // gives the same as 0x01. Even addresses and the unassigned odd ones read 0xFF.
    const Case cases[] = {{0x00400001, 0xFE}, {0x00400021, 0xFE}, {0x00400003, 0xFD},
                          {0x00400005, 0xFB}, {0x00400009, 0xEF}, {0x0040000B, 0xDF},
                          {0x0040000D, 0xBF}, {0x0040001B, 0x00}, {0x0040000F, 0xFF},
                          {0x00400000, 0xFF}, {0x0040003F, 0xFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(io.read(c.address), c.value) << std::hex << c.address;
    }
}

TEST(ArcadeIo, WritesLatchOutputsAndRefuseTheSerialPorts) {
    NativeArcadeIo io;
    io.write(0x00400007, 0x5A);
    EXPECT_EQ(io.read(0x00400027), 0x5A);
    io.write(0x0040000D, 0x11);
    io.write(0x00400011, 0x22);
    // Stored apart from the contacts that the same address returns when read.
    EXPECT_EQ(io.stored0d, 0x11);
    EXPECT_EQ(io.stored11, 0x22);
    io.write(0x00400001, 0x33); // ignored
    EXPECT_EQ(io.contacts[0], 0);
    // 0x35 is 0x15 in the repeated block, so the refusal applies to mirrors too.
    for (std::uint32_t address : {0x00400013u, 0x00400035u}) {
        EXPECT_EQ(errorOf<std::runtime_error>([&] { io.write(address, 0); }),
                  "Arcade serial satellite output pending");
    }
    // Bit 7 here turns 0x0D from a contact input into the analog counter, and reading it then
    // throws.
    io.write(0x0040001D, 0x80);
    EXPECT_EQ(io.read(0x0040001D), 0x80);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { io.read(0x0040000D); }),
              "Analog arcade counter input pending");
}

} // namespace
} // namespace velmora
