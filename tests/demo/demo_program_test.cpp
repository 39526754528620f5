/*
 * Runs single routines of the demo program on one SH-2 context and checks the registers, memory
 * and writes they leave. The fixture loads the program into a MemoryBus and sets the stack and
 * GBR; call and interrupt then enter a routine with a return address of 0 and run until pc becomes
 * 0. Memory and registers last from one call to the next within a test, so a case sets the inputs
 * it depends on. The bus logs writes under the context that its writer pointer names, so the
 * pointer has to move before a second context runs.
 */
#include "aot/context.hpp"
#include "aot/data_bus.hpp"
#include "aot/dispatch.hpp"
#include "aot/page_table.hpp"

#include <algorithm>
#include <cmath>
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
// The array's bound is unknown here, so sizeof cannot give its length; the fixture joins array and
// size in a span.
extern const std::size_t demoProgramSize;
extern const unsigned char demoSoundDriver[];
extern const std::size_t demoSoundDriverSize;

namespace velmora::aot {
namespace {

constexpr std::uint32_t kProgramBase = 0x06004000u;
constexpr std::uint32_t kEntry = 0x06004108u;
// The long just before kMasterStart. The test reads the initial stack pointer from the image at
// this place.
constexpr std::uint32_t kStackWord = 0x06064E7Cu;
constexpr std::uint32_t kHandOffSignal = 0x0605EE10u;
// The unit that writes kHandOffDone. Stopping a context here shows the slave's results before they
// are published.
constexpr std::uint32_t kSlavePublish = 0x06062BC4u;
constexpr std::uint32_t kResetClearStart = 0x060764D0u;

// Routines of the program, from its link map (nm of guest_demo/demo.elf).
constexpr std::uint32_t kAngle = 0x060583E0u;
constexpr std::uint32_t kHandOff = 0x0605EE00u;
constexpr std::uint32_t kSlaveEntry = 0x06062B00u;
constexpr std::uint32_t kSlaveWait = 0x06062B10u;
constexpr std::uint32_t kMasterStart = 0x06064E80u;
constexpr std::uint32_t kStartSlave = 0x06064EEEu;
constexpr std::uint32_t kMovePlayer = 0x06064F28u;
constexpr std::uint32_t kSteer = 0x06064F84u;
constexpr std::uint32_t kMovePicture = 0x06065052u;
constexpr std::uint32_t kEnableVblank = 0x060650D8u;
constexpr std::uint32_t kVblankIn = 0x060650F2u;
constexpr std::uint32_t kVblankOut = 0x0606510Cu;
constexpr std::uint32_t kVideoStart = 0x06065140u;
constexpr std::uint32_t kSoundStart = 0x06065380u;
constexpr std::uint32_t kBouncerPosition = 0x060653C0u;
constexpr std::uint32_t kFloorRotation = 0x060653E4u;

// The program's variables and the board addresses it uses, as guest/demo/README.md lists them.
constexpr std::uint32_t kVariables = 0x060FFC00u;
// tests/demo/demo_run.cpp spells some of these variables as absolute addresses, so a move has to
// be made in both: kPlayerX is 0x060FFC08 there and kVariables + 0x08 here.
constexpr std::uint32_t kFrameCount = kVariables + 0x00;
constexpr std::uint32_t kInputP1 = kVariables + 0x04;
constexpr std::uint32_t kPlayerX = kVariables + 0x08;
constexpr std::uint32_t kPlayerY = kVariables + 0x0C;
constexpr std::uint32_t kSlaveReady = kVariables + 0x10;
constexpr std::uint32_t kSlaveResult = kVariables + 0x14;
constexpr std::uint32_t kInputSystem = kVariables + 0x18;
constexpr std::uint32_t kHeading = kVariables + 0x1C;
constexpr std::uint32_t kSlaveRotation = kVariables + 0x20; // A, B, D, E
constexpr std::uint32_t kHandOffDone = kVariables + 0x44;
constexpr std::uint32_t kHandOffRequest = kVariables + 0x48;
// VDP1 commands are 32 bytes long with the first vertex at +0x0C, so 0x8C lies in the command at
// 0x80, the runner's 0xCC in the one at 0xC0 and the compass's 0x12C in the one at 0x120.
constexpr std::uint32_t kPlayerVertex = 0x05C0008Cu;
constexpr std::uint32_t kRunnerVertex = 0x05C000CCu;
constexpr std::uint32_t kPulserSize = 0x05C00110u; // CMDXB, CMDYB
constexpr std::uint32_t kCompassVertices = 0x05C0012Cu;
constexpr std::uint32_t kVblankInSlot = 0x06000100u;
constexpr std::uint32_t kVblankOutSlot = 0x06000104u;
constexpr std::uint32_t kScuIms = 0x05FE00A0u;
constexpr std::uint32_t kScuIst = 0x05FE00A4u;
constexpr std::uint32_t kSinit = 0x01000000u;
constexpr std::uint32_t kSlaveFtcsr = 0xFFFFFE11u;
constexpr std::uint32_t kIoPlayer1 = 0x00400001u;
constexpr std::uint32_t kIoSystem = 0x00400005u;
constexpr std::uint32_t kDivisor = 0xFFFFFF00u; // DVSR, then DVDNT
constexpr std::uint32_t kSmpcComreg = 0x0010001Fu;
constexpr std::uint32_t kSmpcSf = 0x00100063u;
constexpr std::uint32_t kSlaveEntryVector = 0x06000250u;
constexpr std::uint32_t kPdr2 = 0x00100077u;
constexpr std::uint32_t kScuDma0 = 0x05FE0000u;
constexpr std::uint32_t kSoundRam = 0x05A00000u;
constexpr std::uint32_t kVdp2Registers = 0x05F80000u;
constexpr std::uint32_t kTvmd = kVdp2Registers;
constexpr std::uint32_t kPtmr = 0x05D00004u;

// 0x400 bytes below kVariables, so what a routine pushes moves away from the variables it is
// tested on.
constexpr std::uint32_t kStack = 0x060FF800u;
// An upper bound: a routine that loops forever ends in a failed pc check instead of hanging the
// test.
constexpr std::uint64_t kBudget = 200000;

std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

// Every address is memory, zero until written; the program's bytes are loaded at their place.
// Writes are logged with the pc of the unit that made them. As on the board, a SINIT write
// stops its writer, a system-manager command completes at once (SF back to 0) and a DVDNT
// write divides by DVSR.
class MemoryBus : public DataBus {
public:
    // Equality takes in pc, so a test that does not care about it sets it to 0 or copies it from
    // the logged entry.
    struct Write {
        std::uint32_t address, width;
        std::uint64_t value;
        std::uint32_t pc;
        bool operator==(const Write&) const = default;
    };

