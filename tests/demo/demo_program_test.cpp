#include "aot/context.hpp"
#include "aot/data_bus.hpp"
#include "aot/dispatch.hpp"
#include "aot/page_table.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// The demo board program (guest/demo) run piece by piece through its own pages, against a bus
// that is plain memory everywhere; the run of the whole program on the board is the
// scheduler's integration test.
extern const unsigned char demoProgram[];
extern const std::size_t demoProgramSize;
extern const unsigned char demoSoundDriver[];
extern const std::size_t demoSoundDriverSize;

namespace velmora::aot {
namespace {

constexpr std::uint32_t kProgramBase = 0x06004000u;
constexpr std::uint32_t kEntry = 0x06004108u;
constexpr std::uint32_t kStackWord = 0x06064E7Cu;
constexpr std::uint32_t kHandOffSignal = 0x0605EE10u;
constexpr std::uint32_t kSlavePublish = 0x06062BC4u;
constexpr std::uint32_t kResetClearStart = 0x060764D0u;

// Routines of the program, from its link map (nm of guest_demo/demo.elf).
constexpr std::uint32_t kHandOff = 0x0605EE00u;
constexpr std::uint32_t kSlaveEntry = 0x06062B00u;
constexpr std::uint32_t kSlaveWait = 0x06062B0Eu;
constexpr std::uint32_t kMasterStart = 0x06064E80u;
constexpr std::uint32_t kStartSlave = 0x06064ED2u;
constexpr std::uint32_t kMovePlayer = 0x06064F0Cu;
constexpr std::uint32_t kEnableVblank = 0x06064F80u;
constexpr std::uint32_t kVblankIn = 0x06064F9Au;
constexpr std::uint32_t kVblankOut = 0x06064FB4u;
constexpr std::uint32_t kVideoStart = 0x06064FE0u;
constexpr std::uint32_t kSoundStart = 0x060650D0u;
constexpr std::uint32_t kBouncerPosition = 0x06065110u;

// The program's variables and the board addresses it uses, as guest/demo/README.md lists them.
constexpr std::uint32_t kVariables = 0x060FFC00u;
constexpr std::uint32_t kFrameCount = kVariables + 0x00;
constexpr std::uint32_t kInputP1 = kVariables + 0x04;
constexpr std::uint32_t kPlayerX = kVariables + 0x08;
constexpr std::uint32_t kPlayerY = kVariables + 0x0C;
constexpr std::uint32_t kSlaveReady = kVariables + 0x10;
constexpr std::uint32_t kSlaveResult = kVariables + 0x14;
constexpr std::uint32_t kHandOffDone = kVariables + 0x44;
constexpr std::uint32_t kHandOffRequest = kVariables + 0x48;
constexpr std::uint32_t kPlayerVertex = 0x05C0008Cu;
constexpr std::uint32_t kRunnerVertex = 0x05C000ACu;
constexpr std::uint32_t kVblankInSlot = 0x06000100u;
constexpr std::uint32_t kVblankOutSlot = 0x06000104u;
constexpr std::uint32_t kScuIms = 0x05FE00A0u;
constexpr std::uint32_t kScuIst = 0x05FE00A4u;
constexpr std::uint32_t kSinit = 0x01000000u;
constexpr std::uint32_t kSlaveFtcsr = 0xFFFFFE11u;
constexpr std::uint32_t kIoPlayer1 = 0x00400001u;
constexpr std::uint32_t kSmpcComreg = 0x0010001Fu;
constexpr std::uint32_t kSmpcSf = 0x00100063u;
constexpr std::uint32_t kSlaveEntryVector = 0x06000250u;
constexpr std::uint32_t kPdr2 = 0x00100077u;
constexpr std::uint32_t kScuDma0 = 0x05FE0000u;
constexpr std::uint32_t kSoundRam = 0x05A00000u;
constexpr std::uint32_t kTvmd = 0x05F80000u;
constexpr std::uint32_t kPtmr = 0x05D00004u;

constexpr std::uint32_t kStack = 0x060FF800u;
constexpr std::uint64_t kBudget = 200000;

std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

// Every address is memory, zero until written; the program's bytes are loaded at their place.
// Writes are logged with the pc of the unit that made them. As on the board, a SINIT write
// stops its writer and a system-manager command completes at once (SF back to 0).
class MemoryBus : public DataBus {
public:
    struct Write {
        std::uint32_t address, width;
        std::uint64_t value;
        std::uint32_t pc;
        bool operator==(const Write&) const = default;
    };

