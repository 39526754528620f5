/*
 * Lets the session fail inside runCooperative, hands the caught error to failWithCrashDump, and
 * checks the message raised in turn and the files left in the current directory. Both tests go
 * through runIntoCrashDump, which keeps the first error apart from the second, and
 * expectEveryDumpFile, which checks names and sizes. Program counters are decimal in the message
 * and hexadecimal in the trace file, so one address appears in two forms.
 */
#include "app/crash_dump.hpp"
#include "tests/app/player_session.hpp"
#include "tests/support/error_text.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// The crash dump after the master of the player tests' EPROM failed on purpose: in its own store,
// and in the sound chip's poll, which must not strike again inside the dump.
namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::errorOf;
using test::readFile;
using test::readText;

class CrashDump : public test::PlayerSessionTest {
protected:
    // Runs until runCooperative raises, then dumps; the message the dump raises in its turn.
    std::string runIntoCrashDump(std::string& failure) {
        try {
            session->runCooperative(1000);
        } catch (const std::exception& error) {
            failure = error.what();
            // The dump is made inside the handler, while error still refers to a live exception.
            // errorOf catches what failWithCrashDump raises and returns its text.
            return errorOf([&] { failWithCrashDump(*session, trace, error); });
        }
        return "the run did not fail";
    }

    static void expectEveryDumpFile() {
        const std::pair<const char*, std::uintmax_t> files[] = {
            {"native-scsp.bin", 4096},         {"native-vdp2-regs.bin", 512},
            {"native-workram.bin", 1'048'576}, {"native-display.bin", 262'144},
            {"native-draw.bin", 262'144},      {"native-vdp2.bin", 524'288},
            {"native-cram.bin", 4096},         {"native-vdp1-regs.bin", 32},
            {"native-player-stores.txt", 0},   {"native-player-trace.txt", 0},
        };
        for (const auto& [name, size] : files) {
            // A fatal assertion leaves this helper but not the test that called it, so the
            // caller's later checks still run.
            ASSERT_TRUE(fs::exists(name)) << name;
            // Size 0 in the table stands for a text file whose length depends on the run; it only
            // has to exist.
            if (size != 0) {
                EXPECT_EQ(fs::file_size(name), size) << name;
            }
        }
    }
};

TEST_F(CrashDump, AFailedStoreLeavesTheDumpFilesAndBothProgramCountersInTheMessage) {
    installTrace({.trace = true});
    std::string failure;
    const std::string message = runIntoCrashDump(failure);
    EXPECT_EQ(failure, "Native data write service pending at 0x5800000");
    // 100679956 is 0x06004114, the PC in the register line of the trace below and the last unit
    // listed there.
    EXPECT_EQ(message, failure + " at main PC 100679956 sound PC 0");
    expectEveryDumpFile();

    EXPECT_EQ(readText("native-player-stores.txt"), "M 6004110 60c7000 4 5a\n")
        << "the frame-gate store is not a player store";
    EXPECT_EQ(readText("native-player-trace.txt"),
              "M 6004108\nM 600410a\nM 600410c\nM 600410e\nM 6004110\nM 6004112\nM 6004114\n"
              "PC=6004114 R0=5a R1=60c7000 R2=60ffc10 R3=5800000 R4=0 R5=0 R6=0 R7=0 R8=0 R9=0 "
              "R10=0 R11=0 R12=0 R13=0 R14=0 R15=60fff00\n"
              "PC=0 R0=0 R1=0 R2=0 R3=0 R4=0 R5=0 R6=0 R7=0 R8=0 R9=0 R10=0 R11=0 R12=0 R13=0 "
              "R14=0 R15=0\n");
    const std::vector<std::uint8_t> workRam = readFile("native-workram.bin");
    // Work RAM starts at guest address 0x06000000, so offset 0x4108 is the first unit of the
    // trace, 0x06004108.
    EXPECT_EQ(workRam[0x4108], 0xD1) << "the program, most significant byte first";
    EXPECT_EQ(workRam[0x4109], 0x04);
    // The store put the 4-byte value 0x5A at 0x060C7000; with the highest byte first, 5A lands in
    // the last of the four bytes.
    EXPECT_EQ(workRam[0xC7003], 0x5A) << "the store before the failure";
}

TEST_F(CrashDump, ASoundChipThatFailsInItsPollIsDumpedWithoutPollingIt) {
    installTrace({});
    session->masterContext.pc = test::kChipSetUp;
    session->runCooperative(100); // voice 0 keyed on and modulated at guest time 0
    ASSERT_EQ(session->masterContext.pc, test::kChipLoop);
    clock.advance(1'000'000); // the next poll renders, and refuses the voice
    std::string failure;
    const std::string message = runIntoCrashDump(failure);
    ASSERT_EQ(failure, "SCSP active waveform/modulation pending");
    // A guest read of the registers would poll the chip and fail again.
    EXPECT_EQ(errorOf([&] { session->read(0x05B00000, 2); }), failure);

    // 100683790 is 0x0600500E, again the PC of the trace file.
    EXPECT_EQ(message, failure + " at main PC 100683790 sound PC 0");
    expectEveryDumpFile();
    const std::vector<std::uint8_t> registers = readFile("native-scsp.bin");
    // KYONB is bit 11 of the 16-bit register, hence 0x08 in its high byte. Had KYONEX, bit 12,
    // been stored too, the byte would be 0x18.
    EXPECT_EQ(registers[0x00], 0x08) << "KYONB stays, KYONEX is not stored";
    EXPECT_EQ(registers[0x01], 0x00);
    EXPECT_EQ(registers[0x06], 0x7F) << "LEA, high byte first";
    EXPECT_EQ(registers[0x07], 0xFF);
    EXPECT_EQ(registers[0x0E], 0x10) << "the modulation level";
    EXPECT_EQ(readText("native-player-trace.txt"),
              "PC=600500e R0=1000 R1=5b00000 R2=0 R3=0 R4=0 R5=0 R6=0 R7=0 R8=0 R9=0 R10=0 "
              "R11=0 R12=0 R13=0 R14=0 R15=60fff00\n"
              "PC=0 R0=0 R1=0 R2=0 R3=0 R4=0 R5=0 R6=0 R7=0 R8=0 R9=0 R10=0 R11=0 R12=0 R13=0 "
              "R14=0 R15=0\n")
        << "without VELMORA_TRACE no units are kept";
}

} // namespace
} // namespace velmora