    // Goes round write, so loading leaves the log empty and triggers no device behaviour.
    void load(std::uint32_t address, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            byte(address + static_cast<std::uint32_t>(i)) = data[i];
        }
    }

    // Puts the first byte in the highest place, as the SH-2 does: bytes 12 34 read with width 2
    // give 0x1234. Reading an untouched address creates its page, which is why this cannot be
    // const.
    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            value = value << 8 | byte(address + i);
        }
        return value;
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        // Logged before anything else happens, so the entry keeps the value the program wrote even
        // where a device then replaces it. Writes made by the tests themselves land in the log
        // too, and writer must be set by then.
        writes.push_back({address, width, value, writer->pc});
        store(address, width, value);
        // Matches the whole range by its top byte; a byte-wide write there is stored but does not
        // stop the writer.
        if ((address & 0xFF000000u) == kSinit && width >= 2) {
            writer->stopFlag = 1;
        }
        // The reply is stored directly, not through write, so the log shows the program's own
        // accesses and not the device's.
        if (address == kSmpcComreg) {
            byte(kSmpcSf) = 0;
        }
        // The quotient overwrites the dividend in place, so DVSR must already hold a nonzero
        // divisor. The division is signed and truncates: 0x200000 by 96 leaves 21845.
        if (address == kDivisor + 4 && width == 4) {
            const auto divisor = static_cast<std::int32_t>(read(kDivisor, 4));
            const auto quotient = static_cast<std::int32_t>(value) / divisor;
            store(kDivisor + 4, 4, static_cast<std::uint32_t>(quotient));
        }
    }

    // Compares the opcode given with the bytes now in memory, so a program that overwrote its own
    // code, or an image that differs, ends the test with an exception. The address in the message
    // is decimal.
    void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) override {
        if (read(address, width) != opcode) {
            throw std::runtime_error("demo source changed at " + std::to_string(address));
        }
    }

    // Matches the start address exactly: a wider write that begins lower and covers the address is
    // not found. The entries keep the order in which they were made.
    std::vector<Write> writesTo(std::uint32_t address) const {
        std::vector<Write> found;
        std::copy_if(writes.begin(), writes.end(), std::back_inserter(found),
                     [&](const Write& w) { return w.address == address; });
        return found;
    }

    std::vector<Write> writes;
    // Not owned. It is the context whose pc is logged and whose stopFlag a SINIT write sets.
    Context* writer = nullptr;

