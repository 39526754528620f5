/*
 * Checks how guest time becomes audio frames, how rendered samples queue up, and when a key-on or
 * a render is refused. A poll turns the nanoseconds since the clock origin into a frame count,
 * renders the frames that have fallen due and appends two samples for each to the output, which
 * takeAudio empties. A key execute validates the slots before voices start, and the render checks
 * sound RAM and modulation again because both can change under a sounding voice. The trace test
 * also depends on the environment, the working directory and a dump count shared by the whole
 * process.
 */
#include "sound/sample_clock.hpp"
#include "tests/sound/scsp_rig.hpp"
#include "tests/support/error_text.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace velmora::test {
namespace {

void expectRuntimeError(const std::function<void()>& call, const std::string& message) {
    EXPECT_EQ(errorOf<std::runtime_error>(call), message);
}

TEST(ScspClock, SplitFormulaIsExactAcrossSeconds) {
    for (std::uint64_t n : {1ull, 2ull, 44099ull, 44100ull, 44101ull, 441000ull, 123456789ull}) {
        // frameTime rounds up and audioPeriodsIn rounds down, so they meet exactly: frame 1 is due
        // at 22,676 ns, and 22,675 ns still gives 0.
        EXPECT_EQ(audioPeriodsIn(frameTime(n)), n);
        EXPECT_EQ(audioPeriodsIn(frameTime(n) - 1), n - 1);
    }
    // Multiplying this time by 44,100 directly would overflow 64 bits, so the result is right only
    // if the calculation is split.
    EXPECT_EQ(audioPeriodsIn(~0ull), 813'501'413'650'591ull) << "(2^64 - 1) x 44,100 / 10^9";
}

TEST(ScspClock, FramesAreDueFromTheFirstPoll) {
    NativeScsp chip;
    const std::uint64_t origin = 7'000'000'005;
    // The first poll sets the origin and renders nothing; later frames are counted from that
    // origin, not from time 0.
    chip.poll(origin);
    EXPECT_EQ(chip.clockOrigin, origin);
    EXPECT_EQ(chip.renderedFrames, 0u);
    chip.poll(origin + frameTime(44101) - 1); // 1,000,022,675 ns
    EXPECT_EQ(chip.renderedFrames, 44100u);
    chip.poll(origin + frameTime(44101));
    EXPECT_EQ(chip.renderedFrames, 44101u);
    EXPECT_EQ(chip.takeAudio().size(), 2u * 44101);
    EXPECT_TRUE(chip.takeAudio().empty());
}

TEST(ScspClock, TimeMayNotRunBackwards) {
    NativeScsp chip;
    chip.poll(1'000'000);
    expectRuntimeError([&] { chip.poll(999'999); }, "SCSP monotonic audio clock moved backwards");
    chip.poll(frameTime(100) + 1'000'000);
    // This time is past the origin but behind the 100 frames already rendered, so comparing with
    // the origin alone would not catch it.
    expectRuntimeError([&] { chip.poll(frameTime(99) + 1'000'000); },
                       "SCSP monotonic audio clock moved backwards");
    EXPECT_EQ(chip.renderedFrames, 100u);
}

TEST(ScspClock, AtMostTenSecondsRenderAtOnce) {
    NativeScsp chip;
    chip.poll(0);
    chip.poll(10'000'000'000); // exactly 441,000 frames
    EXPECT_EQ(chip.renderedFrames, 441000u);
    // Eleven more seconds would be 485,100 frames. The refusal comes before any of them is
    // rendered, so the count stays at 441,000.
    expectRuntimeError([&] { chip.poll(21'000'000'000); },
                       "SCSP audio backlog exceeds ten seconds");
    EXPECT_EQ(chip.renderedFrames, 441000u);
}

TEST(ScspQueue, KeepsTheNewestTwoSeconds) {
    ScspRig rig;
    // Sample i holds i + 1, so a queued value tells which frame it came from.
    for (int i = 0; i < 1000; ++i) {
        rig.put16(2 * static_cast<std::uint32_t>(i), static_cast<std::int16_t>(i + 1));
    }
    rig.start(0, 0, 0, 1000, loopBits(1));
    rig.now = frameTime(88200);
    // Polls directly because rig.render would take the samples out of the queue under test.
    rig.chip.poll(rig.now);
    ASSERT_EQ(rig.chip.output.size(), 176400u);
    EXPECT_EQ(rig.chip.output.front(), 1);
    rig.now = frameTime(88201);
    rig.chip.poll(rig.now);
    ASSERT_EQ(rig.chip.output.size(), 176400u);
    EXPECT_EQ(rig.chip.output[0], 2) << "the oldest frame, both samples, is gone";
    EXPECT_EQ(rig.chip.output[1], 2);
    // The newest frame has index 88,200, which the 1,000-sample loop maps to sample 200, holding
    // 201.
    EXPECT_EQ(rig.chip.output.back(), 88200 % 1000 + 1);
    EXPECT_EQ(rig.chip.takeAudio().size(), 176400u);
    EXPECT_TRUE(rig.chip.output.empty());
}

TEST(ScspQueue, NonzeroFramesCountsFramesWithSound) {
    ScspRig rig;
    rig.put16(0, 5000);
    // Left silenced by pan, right heard: every frame counts.
    rig.start(0, 0, 0, 1, loopBits(1), pitchWord(0, 0), kDirect, kFullSend | 0x0F00);
    rig.render(10);
    EXPECT_EQ(rig.chip.nonzeroFrames, 10u);
    // MVOL 0 mutes the output while the voice plays on: frames are still rendered but no longer
    // count as non-zero.
    rig.set(0x400, 0);
    rig.render(10);
    EXPECT_EQ(rig.chip.nonzeroFrames, 10u);
    EXPECT_EQ(rig.chip.renderedFrames, 20u);
}

struct KeyOnFault {
    const char* name;
    std::uint32_t offset; // a slot-4 register set before the key-on, or 0 for none
    std::uint16_t value;
    std::uint16_t word0Bits;
    const char* message;
};

// Slot 4 starts at 0x80, so 0x86 is its LEA, 0x8E its word 7 and 0x92 its word 9. With LSA at 16,
// an LEA of 16 makes the loop empty and an LEA of 8 inverts it.
const KeyOnFault kKeyOnFaults[] = {
    {"InternalWaveform", 0, 0, 0x0080, "SCSP internal waveform synthesis pending at slot 4"},
    {"PhaseModulation", 0x8E, 0x0001, 0, "SCSP phase modulation pending at slot 4"},
    {"Lfo", 0x92, 0x0080, 0, "SCSP LFO modulation pending at slot 4"},
    {"EmptyLoop", 0x86, 0x0010, loopBits(1), "SCSP inverted loop interval"},
    {"InvertedLoop", 0x86, 0x0008, loopBits(3), "SCSP inverted loop interval"},
};

class ScspKeyOnFault : public testing::TestWithParam<KeyOnFault> {};

TEST_P(ScspKeyOnFault, RefusedAndNothingStored) {
    const KeyOnFault& c = GetParam();
    ScspRig rig;
    rig.set(0x84, 0x0010); // LSA 16
    if (c.offset != 0) {
        rig.set(c.offset, c.value);
    }
    // The setup words are accepted on their own; the fault is raised when the key execute examines
    // the slot.
    expectRuntimeError([&] { rig.slot(4, 0, kKeyOnExecute | c.word0Bits); }, c.message);
    EXPECT_EQ(rig.slotWord(4, 0), 0);
    EXPECT_FALSE(rig.chip.voices[4].active);
}

INSTANTIATE_TEST_SUITE_P(KeyOn, ScspKeyOnFault, testing::ValuesIn(kKeyOnFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScspKeyOn, UnusedBitsAndAnInvertedLoopWithoutLoopingAreAccepted) {
    ScspRig rig;
    rig.set(0x84, 0x0010); // LSA 16 above LEA 0: no loop, so no interval
    rig.set(0x92, 0xFF00); // word 9 bits 15-8 are unused
    rig.slot(4, 0, kKeyOnExecute);
    EXPECT_TRUE(rig.chip.voices[4].active);
}

TEST(ScspKeyOn, NeedsAllOfSoundRam) {
    NativeScsp bare;
    expectRuntimeError([&] { bare.write(0, kKeyOnExecute, 0); },
                       "SCSP PCM has no attached sample RAM");
    // 4 KiB is attached but is less than the 1 MiB required, and gives the same error as no RAM at
    // all.
    std::vector<std::uint8_t> small(0x1000);
    bare.attachSampleRam(small);
    expectRuntimeError([&] { bare.write(0, kKeyOnExecute, 0); },
                       "SCSP PCM has no attached sample RAM");
    EXPECT_EQ(bare.read(0), 0);
}

TEST(ScspKeyOn, RenderRefusesSoundRamReplacedUnderASoundingVoice) {
    ScspRig rig;
    rig.start(0, 0, 0, 100, loopBits(1));
    std::vector<std::uint8_t> small(0x1000);
    // The voice passed its key-on check with full RAM, so the render has to check again. The
    // vector must stay alive while attached, as the chip works on the caller's memory.
    rig.chip.attachSampleRam(small);
    expectRuntimeError([&] { rig.render(1); }, "SCSP PCM has no attached sample RAM");
}

TEST(ScspKeyOn, FailingSlotStopsTheKeyExecuteWhereItStands) {
    ScspRig rig;
    // Without KYONEX the word is stored unchecked. The key execute written to slot 0 then walks
    // the slots in order and meets it.
    rig.set(0x40, scsp::kKeyOn | 0x0100); // slot 2 stored with KYONB and SSCTL 2
    expectRuntimeError([&] { rig.slot(0, 0, kKeyOnExecute); },
                       "SCSP internal waveform synthesis pending at slot 2");
    EXPECT_TRUE(rig.chip.voices[0].active) << "slot 0 came before the failing slot";
    EXPECT_FALSE(rig.chip.voices[2].active);
    EXPECT_EQ(rig.slotWord(0, 0), 0) << "the write stored nothing";
}

TEST(ScspKeyOn, ModulationSwitchedOnUnderASoundingVoiceStopsTheRender) {
    for (const auto& [offset, value] :
         {std::pair{0x0Eu, 0x0001}, std::pair{0x12u, 0x0001}, std::pair{0x00u, 0x0880}}) {
        ScspRig rig;
        rig.start(0, 0, 0, 100, loopBits(0));
        rig.set(offset, static_cast<std::uint16_t>(value));
        expectRuntimeError([&] { rig.render(1); }, "SCSP active waveform/modulation pending");
    }
}

// Changes the environment of the whole process, so a test that turns the trace on must turn it off
// again.
void setTraceVariable(bool present) {
#ifdef _WIN32
    _putenv_s("VELMORA_SCSP_TRACE", present ? "1" : "");
#else
    if (present) {
        setenv("VELMORA_SCSP_TRACE", "", 1);
    } else {
        unsetenv("VELMORA_SCSP_TRACE");
    }
#endif
}

// A fresh folder as the working directory while the object lives; the previous one comes back
// and the folder goes however the test ends, a failed assertion included.
class WorkingFolder {
public:
    explicit WorkingFolder(std::filesystem::path folder)
        : folder_(std::move(folder)), previous_(std::filesystem::current_path()) {
        // Removes leftovers of an earlier run first, since an old dump file could make a test pass
        // or fail wrongly.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~WorkingFolder() {
        // Leaves the folder before deleting it, because Windows does not remove a process's
        // current directory. The error_code overload keeps a failed removal from throwing out of
        // the destructor.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would restore the directory and delete the folder a second time.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// The only test that turns the trace on, so the process's dump count starts here at 0.
TEST(ScspTrace, KeyOnsPrintALineAndTheFirstTwoDumpSoundRam) {
    const WorkingFolder folder(std::filesystem::temp_directory_path() / "velmora_scsp_trace_test");
    // A directory with the first dump's name makes opening that file fail. The attempt still uses
    // up number 1, so the next dump is number 2.
    std::filesystem::create_directories("native-keyon-1.bin"); // cannot be written

    ScspRig rig;
    rig.ram[0x1234] = 0x5A;
    rig.slot(2, 1, 0x0ABC);
    rig.slot(2, 8, 0x7800);
    setTraceVariable(true);
    testing::internal::CaptureStderr();
    rig.slot(2, 0, kKeyOnExecute | 0x0005);
    // 22,050 frames are exactly half a second, hence time=0.5 in the later lines.
    rig.render(22050);
    rig.slot(5, 0, kKeyOnExecute);
    rig.slot(6, 0, kKeyOnExecute);
    rig.slot(6, 0, kKeyOnExecute); // already sounding: no trace
    const std::string lines = testing::internal::GetCapturedStderr();
    setTraceVariable(false);

    // Words 0 to 11 are printed in hex. Word 0 appears as written, 1805 with KYONEX, although that
    // bit is never stored.
    EXPECT_EQ(lines, "SCSP keyon time=0 slot=2 words=1805,abc,0,0,0,0,0,0,7800,0,0,0,\n"
                     "SCSP keyon time=0.5 slot=5 words=1800,0,0,0,0,0,0,0,0,0,0,0,\n"
                     "SCSP keyon time=0.5 slot=6 words=1800,0,0,0,0,0,0,0,0,0,0,0,\n");
    EXPECT_TRUE(std::filesystem::is_directory("native-keyon-1.bin")) << "skipped silently";
    std::ifstream second("native-keyon-2.bin", std::ios::binary);
    const std::vector<char> dump{std::istreambuf_iterator<char>(second), {}};
    ASSERT_EQ(dump.size(), 0x100000u);
    EXPECT_EQ(dump[0x1234], 0x5A);
    // Slot 6 was the third traced key-on: it printed its line but dumped nothing.
    EXPECT_FALSE(std::filesystem::exists("native-keyon-3.bin"));
}

} // namespace
} // namespace velmora::test
