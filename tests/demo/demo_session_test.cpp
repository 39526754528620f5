#include "aot/dispatch.hpp"
#include "aot/page_table.hpp"
#include "boot/profile_constants.hpp"
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

// The demo's image set (guest/demo/images) on the board: the session accepts it, the boot ROM
// starts the slave, and the master runs the demo's own start-up through the translated pages. The
// test runs in the images' folder, natively and under Wine.
namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::ManualClock;

constexpr std::uint32_t kEntry = 0x06004108u;
constexpr std::uint32_t kMasterStack = 0x060FFC00u; // the word at 0x06064E7C
constexpr std::uint32_t kDriverImage = 0x06065C0Cu; // after the program's code and pictures
constexpr std::uint32_t kSlaveEntry = 0x06062B00u;
constexpr std::uint32_t kSlaveEntryVector = 0x06000250u;
constexpr std::uint32_t kSlaveStartPage = 0x4u; // boot ROM 0x400, the reset PC

constexpr std::uint32_t kDriverTagOffset = 0x5D6Cu;
constexpr std::uint32_t kDemoTag = 0x44454D4Fu; // "DEMO"

constexpr std::uint32_t kSlaveReady = 0x060FFC10u;
constexpr std::uint32_t kSlaveReadyWait = 0x06064F0Cu; // start_slave's last loop
constexpr std::uint32_t kSlaveReadyWaitEnd = 0x06064F10u;
constexpr std::uint32_t kSoundRam = 0x05A00000u;
constexpr std::uint32_t kTvmd = 0x05F80000u;

// About four times what the set-up takes.
constexpr std::uint64_t kStartUpBudget = 270'000;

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

// Alone, the master does the whole set-up and then waits for the slave it has started, which
// only the scheduler runs.
TEST(DemoSession, MasterRunsTheStartUpAndWaitsForTheSlave) {
    ManualClock clock;
    auto session = makeDemoSession(clock);
    aot::Context& master = session->masterContext;
    ASSERT_NO_THROW(aot::run(master, *session, kStartUpBudget));
    EXPECT_EQ(master.retired, kStartUpBudget);
    EXPECT_GE(master.pc, kSlaveReadyWait) << std::hex << master.pc;
    EXPECT_LE(master.pc, kSlaveReadyWaitEnd) << std::hex << master.pc;

    EXPECT_EQ(session->read(0x05C00000u, 2), 0x0009u) << "the VDP1 list: system clipping";
    EXPECT_EQ(session->read(0x05E04000u, 2), 1u) << "NBG0 map: tile 1 at cell 0, 0";
    EXPECT_EQ(session->read(0x05E08000u, 2), 3u) << "NBG1 map: tile 3 at cell 0, 0";
    EXPECT_EQ(session->read(0x05E0A002u, 2), 9u) << "RBG0 map: character 9 at cell 1, 0";
    EXPECT_EQ(session->read(0x05F00002u, 4), 0x42102000u) << "colours 1 and 2";
    // RBG0's coefficients, a long a line, worked out by the master's divider.
    EXPECT_EQ(session->read(0x05E400A0u, 4), 0x80000000u) << "line 40, the horizon: none";
    EXPECT_EQ(session->read(0x05E400A4u, 4), 32u << 16) << "line 41";
    EXPECT_EQ(session->read(0x05E4037Cu, 4), (32u << 16) / 183) << "line 223";
    EXPECT_EQ(session->read(kTvmd, 2), 0x8000u) << "display on, the video set-up's last write";
    // The SCU DMA has put the driver in sound RAM, and the release found it there.
    EXPECT_EQ(session->read(kSoundRam, 4), 0x0000A000u) << "reset stack";
    EXPECT_EQ(session->read(kSoundRam + 4, 4), 0x00001000u) << "reset pc";
    EXPECT_EQ(session->read(kSoundRam + kDriverTagOffset, 4), profile::kSoundDriverTag);
    EXPECT_FALSE(Access::soundCpuHeld(*session)) << "the port-2 release passed its checks";
    EXPECT_EQ(session->soundContext.pc, 0x1000u);
    EXPECT_EQ(session->soundContext.stopPc, 0x1580u);
    EXPECT_EQ(session->read(kSlaveEntryVector, 4), kSlaveEntry) << "named before slave-on";
    EXPECT_EQ(session->read(kSlaveReady, 4), 0u);
}

} // namespace
} // namespace velmora