private:
    static constexpr std::uint32_t kPageBits = 12;

    void store(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
        for (std::uint32_t i = 0; i < width; ++i) {
            byte(address + i) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
    }

    // The first touch of a page creates it filled with zeros, which is what makes unwritten memory
    // read as 0. Address 0x06004108 is byte 0x108 of page 0x6004.
    std::uint8_t& byte(std::uint32_t address) {
        auto& page = pages_[address >> kPageBits];
        if (page.empty()) {
            page.resize(std::size_t{1} << kPageBits);
        }
        return page[address & ((1u << kPageBits) - 1)];
    }

    // Keyed by page number, so a 32-bit address space costs memory just for the pages touched.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> pages_;
};

class DemoProgram : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so program, c and bus are ready here although
    // they are declared further down.
    DemoProgram() {
        bus.load(kProgramBase, program);
        bus.writer = &c;
        c.reg(15, kStack);
        c.special(kOffsetGbr, kVariables);
    }

    // Runs the routine with PR = 0, the stop sentinel of an SH-2 context, until it returns.
    void call(std::uint32_t entry) {
        // Other registers and memory stay as the test left them: arguments go into r4 and r5
        // beforehand, and a result is read from r0 afterwards.
        c.pc = entry;
        c.special(kOffsetPr, 0);
        run(c, bus, kBudget);
        // A failed ASSERT leaves this helper but not the test that called it, whose own checks
        // still run.
        ASSERT_EQ(c.pc, 0u) << "the routine at " << std::hex << entry << " did not return";
    }

    // Enters a handler as the board does: SR and the return pc (0, the stop sentinel) pushed.
    void interrupt(std::uint32_t handler) {
        // RTE pops the pc first and then SR, so the pc lies at the lower address: from kStack, 0
        // goes to 0x060FF7F8 and SR to 0x060FF7FC.
        const std::uint32_t sp = c.reg(15) - 8;
        bus.write(sp + 4, 4, 0xF0);
        bus.write(sp, 4, 0);
        c.reg(15, sp);
        c.pc = handler;
        run(c, bus, kBudget);
        ASSERT_EQ(c.pc, 0u) << "the handler at " << std::hex << handler << " did not return";
        // Shows that the handler popped both longs and left nothing of its own on the stack.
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
    for (const std::uint32_t code :
         {kEntry, kAngle, kAngle + 0xB2, kHandOffSignal, kSlaveEntry, kSlavePublish, kMasterStart,
          kVblankIn, kVblankOut, kBouncerPosition, kFloorRotation}) {
        // The table is looked up by address / 256, so 0x06064E80 is sought as 0x6064E. This shows
        // that a page exists, not that a unit starts at the address.
        EXPECT_NE(findPage(pageTable, code >> 8), nullptr) << std::hex << code;
    }
    c.pc = kEntry;
    // The tiny budget stops the run right after the jump; kBudget would carry on into the master's
    // start.
    run(c, bus, 2);
    EXPECT_EQ(c.pc, kMasterStart) << "the entry point jumps to the master's start";
}