    void load(std::uint32_t address, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            byte(address + static_cast<std::uint32_t>(i)) = data[i];
        }
    }

    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            value = value << 8 | byte(address + i);
        }
        return value;
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        writes.push_back({address, width, value, writer->pc});
        for (std::uint32_t i = 0; i < width; ++i) {
            byte(address + i) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
        if ((address & 0xFF000000u) == kSinit && width >= 2) {
            writer->stopFlag = 1;
        }
        if (address == kSmpcComreg) {
            byte(kSmpcSf) = 0;
        }
    }

    void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) override {
        if (read(address, width) != opcode) {
            throw std::runtime_error("demo source changed at " + std::to_string(address));
        }
    }

    std::vector<Write> writesTo(std::uint32_t address) const {
        std::vector<Write> found;
        std::copy_if(writes.begin(), writes.end(), std::back_inserter(found),
                     [&](const Write& w) { return w.address == address; });
        return found;
    }

    std::vector<Write> writes;
    Context* writer = nullptr;

private:
    static constexpr std::uint32_t kPageBits = 12;

    std::uint8_t& byte(std::uint32_t address) {
        auto& page = pages_[address >> kPageBits];
        if (page.empty()) {
            page.resize(std::size_t{1} << kPageBits);
        }
        return page[address & ((1u << kPageBits) - 1)];
    }

    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> pages_;
};

class DemoProgram : public ::testing::Test {
protected:
    DemoProgram() {
        bus.load(kProgramBase, program);
        bus.writer = &c;
        c.reg(15, kStack);
        c.special(kOffsetGbr, kVariables);
    }

    // Runs the routine with PR = 0, the stop sentinel of an SH-2 context, until it returns.
    void call(std::uint32_t entry) {
        c.pc = entry;
        c.special(kOffsetPr, 0);
        run(c, bus, kBudget);
        ASSERT_EQ(c.pc, 0u) << "the routine at " << std::hex << entry << " did not return";
    }

    // Enters a handler as the board does: SR and the return pc (0, the stop sentinel) pushed.
    void interrupt(std::uint32_t handler) {
        const std::uint32_t sp = c.reg(15) - 8;
        bus.write(sp + 4, 4, 0xF0);
        bus.write(sp, 4, 0);
        c.reg(15, sp);
        c.pc = handler;
        run(c, bus, kBudget);
        ASSERT_EQ(c.pc, 0u) << "the handler at " << std::hex << handler << " did not return";
        EXPECT_EQ(c.reg(15), sp + 8);
    }

    std::span<const std::uint8_t> program{demoProgram, demoProgramSize};
    std::span<const std::uint8_t> driver{demoSoundDriver, demoSoundDriverSize};
    Context c{};
    MemoryBus bus;
};

TEST_F(DemoProgram, SessionStartPointsAtTranslatedCode) {
    EXPECT_LT(kProgramBase + program.size(), kResetClearStart) << "the reset clears from there";
    const std::uint32_t stack = be32(program, kStackWord - kProgramBase);
    EXPECT_EQ(stack, 0x060FFC00u);
    EXPECT_LE(stack, kVariables) << "the stack grows down, away from the variables";
    for (const std::uint32_t code : {kEntry, kHandOffSignal, kSlaveEntry, kSlavePublish,
                                     kMasterStart, kVblankIn, kVblankOut, kBouncerPosition}) {
        EXPECT_NE(findPage(pageTable, code >> 8), nullptr) << std::hex << code;
    }
    c.pc = kEntry;
    run(c, bus, 2);
    EXPECT_EQ(c.pc, kMasterStart) << "the entry point jumps to the master's start";
}

TEST_F(DemoProgram, SoundDriverPassesTheReleaseChecks) {
    ASSERT_EQ(driver.size(), 0x5D70u);
    EXPECT_EQ(be32(driver, 0), 0x0000A000u) << "reset stack";
    EXPECT_EQ(be32(driver, 4), 0x00001000u) << "reset pc";
    EXPECT_EQ(std::string(driver.begin() + 0x5D6C, driver.begin() + 0x5D70), "DEMO");
    EXPECT_EQ(be32(driver, 0x5D6C), 0x44454D4Fu) << "the driver tag";
    EXPECT_EQ(driver[0x1580] << 8 | driver[0x1581], 0x4E73) << "RTE at the exception return";
    const std::uint32_t timerVector = be32(driver, 0x60 + 4 * 5);
    EXPECT_GE(timerVector, 0x1000u);
    EXPECT_LT(timerVector, 0x5E00u) << "the level-5 handler lies in the translated pages";
}

