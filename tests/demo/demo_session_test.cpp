#include "aot/dispatch.hpp"
#include "aot/page_table.hpp"
#include "boot/profile_constants.hpp"
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>

// The demo's image set (guest/demo/images) on the board: the session accepts it and the master
// runs the demo's own start-up through the translated pages. The test runs in the images'
// folder, natively and under Wine.
namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::ManualClock;

constexpr std::uint32_t kEntry = 0x06004108u;
constexpr std::uint32_t kMasterStack = 0x060FFC00u; // the word at 0x06064E7C
constexpr std::uint32_t kMasterStart = 0x06064E80u;
constexpr std::uint32_t kDriverImage = 0x060655A0u; // the program's code ends here
constexpr std::uint32_t kSlaveEntry = 0x06062B00u;
constexpr std::uint32_t kSlaveEntryVector = 0x06000250u;
constexpr std::uint32_t kSlaveStartPage = 0x4u; // boot ROM 0x400, the reset PC

constexpr std::uint32_t kDriverTagOffset = 0x5D6Cu;
constexpr std::uint32_t kDemoTag = 0x44454D4Fu; // "DEMO"

// Far more than the video set-up takes before it writes its first register.
constexpr std::uint64_t kStartUpBudget = 1'000'000;

std::unique_ptr<NativeSession> makeDemoSession(const ManualClock& clock) {
    return std::make_unique<NativeSession>(test::kEprom, test::kBios, test::kCartridge,
                                           test::kResident, clock.callable());
}

TEST(DemoSession, ImagesPassEveryCheckAndTheMasterStartsAtTheDemo) {
    ManualClock clock;
    std::unique_ptr<NativeSession> session;
    ASSERT_NO_THROW(session = makeDemoSession(clock));
    const aot::Context& master = session->masterContext;
    EXPECT_EQ(master.pc, kEntry);
    EXPECT_EQ(master.reg(15), kMasterStack);
    EXPECT_EQ(master.special(aot::kOffsetGbr), 0x060FFC00u);
    EXPECT_EQ(master.special(aot::kOffsetSr), 0xF0u);
    EXPECT_EQ(master.special(aot::kOffsetVbr), 0x06000000u);
    EXPECT_EQ(Access::platform(*session).slaveHeld, 1);
    EXPECT_TRUE(Access::soundCpuHeld(*session));

    // The driver the program carries passes the 68000's release checks once it is in sound RAM.
    EXPECT_EQ(profile::kSoundDriverTag, kDemoTag);
    EXPECT_EQ(session->read(kDriverImage, 4), 0x0000A000u) << "reset stack";
    EXPECT_EQ(session->read(kDriverImage + 4, 4), 0x00001000u) << "reset pc";
    EXPECT_EQ(session->read(kDriverImage + kDriverTagOffset, 4), profile::kSoundDriverTag);
}

TEST(DemoSession, SlaveStartInTheBootRomJumpsThroughTheEntryVector) {
    ManualClock clock;
    auto session = makeDemoSession(clock);
    ASSERT_NE(aot::findPage(aot::pageTable, kSlaveStartPage), nullptr);

    // What the master's start_slave does, then the slave's start registers from the boot ROM.
    session->write(kSlaveEntryVector, 4, kSlaveEntry);
    const FirmwareData& rom = Access::firmware(*session);
    aot::Context& slave = session->slaveContext;
    slave.pc = rom.read32(0);
    slave.reg(15, rom.read32(4));
    slave.special(aot::kOffsetSr, 0xF0);
    slave.stopPc = kSlaveEntry;
    ASSERT_EQ(slave.pc >> 8, kSlaveStartPage);
    Access::currentIsSlave(*session) = true;
    aot::run(slave, *session, 16);
    EXPECT_EQ(slave.pc, kSlaveEntry);
    EXPECT_EQ(slave.retired, 3u) << "two loads and the jump with its slot";
}

TEST(DemoSession, MasterRunsTheDemoStartUpUntilAnUnservedWindow) {
    ManualClock clock;
    auto session = makeDemoSession(clock);
    aot::Context& master = session->masterContext;
    std::string stop;
    try {
        aot::run(master, *session, kStartUpBudget);
    } catch (const std::runtime_error& error) {
        stop = error.what();
    }
    ASSERT_TRUE(std::regex_search(stop, std::regex("pending at 0x[0-9a-f]+$")))
        << "expected a service-pending stop, got '" << stop << "' at pc 0x" << std::hex
        << master.pc;
    std::cout << "demo start-up stopped after " << master.retired << " units at pc 0x" << std::hex
              << master.pc << std::dec << ": " << stop << '\n';
    RecordProperty("stopped_by", stop);

    EXPECT_GE(master.pc, kMasterStart) << std::hex << master.pc;
    EXPECT_LT(master.pc, kDriverImage) << std::hex << master.pc;
    EXPECT_GT(master.retired, 10'000u);
    // The video set-up's copies and NBG0 map went in before the first register write.
    EXPECT_EQ(session->read(0x05C00000u, 2), 0x0009u) << "the VDP1 list: system clipping";
    EXPECT_EQ(session->read(0x05C000E0u, 2), 0x8000u) << "the list's end";
    EXPECT_EQ(session->read(0x05E04000u, 2), 1u) << "NBG0 map: tile 1 at cell 0, 0";
    EXPECT_EQ(session->read(0x05E05FFEu, 2), 1u) << "tile 1 at cell 63, 63";
    EXPECT_EQ(session->read(0x05F00002u, 4), 0x42102000u) << "colours 1 and 2";
}

} // namespace
} // namespace velmora