TEST_F(DemoProgram, SoundDriverPassesTheReleaseChecks) {
    // The checks below index up to byte 0x5D6F, so a wrong size has to end the test here.
    ASSERT_EQ(driver.size(), 0x5D70u);
    EXPECT_EQ(be32(driver, 0), 0x0000A000u) << "reset stack";
    EXPECT_EQ(be32(driver, 4), 0x00001000u) << "reset pc";
    EXPECT_EQ(std::string(driver.begin() + 0x5D6C, driver.begin() + 0x5D70), "DEMO");
    EXPECT_EQ(be32(driver, 0x5D6C), 0x44454D4Fu) << "the driver tag";
    EXPECT_EQ(driver[0x1580] << 8 | driver[0x1581], 0x4E73) << "RTE at the exception return";
    // Level 5's autovector on the 68000: 0x60 + 4 * 5 = 0x74.
    const std::uint32_t timerVector = be32(driver, 0x60 + 4 * 5);
    EXPECT_GE(timerVector, 0x1000u);
    EXPECT_LT(timerVector, 0x5E00u) << "the level-5 handler lies in the translated pages";
}

TEST_F(DemoProgram, SlaveStartNamesTheEntryThenSendsSlaveOn) {
    // No slave runs in this test to set the ready flag, so it is set beforehand; a wait for it
    // then ends at once.
    bus.write(kSlaveReady, 4, 1);
    // Drops the set-up write from the log, so the count of three covers the routine alone.
    bus.writes.clear();
    call(kStartSlave);
    using W = MemoryBus::Write;
    ASSERT_EQ(bus.writes.size(), 3u);
    EXPECT_EQ(bus.writes[0].address, kSlaveEntryVector);
    // The entry address has to be in place before the command goes out, since the command is what
    // starts the slave.
    EXPECT_EQ(bus.writes[0].value, kSlaveEntry);
    EXPECT_EQ(bus.writes[1], (W{kSmpcSf, 1, 1, bus.writes[1].pc}));
    EXPECT_EQ(bus.writes[2], (W{kSmpcComreg, 1, 0x02, bus.writes[2].pc}));
}

TEST_F(DemoProgram, SoundStartMovesTheDriverByDmaBetweenHoldAndRelease) {
    // Finds the driver byte for byte inside the program, so the expected DMA source follows the
    // image when the link layout changes.
    const auto found = std::search(program.begin(), program.end(), driver.begin(), driver.end());
    ASSERT_NE(found, program.end()) << "the program carries the driver";
    const auto image = kProgramBase + static_cast<std::uint32_t>(found - program.begin());
    EXPECT_EQ(image % 4, 0u);

    call(kSoundStart);
    using W = MemoryBus::Write;
    // The order matters as much as the values: source, destination and length are set before the
    // first write to +0x10, and the two PDR2 writes enclose the whole transfer. The pc fields are
    // 0 because the loop below clears them in its copy.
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
    // Starts with the mask at 15, so the last check can tell that the routine lowered it.
    c.special(kOffsetSr, 0xF0);
    call(kEnableVblank);
    EXPECT_EQ(bus.read(kVblankInSlot, 4), kVblankIn);
    EXPECT_EQ(bus.read(kVblankOutSlot, 4), kVblankOut);
    // Bits 0 and 1 clear: V-blank-in and V-blank-out pass, and the other sources stay masked.
    EXPECT_EQ(bus.read(kScuIms, 4), 0xFFFFFFFCu);
    // Unwritten memory reads as 0 as well, so the logged write is what proves that the status was
    // cleared.
    ASSERT_EQ(bus.writesTo(kScuIst).size(), 1u);
    EXPECT_EQ(bus.read(kScuIst, 4), 0u);
    EXPECT_EQ(c.special(kOffsetSr) & 0xF0, 0u) << "interrupt mask open";
}

TEST_F(DemoProgram, VblankInCountsFramesAndMovesTheRunner) {
    struct Case {
        std::uint32_t before, screenX;
    };
    // The runner stands at 32 + the low byte of the new count. From 254 the count becomes 255 and
    // x is 287; from 255 it becomes 256 and x wraps to 32.
    for (const Case k : {Case{0, 33}, Case{254, 287}, Case{255, 32}, Case{0x1234, 32 + 0x35}}) {
        bus.write(kFrameCount, 4, k.before);
        interrupt(kVblankIn);
        EXPECT_EQ(bus.read(kFrameCount, 4), k.before + 1);
        EXPECT_EQ(bus.read(kRunnerVertex, 2), k.screenX - 16) << "frame " << k.before + 1;
    }
}