TEST_F(DemoProgram, SlaveStartNamesTheEntryThenSendsSlaveOn) {
    bus.write(kSlaveReady, 4, 1);
    bus.writes.clear();
    call(kStartSlave);
    using W = MemoryBus::Write;
    ASSERT_EQ(bus.writes.size(), 3u);
    EXPECT_EQ(bus.writes[0].address, kSlaveEntryVector);
    EXPECT_EQ(bus.writes[0].value, kSlaveEntry);
    EXPECT_EQ(bus.writes[1], (W{kSmpcSf, 1, 1, bus.writes[1].pc}));
    EXPECT_EQ(bus.writes[2], (W{kSmpcComreg, 1, 0x02, bus.writes[2].pc}));
}

TEST_F(DemoProgram, SoundStartMovesTheDriverByDmaBetweenHoldAndRelease) {
    const auto found = std::search(program.begin(), program.end(), driver.begin(), driver.end());
    ASSERT_NE(found, program.end()) << "the program carries the driver";
    const auto image = kProgramBase + static_cast<std::uint32_t>(found - program.begin());
    EXPECT_EQ(image % 4, 0u);

    call(kSoundStart);
    using W = MemoryBus::Write;
    const std::vector<W> expected = {
        {kPdr2, 1, 0x10, 0},
        {kScuDma0 + 0x00, 4, image, 0},
        {kScuDma0 + 0x04, 4, kSoundRam, 0},
        {kScuDma0 + 0x08, 4, driver.size(), 0},
        {kScuDma0 + 0x0C, 4, 0x101, 0},
        {kScuDma0 + 0x14, 4, 7, 0},
        {kScuDma0 + 0x10, 4, 0x101, 0},
        {kScuDma0 + 0x10, 4, 0, 0},
        {kPdr2, 1, 0x00, 0},
    };
    ASSERT_EQ(bus.writes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        W got = bus.writes[i];
        got.pc = 0;
        EXPECT_EQ(got, expected[i]) << "write " << i << " at 0x" << std::hex << got.address;
    }
}

TEST_F(DemoProgram, VblankHandlersAreInstalledAndUnmasked) {
    c.special(kOffsetSr, 0xF0);
    call(kEnableVblank);
    EXPECT_EQ(bus.read(kVblankInSlot, 4), kVblankIn);
    EXPECT_EQ(bus.read(kVblankOutSlot, 4), kVblankOut);
    EXPECT_EQ(bus.read(kScuIms, 4), 0xFFFFFFFCu);
    ASSERT_EQ(bus.writesTo(kScuIst).size(), 1u);
    EXPECT_EQ(bus.read(kScuIst, 4), 0u);
    EXPECT_EQ(c.special(kOffsetSr) & 0xF0, 0u) << "interrupt mask open";
}

TEST_F(DemoProgram, VblankInCountsFramesAndMovesTheRunner) {
    struct Case {
        std::uint32_t before, screenX;
    };
    for (const Case k : {Case{0, 33}, Case{254, 287}, Case{255, 32}, Case{0x1234, 32 + 0x35}}) {
        bus.write(kFrameCount, 4, k.before);
        interrupt(kVblankIn);
        EXPECT_EQ(bus.read(kFrameCount, 4), k.before + 1);
        EXPECT_EQ(bus.read(kRunnerVertex, 2), k.screenX - 16) << "frame " << k.before + 1;
    }
}

TEST_F(DemoProgram, VblankOutSamplesPlayerOne) {
    bus.write(kIoPlayer1, 1, 0xDF);
    interrupt(kVblankOut);
    EXPECT_EQ(bus.read(kInputP1, 4), 0xDFu);
}

TEST_F(DemoProgram, PlayerMovesWithClosedContactsInsideTheScreen) {
    struct Case {
        std::uint8_t contacts; // as read: a clear bit is a closed contact
        std::uint32_t x, y, movedX, movedY;
    };
    const Case cases[] = {
        {0xFF, 152, 96, 152, 96},   {0x7F, 152, 96, 151, 96}, {0xBF, 152, 96, 153, 96},
        {0xDF, 152, 96, 152, 95},   {0xEF, 152, 96, 152, 97}, {0x5F, 152, 96, 151, 95},
        {0x7F, 0, 0, 0, 0},         {0xDF, 0, 0, 0, 0},       {0xBF, 304, 208, 304, 208},
        {0xEF, 304, 208, 304, 208}, {0x0F, 10, 10, 10, 10},
    };
    for (const Case& k : cases) {
        bus.write(kInputP1, 4, k.contacts);
        bus.write(kPlayerX, 4, k.x);
        bus.write(kPlayerY, 4, k.y);
        call(kMovePlayer);
        const auto where = ::testing::Message() << std::hex << "contacts 0x" << +k.contacts;
        EXPECT_EQ(bus.read(kPlayerX, 4), k.movedX) << where;
        EXPECT_EQ(bus.read(kPlayerY, 4), k.movedY) << where;
        EXPECT_EQ(bus.read(kPlayerVertex, 4),
                  ((k.movedX - 16) & 0xFFFF) << 16 | ((k.movedY - 16) & 0xFFFF))
            << where;
    }
}

