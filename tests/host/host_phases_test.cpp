/*
 * Checks the timing of host phases with a clock that moves only when a test moves it. spend opens
 * a Scope, advances the time and lets the Scope's end record the duration, so the expected values
 * are exact. Long phases become events up to a limit, while the maxima cover every phase, and save
 * writes both as CSV. The indices used here follow the order of the saved maxima: 0 is messages, 5
 * gpu and 6 core.
 */
#include "host/host_phases.hpp"
#include "tests/host/scratch_path.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using Phase = HostPhases::Phase;

// The clock is a plain function without captures, so its time and its call count live at file
// level; SetUp restores both before each fixture test.
std::int64_t now = 0;
int reads = 0;
std::int64_t countingClock() {
    ++reads;
    return now;
}

// A phase lasting ns nanoseconds on the fake clock.
void spend(HostPhases& phases, Phase phase, std::int64_t ns) {
    // The Scope must be alive while now advances: it reads the clock once when it opens and once
    // when it closes.
    const HostPhases::Scope scope(phases, phase);
    now += ns;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HostPhasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        now = 1'000'000'000;
        reads = 0;
    }
    // Removing a file that does not exist is no error, so tests that write nothing can share this.
    void TearDown() override { std::filesystem::remove(path); }
    const std::filesystem::path path = test::scratchPath("stalls");
};

TEST_F(HostPhasesTest, AStallIsEightMillisecondsOrMore) {
    HostPhases phases(true, countingClock);
    spend(phases, Phase::Core, 7'999'000);
    EXPECT_TRUE(phases.events().empty());
    EXPECT_DOUBLE_EQ(phases.maximum()[6], 7.999);
    const std::int64_t start = now;
    spend(phases, Phase::Core, 8'000'000);
    ASSERT_EQ(phases.events().size(), 1u);
    EXPECT_EQ(phases.events()[0].phase, 6u);
    // An event carries the time at which the phase began, not when it ended.
    EXPECT_EQ(phases.events()[0].hostNs, start);
    EXPECT_EQ(phases.events()[0].milliseconds, 8.0);
    EXPECT_EQ(phases.maximum()[6], 8.0);
    spend(phases, Phase::Core, 1'000'000);
    // A shorter phase leaves the maximum alone.
    EXPECT_EQ(phases.maximum()[6], 8.0);
    // Three phases with two readings each.
    EXPECT_EQ(reads, 6);
}

TEST_F(HostPhasesTest, At512StallsOnlyTheMaximaGoOn) {
    HostPhases phases(true, countingClock);
    for (int i = 0; i < 600; ++i) {
        spend(phases, Phase::Gpu, 9'000'000);
    }
    // This stall comes after the list is full: it adds no event, yet raises the maximum from 9 to
    // 20.
    spend(phases, Phase::Gpu, 20'000'000);
    EXPECT_EQ(phases.events().size(), 512u);
    EXPECT_EQ(phases.maximum()[5], 20.0);
}

TEST_F(HostPhasesTest, AScopeLeftByAnExceptionStillRecords) {
    HostPhases phases(true, countingClock);
    EXPECT_THROW(
        {
            const HostPhases::Scope scope(phases, Phase::Core);
            now += 30'000'000;
            throw std::runtime_error("board model failed");
        },
        std::runtime_error);
    // Unwinding destroys the Scope before the exception is caught, so the 30 ms are recorded.
    ASSERT_EQ(phases.events().size(), 1u);
    EXPECT_EQ(phases.maximum()[6], 30.0);
}

TEST_F(HostPhasesTest, SavesStallsThenSevenMaxima) {
    HostPhases phases(true, countingClock);
    now = 123'456'789;
    spend(phases, Phase::Core, 8'250'000);
    spend(phases, Phase::Messages, 12'345'679);
    spend(phases, Phase::AudioOutput, 500'000);
    phases.save(path.string());
    // The second stall starts at 123456789 + 8250000 = 131706789. Its 12.345679 ms are written
    // with six significant digits as 12.3457. The 0.5 ms of audio output is too short for a stall
    // line and shows only among the maxima, where unused phases appear as 0.
    EXPECT_EQ(contentOf(path), "kind,phase,host_ns,milliseconds\n"
                               "stall,core,123456789,8.25\n"
                               "stall,messages,131706789,12.3457\n"
                               "maximum,messages,0,12.3457\n"
                               "maximum,audio_output,0,0.5\n"
                               "maximum,input_file,0,0\n"
                               "maximum,controllers,0,0\n"
                               "maximum,frame_result,0,0\n"
                               "maximum,gpu,0,0\n"
                               "maximum,core,0,8.25\n");
}

TEST_F(HostPhasesTest, WithoutStallsOnlyTheMaximaAreWrittenOverAnOlderFile) {
    // The old content is longer than the new, so a save that did not truncate the file would leave
    // its tail behind.
    std::ofstream(path) << "older content that is longer than the new one........................"
                           "............................................................"
                           "............................................................";
    HostPhases phases(true, countingClock);
    spend(phases, Phase::InputFile, 1'000);
    phases.save(path.string());
    EXPECT_EQ(contentOf(path), "kind,phase,host_ns,milliseconds\n"
                               "maximum,messages,0,0\n"
                               "maximum,audio_output,0,0\n"
                               "maximum,input_file,0,0.001\n"
                               "maximum,controllers,0,0\n"
                               "maximum,frame_result,0,0\n"
                               "maximum,gpu,0,0\n"
                               "maximum,core,0,0\n");
}

// The 50 ms phases are far above the stall limit, so the empty event list comes from the disabled
// state alone. Saving must neither create a file nor replace an existing one.
TEST_F(HostPhasesTest, DisabledItNeverReadsTheClockNorWritesAFile) {
    HostPhases phases(false, countingClock);
    for (int i = 0; i < 3; ++i) {
        spend(phases, Phase::Core, 50'000'000);
    }
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(phases.events().empty());
    phases.save(path.string());
    EXPECT_FALSE(std::filesystem::exists(path));
    std::ofstream(path) << "kept";
    phases.save(path.string());
    EXPECT_EQ(contentOf(path), "kept");
}

TEST_F(HostPhasesTest, AFileThatCannotBeCreatedIsSkipped) {
    HostPhases phases(true, countingClock);
    // The parent folder does not exist, and opening a file stream does not create folders.
    EXPECT_NO_THROW(phases.save((path / "missing-folder" / "stalls.csv").string()));
}

TEST(HostPhases, TheDefaultClockIsSteady) {
    HostPhases phases(true);
    { const HostPhases::Scope scope(phases, Phase::Messages); }
    EXPECT_GE(phases.maximum()[0], 0.0);
}

} // namespace
} // namespace velmora