TEST_F(DemoProgram, VblankOutSamplesPlayerOneAndTheSystemContacts) {
    bus.write(kIoPlayer1, 1, 0xDF);
    bus.write(kIoSystem, 1, 0xEF);
    interrupt(kVblankOut);
    // The byte is kept as read, without inversion, because the movement and steering routines take
    // a clear bit as a closed contact.
    EXPECT_EQ(bus.read(kInputP1, 4), 0xDFu);
    EXPECT_EQ(bus.read(kInputSystem, 4), 0xEFu);
}

TEST_F(DemoProgram, PlayerMovesWithClosedContactsInsideTheScreen) {
    struct Case {
        std::uint8_t contacts; // as read: a clear bit is a closed contact
        std::uint32_t x, y, movedX, movedY;
    };
    // Bits 0x80, 0x40, 0x20 and 0x10 are left, right, up and down, one pixel a call. 0x5F clears
    // left and up, so 152, 96 becomes 151, 95. The position holds at 0, 0 and at 304, 208, and
    // 0x0F closes all four, which cancel out.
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
        // The unary plus prints the byte as a number instead of a character.
        const auto where = ::testing::Message() << std::hex << "contacts 0x" << +k.contacts;
        EXPECT_EQ(bus.read(kPlayerX, 4), k.movedX) << where;
        EXPECT_EQ(bus.read(kPlayerY, 4), k.movedY) << where;
        // The vertex is relative to the local origin 16, 16 and may be negative: position 0, 0 is
        // stored as 0xFFF0FFF0. Without the masks the sign bits of y would spill into x.
        EXPECT_EQ(bus.read(kPlayerVertex, 4),
                  ((k.movedX - 16) & 0xFFFF) << 16 | ((k.movedY - 16) & 0xFFFF))
            << where;
    }
}

TEST_F(DemoProgram, BouncerGoesToAndFroOverFiveHundredTwelveFrames) {
    struct Case {
        std::uint32_t frame, x;
    };
    // With f = frame % 512, x is 32 + f up to 255 and then 287 - (f - 256). Frame 300 gives 287 -
    // 44 = 243, and 0x10101 leaves 257 and gives 286. Both turning points last two frames.
    for (const Case k : {Case{0, 32}, Case{1, 33}, Case{255, 287}, Case{256, 287}, Case{300, 243},
                         Case{511, 32}, Case{512, 32}, Case{0x10101, 286}}) {
        c.reg(4, k.frame);
        call(kBouncerPosition);
        EXPECT_EQ(c.reg(0), k.x << 16 | 176) << "frame " << k.frame;
        EXPECT_EQ(c.reg(4), k.frame);
    }
}

// The floor's matrix for frame n: a turn in 256 frames, A = E = cos, B = -sin, D = sin in 16.16
// from the sine table of round(16384 sin).
TEST_F(DemoProgram, FloorTurnsATurnInTwoHundredFiftySixFrames) {
    // Frame 300 is past a full turn and has to match frame 44.
    for (const std::uint32_t frame : {0u, 44u, 64u, 160u, 300u}) {
        c.reg(4, frame);
        call(kFloorRotation);
        const double angle = 2 * 3.14159265358979323846 * (frame % 256) / 256;
        const auto fixed = [](double v) {
            // Rounds to the table's step first and then scales by 4 to 16.16. Frame 44's sine is
            // 14449 in the table and so 57796; rounding straight to 16.16 would give 57798 and
            // fail.
            return static_cast<std::uint32_t>(4 * std::lround(16384 * v));
        };
        const auto where = ::testing::Message() << "frame " << frame;
        EXPECT_EQ(bus.read(kSlaveRotation, 4), fixed(std::cos(angle))) << where;
        EXPECT_EQ(bus.read(kSlaveRotation + 4, 4), fixed(-std::sin(angle))) << where;
        EXPECT_EQ(bus.read(kSlaveRotation + 8, 4), fixed(std::sin(angle))) << where;
        EXPECT_EQ(bus.read(kSlaveRotation + 12, 4), fixed(std::cos(angle))) << where;
        EXPECT_EQ(c.reg(4), frame);
    }
}