TEST_F(DemoProgram, BouncerGoesToAndFroOverFiveHundredTwelveFrames) {
    struct Case {
        std::uint32_t frame, x;
    };
    for (const Case k : {Case{0, 32}, Case{1, 33}, Case{255, 287}, Case{256, 287}, Case{300, 243},
                         Case{511, 32}, Case{512, 32}, Case{0x10101, 286}}) {
        c.reg(4, k.frame);
        call(kBouncerPosition);
        EXPECT_EQ(c.reg(0), k.x << 16 | 136) << "frame " << k.frame;
    }
}

TEST_F(DemoProgram, HandOffRunsTheSlaveBetweenSinitAndPublication) {
    c.reg(4, 300);
    c.pc = kHandOff;
    c.special(kOffsetPr, 0);
    run(c, bus, kBudget);
    ASSERT_EQ(c.stopFlag, 1) << "the SINIT write stops the master";
    EXPECT_EQ(bus.read(kHandOffRequest, 4), 300u);
    const auto signal = bus.writesTo(kSinit);
    ASSERT_EQ(signal.size(), 1u);
    EXPECT_EQ(signal[0].pc, kHandOffSignal) << "the one address that arms the hand-off";

    Context slave{};
    bus.writer = &slave;
    bus.write(kSlaveFtcsr, 1, 0x80); // the input capture the SINIT write raises
    slave.pc = kSlaveEntry;
    slave.stopPc = kSlavePublish;
    run(slave, bus, kBudget);
    ASSERT_EQ(slave.pc, kSlavePublish);
    EXPECT_EQ(bus.read(kSlaveReady, 4), 1u);
    EXPECT_EQ(bus.read(kSlaveFtcsr, 1), 0u) << "capture flag cleared";
    EXPECT_EQ(bus.read(kSlaveResult, 4), 243u << 16 | 136);
    EXPECT_TRUE(bus.writesTo(kHandOffDone).empty());
    slave.stopPc = kSlaveWait;
    run(slave, bus, kBudget);
    EXPECT_EQ(slave.pc, kSlaveWait) << "back waiting for the next request";
    const auto published = bus.writesTo(kHandOffDone);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], (MemoryBus::Write{kHandOffDone, 4, 300, kSlavePublish}));

    bus.writer = &c;
    c.stopFlag = 0;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, 0u) << "the master returns once the slave has published";
}

TEST_F(DemoProgram, VideoSetUpEndsByTurningTheDisplayOn) {
    call(kVideoStart);
    EXPECT_EQ(bus.read(0x05C00000u, 2), 0x0009u) << "the list starts with system clipping";
    EXPECT_EQ(bus.read(0x05C00014u, 4), 319u << 16 | 223) << "the clip corner";
    EXPECT_EQ(bus.read(0x05C00020u, 2), 0x000Au) << "then local coordinates";
    EXPECT_EQ(bus.read(0x05C0002Cu, 4), 16u << 16 | 16);
    EXPECT_EQ(bus.read(kPlayerVertex, 4), 136u << 16 | 80) << "the player starts at 152, 96";
    EXPECT_EQ(bus.read(0x05C000E0u, 2), 0x8000u) << "END after the three sprites";
    EXPECT_EQ(bus.read(0x05E04000u, 2), 1u) << "NBG0 map: tile 1 at cell 0, 0";
    EXPECT_EQ(bus.read(0x05E04002u, 2), 2u) << "tile 2 at cell 1, 0";
    EXPECT_EQ(bus.read(0x05E04080u, 2), 2u) << "tile 2 at cell 0, 1";
    EXPECT_EQ(bus.read(0x05E05FFEu, 2), 1u) << "tile 1 at cell 63, 63";
    EXPECT_EQ(bus.read(0x05E06000u, 2), 0x1084u) << "back screen colour";
    EXPECT_EQ(bus.read(0x05F00002u, 4), 0x42102000u) << "colours 1 and 2";
    EXPECT_EQ(bus.read(kPtmr, 2), 2u) << "VDP1 draws after each frame change";
    ASSERT_FALSE(bus.writes.empty());
    EXPECT_EQ(bus.writes.back(), (MemoryBus::Write{kTvmd, 2, 0x8000, bus.writes.back().pc}));
}

} // namespace
} // namespace velmora::aot
