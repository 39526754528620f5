/*
 * Drives the sound chip's register file through write and read, and checks which address ranges
 * store, mirror, drop or refuse a word. All but the first test use ScspRig, whose clock stays at 0
 * unless render moves it, so pending bits change here through the writes alone. The tests of the
 * DMA and DSP start words read the register again after a refusal, which shows that the check
 * comes before the store. The last two tests reach into the voices, because the monitor word and
 * the key execute depend on voice state.
 */
#include "tests/sound/scsp_rig.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace velmora::test {
namespace {

template <typename Error, typename Call> void expectError(Call&& call, const char* message) {
    EXPECT_EQ(errorOf<Error>(std::forward<Call>(call)), message);
}

TEST(ScspRegisters, MisplacedOffsetsAreRefusedBeforeAnyPoll) {
    NativeScsp chip;
    // Three offsets are odd and three are even but past 0xFFE, so alignment and range are each
    // tested on their own.
    for (std::uint32_t offset : {0x001u, 0x41Fu, 0xFFFu, 0x1000u, 0x1002u, 0xFFFFFFFEu}) {
        expectError<std::out_of_range>([&] { chip.write(offset, 0x1234, 5'000'000); },
                                       "SCSP register write alignment/range");
        expectError<std::out_of_range>([&] { (void)chip.read(offset); },
                                       "SCSP register read alignment/range");
    }
    EXPECT_FALSE(chip.clockStarted) << "a refused write must not poll";
    EXPECT_EQ(chip.renderedFrames, 0u);
}

TEST(ScspRegisters, StoredWordsReadBack) {
    ScspRig rig;
    for (std::uint32_t offset :
         {0x002u, 0x3FEu, 0x402u, 0x41Eu, 0x424u, 0x42Au, 0x600u, 0x7BEu, 0x800u, 0xBFEu}) {
        // The value differs for each offset, so a word landing at a wrong address shows up. The
        // largest, 0xA500 + 0xBFE = 0xB0FE, still fits 16 bits.
        rig.set(offset, static_cast<std::uint16_t>(0xA500 + offset));
        EXPECT_EQ(rig.chip.read(offset), 0xA500 + offset) << std::hex << offset;
    }
}

TEST(ScspRegisters, UnusedAndDspWorkRangesKeepNothing) {
    ScspRig rig;
    for (std::uint32_t offset : {0x430u, 0x500u, 0x5FEu, 0xC00u, 0xE42u, 0xFFEu}) {
        rig.set(offset, 0xBEEF);
        EXPECT_EQ(rig.chip.read(offset), 0) << std::hex << offset;
        EXPECT_EQ(rig.chip.registers[offset / 2], 0) << std::hex << offset;
    }
}

TEST(ScspRegisters, TopOfTheStackAreaMirrorsTheWordsBelow) {
    ScspRig rig;
    // The mirror lies 0x40 above its target: 0x7C2 reads 0x782, and a write to 0x7FE lands in
    // 0x7BE.
    rig.set(0x782, 0x1111);
    EXPECT_EQ(rig.chip.read(0x7C2), 0x1111);
    rig.set(0x7FE, 0x2222);
    EXPECT_EQ(rig.chip.read(0x7BE), 0x2222);
    EXPECT_EQ(rig.chip.registers[0x7FE / 2], 0) << "the mirror itself holds nothing";
}

TEST(ScspRegisters, SoftwareRequestIsTheOnlyWritablePendingBit) {
    ScspRig rig;
    rig.set(0x420, 0xFFFF);
    EXPECT_EQ(rig.chip.read(0x420), 0x0020);
    rig.set(0x420, 0x0000);
    EXPECT_EQ(rig.chip.read(0x420), 0x0000) << "SCIPD bit 5 follows the written bit";
    rig.set(0x42C, 0xFFFF);
    EXPECT_EQ(rig.chip.read(0x42C), 0x0020);
    rig.set(0x42C, 0x0000);
    EXPECT_EQ(rig.chip.read(0x42C), 0x0020) << "MCIPD writes only set bit 5";
}

TEST(ScspRegisters, ResetRegistersClearPendingBitsAndKeepTheValue) {
    ScspRig rig;
    rig.set(0x420, 0x0020);
    rig.set(0x422, 0x0020);
    EXPECT_EQ(rig.chip.read(0x420), 0);
    EXPECT_EQ(rig.chip.read(0x422), 0x0020);
    rig.set(0x42C, 0x0020);
    rig.set(0x42E, 0xFFFF);
    EXPECT_EQ(rig.chip.read(0x42C), 0);
    EXPECT_EQ(rig.chip.read(0x42E), 0xFFFF);
}

TEST(ScspRegisters, DmaStartIsRefusedAndStoresNothing) {
    ScspRig rig;
    rig.set(0x416, 0x0ABC);
    EXPECT_EQ(rig.chip.read(0x416), 0x0ABC);
    expectError<std::runtime_error>([&] { rig.set(0x416, 0x1000); },
                                    "SCSP internal DMA engine pending");
    EXPECT_EQ(rig.chip.read(0x416), 0x0ABC);
}

TEST(ScspRegisters, DspProgramGateOpensOnlyOnAnEmptyProgram) {
    ScspRig rig;
    rig.set(0xBF0, 0);
    expectError<std::runtime_error>([&] { rig.set(0xBF0, 1); },
                                    "SCSP DSP signal processing pending");
    EXPECT_EQ(rig.chip.read(0xBF0), 0);
    // With a non-zero program word stored, even writing 0 to the gate is refused; clearing that
    // word makes the same write acceptable again.
    rig.set(0x800, 0x0001);
    for (std::uint16_t value : {0x0000, 0x4321}) {
        expectError<std::runtime_error>([&] { rig.set(0xBF0, value); },
                                        "SCSP DSP signal processing pending");
    }
    rig.set(0x800, 0);
    rig.set(0xBF0, 0);
}

TEST(ScspRegisters, MonitorWordShowsTheSelectedVoice) {
    ScspRig rig;
    // A voice never started: sample index 0, release, level 383.
    EXPECT_EQ(rig.chip.read(0x408), 3 << 5 | (31 - (383 >> 5)));
    // Slot 3 runs 128 samples a frame through a long forward loop, its attack held at 383.
    rig.start(3, 0, 0, 0xFFFF, loopBits(1), pitchWord(7, 0), 0, kFullSend);
    rig.render(100); // sample index 12,800: bits 15-12 are 3
    // The slot number sits from bit 11 up: 3 << 11 = 0x1800.
    rig.set(0x408, 0x1800);
    // Sample index 12,800 / 4,096 gives 3 for the bits from 7 up, phase 0 is the attack, and level
    // 383 gives 31 - 11 = 20.
    EXPECT_EQ(rig.chip.read(0x408), 3 << 7 | 0 << 5 | 20);
    EXPECT_EQ(rig.chip.registers[0x408 / 2], 0x1800) << "MSLC is stored";
    rig.set(0x408, 0x0000);
    EXPECT_EQ(rig.chip.read(0x408), 3 << 5 | 20);
}

TEST(ScspRegisters, KeyExecuteIsNeverStored) {
    ScspRig rig;
    rig.start(3, 0, 0, 100, loopBits(1));
    EXPECT_EQ(rig.slotWord(3, 0), scsp::kKeyOn | loopBits(1));
    // A byte store of 0x10 to the high half: the session merges it with the stored low byte.
    const auto merged = static_cast<std::uint16_t>(0x10 << 8 | (rig.slotWord(3, 0) & 0xFF));
    // The merged word is 0x1020: KYONEX set, KYONB clear, loop bits kept. It therefore acts as a
    // key-off, and 0x0020 remains stored.
    rig.slot(3, 0, merged);
    EXPECT_EQ(rig.slotWord(3, 0), loopBits(1));
    EXPECT_EQ(rig.chip.voices[3].phase, 3u) << "the key execute found KYONB clear";
}

} // namespace
} // namespace velmora::test