// The angle of (r4, r5) in 16 bits of a turn, from +x towards +y, by octant and a table of 32
// steps an eighth of a turn; the zero vector gives 0 when the routine runs as translated code.
TEST_F(DemoProgram, AngleRoutineGivesTheDirectionOfAVector) {
    struct Case {
        std::int32_t x, y;
        std::uint32_t angle;
    };
    // The smaller component over the larger is cut to 32nds before the lookup: 1/3 becomes 10/32,
    // whose arctangent is 3159 units, where the exact angle would be about 3356. In the same way
    // 1/100 becomes 0/32 and gives 0, and 299/300 becomes 31/32 and gives 8026.
    const Case cases[] = {
        {1, 0, 0x0000},
        {1, 1, 0x2000},
        {0, 1, 0x4000},
        {-1, 1, 0x6000},
        {-1, 0, 0x8000},
        {-1, -1, 0xA000},
        {0, -1, 0xC000},
        {1, -1, 0xE000},
        {0, 0, 0x0000},
        {3, 1, 3159},
        {-2, 7, 0x8000 - (0x4000 - 2860)},
        {100, -1, 0},
        {-300, -299, 0x8000 + 8026},
    };
    for (const Case& k : cases) {
        c.reg(4, static_cast<std::uint32_t>(k.x));
        c.reg(5, static_cast<std::uint32_t>(k.y));
        // A marker in a register the routine must leave alone.
        c.reg(6, 0x600D);
        call(kAngle);
        const auto where = ::testing::Message() << "vector " << k.x << ", " << k.y;
        EXPECT_EQ(c.reg(0), k.angle & 0xFFFF) << where;
        EXPECT_EQ(c.reg(6), 0x600Du) << where << ": only r0-r5 change";
    }
}

// The heading from player 1's contacts, and the compass's corners A, B, C, D turned by it about
// (256, 112) (vertices minus the local origin 16, 16).
TEST_F(DemoProgram, SteeringTurnsTheCompassToTheHeldDirection) {
    struct Case {
        std::uint8_t contacts; // as read: a clear bit is a closed contact
        std::uint32_t heading;
        std::int16_t corners[8];
    };
    // The corners lie 12 pixels from the centre on both axes. At 0x2000 corner A turns to 12 *
    // sqrt(2) = 16.97 above the centre and is expected at 16, so y is 112 - 16 = 96: fractions are
    // dropped, not rounded. At half a turn opposite corners change places.
    const Case cases[] = {
        {0xFF, 0x0000, {244, 100, 268, 100, 268, 124, 244, 124}},
        {0xAF, 0x2000, {256, 96, 272, 112, 256, 128, 240, 112}},  // right and down
        {0x7F, 0x8000, {268, 124, 244, 124, 244, 100, 268, 100}}, // left
    };
    for (const Case& k : cases) {
        bus.write(kInputP1, 4, k.contacts);
        c.reg(8, 0x600D);
        call(kSteer);
        const auto where = ::testing::Message() << std::hex << "contacts 0x" << +k.contacts;
        EXPECT_EQ(bus.read(kHeading, 4), k.heading) << where;
        EXPECT_EQ(c.reg(8), 0x600Du) << where << ": the main loop's frame";
        for (std::uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(bus.read(kCompassVertices + 2 * i, 2),
                      static_cast<std::uint16_t>(k.corners[i] - 16))
                << where << ", vertex word " << i;
        }
    }
}

// What the master's pass moves each frame: the scrolls, the wave, NBG1's priority, the fade, the
// start button's tint and the pulser's size.
TEST_F(DemoProgram, PicturePassFollowsTheFrameNumber) {
    struct Case {
        std::uint32_t frame;
        std::uint8_t system; // as read: 0xEF holds start
        std::uint16_t lineScroll, priorities, offset, offsetSelect, pulser;
    };
    // The line scroll value counts words: 0x5800 is byte 0xB000, the start of the wave table, and
    // 2 more a frame steps one line, back to the start after 32. Bit 5 of the frame number picks
    // the priorities. The fade starts at 0x100, which is -256 in nine bits, and rises by 8 a frame
    // to 0 at frame 32. The pulser fits 16 + 2 * (frame % 16): frame 101 gives 26.
    const Case cases[] = {
        {0, 0xFF, 0x5800, 0x0205, 0x100, 0, 16},  {1, 0xFF, 0x5802, 0x0205, 0x108, 0, 18},
        {31, 0xFF, 0x583E, 0x0205, 0x1F8, 0, 46}, {32, 0xFF, 0x5800, 0x0405, 0, 0, 16},
        {64, 0xEF, 0x5800, 0x0205, 0, 0x7F, 16},  {101, 0xEF, 0x580A, 0x0405, 0, 0x7F, 26},
    };
    for (const Case& k : cases) {
        bus.write(kInputSystem, 4, k.system);
        c.reg(4, k.frame);
        call(kMovePicture);
        const auto where = ::testing::Message() << "frame " << k.frame;
        EXPECT_EQ(bus.read(kVdp2Registers + 0x70, 2), k.frame) << where << ": NBG0 scroll X";
        EXPECT_EQ(bus.read(kVdp2Registers + 0x84, 2), k.frame) << where << ": NBG1 scroll Y";
        EXPECT_EQ(bus.read(kVdp2Registers + 0xA6, 2), k.lineScroll) << where;
        EXPECT_EQ(bus.read(kVdp2Registers + 0xF8, 2), k.priorities) << where;
        for (const std::uint32_t colour : {0x114u, 0x116u, 0x118u}) {
            EXPECT_EQ(bus.read(kVdp2Registers + colour, 2), k.offset) << where;
        }
        EXPECT_EQ(bus.read(kVdp2Registers + 0x112, 2), k.offsetSelect) << where;
        EXPECT_EQ(bus.read(kPulserSize, 4), std::uint32_t{k.pulser} << 16 | k.pulser) << where;
    }
}

TEST_F(DemoProgram, HandOffRunsTheSlaveBetweenSinitAndPublication) {
    c.reg(4, 300);
    // Not started through call: the SINIT write stops the master in mid-routine, and call would
    // report that it did not return.
    c.pc = kHandOff;
    c.special(kOffsetPr, 0);
    run(c, bus, kBudget);
    ASSERT_EQ(c.stopFlag, 1) << "the SINIT write stops the master";
    EXPECT_EQ(bus.read(kHandOffRequest, 4), 300u);
    const auto signal = bus.writesTo(kSinit);
    ASSERT_EQ(signal.size(), 1u);
    EXPECT_EQ(signal[0].pc, kHandOffSignal) << "the one address that arms the hand-off";

    Context slave{};
    // From here the log and the stop flag belong to the slave, until writer is set back to the
    // master below.
    bus.writer = &slave;
    // The bus does not model the capture flag, so the test raises it by hand.
    bus.write(kSlaveFtcsr, 1, 0x80); // the input capture the SINIT write raises
    slave.pc = kSlaveEntry;
    slave.stopPc = kSlavePublish;
    run(slave, bus, kBudget);
    ASSERT_EQ(slave.pc, kSlavePublish);
    EXPECT_EQ(bus.read(kSlaveReady, 4), 1u);
    EXPECT_EQ(bus.read(kSlaveFtcsr, 1), 0u) << "capture flag cleared";
    // Frame 300: the bouncer's x is 243 in the upper half, y is 176 in the lower.
    EXPECT_EQ(bus.read(kSlaveResult, 4), 243u << 16 | 176);
    EXPECT_EQ(bus.read(kSlaveRotation + 8, 4), 4u * 14449) << "sin of 44 256ths of a turn";
    // The results are already in memory while the done word is untouched: a master that sees the
    // done word can rely on them.
    EXPECT_TRUE(bus.writesTo(kHandOffDone).empty());
    // Moves the stop on to the wait loop, so this run passes the publishing write.
    slave.stopPc = kSlaveWait;
    run(slave, bus, kBudget);
    EXPECT_EQ(slave.pc, kSlaveWait) << "back waiting for the next request";
    const auto published = bus.writesTo(kHandOffDone);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], (MemoryBus::Write{kHandOffDone, 4, 300, kSlavePublish}));

    bus.writer = &c;
    // The master goes on from the pc where it stopped. Its PR is still 0, so returning ends the
    // run.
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
    EXPECT_EQ(bus.read(0x05C000A0u, 2), 0x0008u) << "user clipping before the runner";
    EXPECT_EQ(bus.read(0x05C00140u, 2), 0x8000u) << "END after the compass";
    // The maps: NBG0's band of three cell rows, NBG1's and RBG0's checkers.
    EXPECT_EQ(bus.read(0x05E04000u, 2), 1u) << "NBG0: tile 1 at cell 0, 0";
    EXPECT_EQ(bus.read(0x05E04002u, 2), 2u) << "tile 2 at cell 1, 0";
    // A row has 64 names of 2 bytes, 0x80 in all, so cell 0, 1 is at +0x80 and row 3 starts at
    // +0x180.
    EXPECT_EQ(bus.read(0x05E04080u, 2), 2u) << "tile 2 at cell 0, 1";
    EXPECT_EQ(bus.read(0x05E04180u, 2), 0u) << "nothing from cell row 3";
    EXPECT_EQ(bus.read(0x05E08000u, 2), 3u) << "NBG1: tile 3 at cell 0, 0";
    EXPECT_EQ(bus.read(0x05E08002u, 2), 4u) << "tile 4 at cell 1, 0";
    // 63 * 0x80 + 63 * 2 = 0x1FFE, the last name of the map.
    EXPECT_EQ(bus.read(0x05E09FFEu, 2), 3u) << "tile 3 at cell 63, 63";
    EXPECT_EQ(bus.read(0x05E0A000u, 2), 8u) << "RBG0: character 8 at cell 0, 0";
    EXPECT_EQ(bus.read(0x05E0A7FEu, 2), 8u) << "character 8 at cell 31, 31";
    EXPECT_EQ(bus.read(0x05E0A800u, 2), 0u) << "RBG0's page has 32 x 32 names";
    // NBG1's wave, a long a line with the offset in its first word.
    struct Entry {
        std::uint32_t line, offset;
    };
    for (const Entry e : {Entry{0, 0}, Entry{8, 8}, Entry{16, 16}, Entry{24, 8}, Entry{255, 1}}) {
        EXPECT_EQ(bus.read(0x05E0B000u + 4 * e.line, 4), e.offset << 16) << "line " << e.line;
    }
    // RBG0's coefficients: transparent down to line 40, then 32 / (line - 40) in 16.16.
    EXPECT_EQ(bus.read(0x05E40000u, 4), 0x80000000u);
    // One long a line: 0xA0 / 4 = 40, and 0x220 / 4 = 136, where 32 / 96 is cut to 21845.
    EXPECT_EQ(bus.read(0x05E400A0u, 4), 0x80000000u) << "line 40";
    EXPECT_EQ(bus.read(0x05E400A4u, 4), 32u << 16) << "line 41";
    EXPECT_EQ(bus.read(0x05E40220u, 4), (32u << 16) / 96) << "line 136";
    EXPECT_EQ(bus.read(0x05E40380u, 4), 0u) << "224 lines";
    EXPECT_EQ(bus.read(0x05E0C000u, 4), 0xFF600000u) << "rotation parameters: Xst -160";
    EXPECT_EQ(bus.read(0x05E0C044u, 4), 1024u << 16) << "Mx";
    EXPECT_EQ(bus.read(0x05E06000u, 2), 0x5146u) << "back screen colour";
    // One read covers two colour words: 0x4210 is colour 1 and 0x2000 colour 2.
    EXPECT_EQ(bus.read(0x05F00002u, 4), 0x42102000u) << "colours 1 and 2";
    EXPECT_EQ(bus.read(kPtmr, 2), 2u) << "VDP1 draws after each frame change";
    EXPECT_EQ(bus.read(kVdp2Registers + 0x114, 2), 0x100u) << "black until the first frame";
    ASSERT_FALSE(bus.writes.empty());
    // Being last is what counts: the tables and registers are complete before the display comes
    // on. The pc is compared with itself and so left open.
    EXPECT_EQ(bus.writes.back(), (MemoryBus::Write{kTvmd, 2, 0x8000, bus.writes.back().pc}));
}

} // namespace
} // namespace velmora::aot
