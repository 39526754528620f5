/*
 * Checks how LaunchSettings::read turns a header and eight integers into settings, and how
 * audioLevel derives gain and mute from them. The values are width, height, fullscreen, stretch,
 * filter, volume, mute and background input, in that order. The version in the header decides the
 * unit and range of the volume and the range of the filter. Malformed text, endless streams and a
 * missing file are all expected to give the one message in kInvalid.
 */
#include "host/launch_settings.hpp"
#include "tests/host/scratch_path.hpp"
#include "tests/support/error_text.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace velmora {
namespace {

constexpr const char* kInvalid = "Invalid native launcher settings";

LaunchSettings parse(const std::string& text) {
    std::istringstream in(text);
    return LaunchSettings::read(in);
}

TEST(LaunchSettings, DefaultsStandWithoutAFile) {
    const LaunchSettings s;
    EXPECT_EQ(s.width, 1000);
    EXPECT_EQ(s.height, 740);
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(s.stretch, 0);
    EXPECT_EQ(s.filter, 0);
    EXPECT_EQ(s.backgroundInput, 0);
    const AudioLevel level = audioLevel(s);
    EXPECT_EQ(level.gain, 1.0);
    EXPECT_FALSE(level.mute);
}

TEST(LaunchSettings, VersionOneAtItsLowerBounds) {
    const LaunchSettings s = parse("VELMORA_NATIVE_V1 640 480 0 0 1 -32 0 0\n");
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.filter, 1);
    EXPECT_EQ(s.volumeDb, -32);
    // The percentage stands at 100 beside a decibel value. With percentVolume false, the gain
    // below comes from the decibels.
    EXPECT_EQ(s.volumePercent, 100);
    EXPECT_FALSE(s.percentVolume);
    // Decibels become an amplitude ratio: 10^(-32 / 20) = 10^-1.6, about 0.0251.
    EXPECT_DOUBLE_EQ(audioLevel(s).gain, std::pow(10.0, -1.6));
    EXPECT_NEAR(audioLevel(s).gain, 0.0251, 1e-4);
}

TEST(LaunchSettings, VersionTwoAtItsUpperBounds) {
    const LaunchSettings s = parse("VELMORA_NATIVE_V2 7680 4320 1 1 2 100 1 1");
    EXPECT_EQ(s.width, 7680);
    EXPECT_EQ(s.height, 4320);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.stretch, 1);
    EXPECT_EQ(s.filter, 2);
    EXPECT_EQ(s.mute, 1);
    EXPECT_EQ(s.backgroundInput, 1);
    EXPECT_EQ(s.volumePercent, 100);
    EXPECT_EQ(s.volumeDb, 0);
    EXPECT_TRUE(s.percentVolume);
    const AudioLevel level = audioLevel(s);
    EXPECT_EQ(level.gain, 1.0);
    // Mute is reported beside the gain and does not bring it to zero.
    EXPECT_TRUE(level.mute);
}

TEST(LaunchSettings, GainOfAVersionTwoFileIsThePercentage) {
    EXPECT_DOUBLE_EQ(audioLevel(parse("VELMORA_NATIVE_V2 800 600 0 0 0 45 0 0")).gain, 0.45);
    // The same 0 means silence in version 2, as 0 percent, and full gain in version 1, as 0 dB
    // with 10^0 = 1.
    EXPECT_EQ(audioLevel(parse("VELMORA_NATIVE_V2 800 600 0 0 0 0 0 0")).gain, 0.0);
    EXPECT_EQ(audioLevel(parse("VELMORA_NATIVE_V1 800 600 0 0 0 0 0 0")).gain, 1.0);
}

TEST(LaunchSettings, WhitespaceOfAnyKindSeparatesTheValues) {
    // Line feeds, tabs, CR LF pairs and blank lines separate alike, may also stand before the
    // header or after the last value, and a plus sign before a number is accepted.
    for (const char* text : {
             "VELMORA_NATIVE_V1\n640\n480\n0\n0\n1\n-32\n0\n0",
             "  VELMORA_NATIVE_V1\t640 480\r\n0 0\n\n1 -32 0 0   \n\n\t \n",
             "VELMORA_NATIVE_V1 +640 480 0 0 1 -32 0 0",
         }) {
        SCOPED_TRACE(text);
        const LaunchSettings s = parse(text);
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.volumeDb, -32);
        EXPECT_EQ(s.filter, 1);
    }
}

TEST(LaunchSettings, RefusesEveryMalformedOrOutOfRangeFile) {
    // The range entries step just past each limit: width 640 to 7680, height 480 to 4320, volume
    // -32 to 0 in version 1 and 0 to 100 in version 2, filter up to 1 and up to 2. Wrapped to 32
    // bits, -4294967296 would be 0, a valid volume, so the number has to be checked before it is
    // narrowed.
    for (const char* text : {
             "",
             "VELMORA_NATIVE_V1",
             "VELMORA_NATIVE_V1 640 480 0 0 1 -32 0",
             "VELMORA_NATIVE_V1 640 480 0 0 one -32 0 0",
             // the header
             "VELMORA_NATIVE_V3 640 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_v1 640 480 0 0 0 0 0 0",
             "Velmora_NATIVE_V1 640 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V 640 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V12 640 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V2x 640 480 0 0 0 0 0 0",
             // nothing after the eighth value
             "VELMORA_NATIVE_V1 640 480 0 0 0 0 0 0 0",
             "VELMORA_NATIVE_V1 640 480 0 0 0 0 0 0\nextra\n",
             "VELMORA_NATIVE_V1 640 480 0 0 0 0 0 0x",
             // beyond 32 bits (wrapped, 4294967936 would be 640)
             "VELMORA_NATIVE_V1 4294967936 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V1 640 480 0 0 0 -4294967296 0 0",
             // window size
             "VELMORA_NATIVE_V1 639 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V1 7681 480 0 0 0 0 0 0",
             "VELMORA_NATIVE_V1 640 479 0 0 0 0 0 0",
             "VELMORA_NATIVE_V1 640 4321 0 0 0 0 0 0",
             // volume and filter by version
             "VELMORA_NATIVE_V1 640 480 0 0 2 0 0 0",
             "VELMORA_NATIVE_V1 640 480 0 0 0 1 0 0",
             "VELMORA_NATIVE_V1 640 480 0 0 0 -33 0 0",
             "VELMORA_NATIVE_V2 640 480 0 0 3 50 0 0",
             "VELMORA_NATIVE_V2 640 480 0 0 0 -1 0 0",
             "VELMORA_NATIVE_V2 640 480 0 0 0 101 0 0",
             "VELMORA_NATIVE_V2 640 480 0 0 -1 50 0 0",
             // flags: fullscreen, stretch, mute, backgroundInput
             "VELMORA_NATIVE_V2 640 480 2 0 0 50 0 0",
             "VELMORA_NATIVE_V2 640 480 -1 0 0 50 0 0",
             "VELMORA_NATIVE_V2 640 480 0 2 0 50 0 0",
             "VELMORA_NATIVE_V2 640 480 0 -1 0 50 0 0",
             "VELMORA_NATIVE_V2 640 480 0 0 0 50 2 0",
             "VELMORA_NATIVE_V2 640 480 0 0 0 50 -1 0",
             "VELMORA_NATIVE_V2 640 480 0 0 0 50 0 2",
             "VELMORA_NATIVE_V2 640 480 0 0 0 50 0 -1",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(test::errorOf([&] { parse(text); }), kInvalid);
    }
}

// An endless source of one character (such as a device named as the settings file), cut off
// after 1 MiB so that a reader that takes it whole fails here instead of running out of memory.
class EndlessText : public std::streambuf {
public:
    explicit EndlessText(std::string start, char repeated)
        : start_(std::move(start)), run_(4096, repeated) {
        // The first get area covers start_, and it has to point into the member, not into the
        // argument that was moved from. With an empty start the first read goes straight to
        // underflow.
        setg(start_.data(), start_.data(), start_.data() + start_.size());
    }
    // Characters taken so far: the areas already used up plus the position in the current one.
    // After the 39 characters of the longest start below and 10 of the run, this is 39 + 10 = 49.
    std::size_t served() const { return served_ + static_cast<std::size_t>(gptr() - eback()); }

private:
    // Called when the current area is used up, so its whole length is added before setg replaces
    // it. The run is handed out again without a refill, since its characters never change.
    int_type underflow() override {
        served_ += static_cast<std::size_t>(egptr() - eback());
        if (served_ >= kCutOff) {
            return traits_type::eof();
        }
        setg(run_.data(), run_.data(), run_.data() + run_.size());
        // to_int_type keeps a character such as 0xFF distinct from the end-of-file value.
        return traits_type::to_int_type(run_.front());
    }

    // With an empty start, 256 blocks of 4096 characters reach this limit and the next underflow
    // reports the end.
    static constexpr std::size_t kCutOff = 1 << 20;
    std::string start_;
    std::string run_;
    std::size_t served_ = 0;
};

TEST(LaunchSettings, AnEndlessFileIsRefusedAfterAFewCharacters) {
    // The first two streams are one endless header token, as neither a zero character nor V is
    // whitespace. The third has eight good values and then a ninth token without end.
    for (const auto& [start, repeated] : {
             std::pair{std::string(), '\0'},
             std::pair{std::string(), 'V'},
             std::pair{std::string("VELMORA_NATIVE_V2 640 480 0 0 0 50 0 0 "), 'x'},
         }) {
        SCOPED_TRACE(start + repeated);
        EndlessText text(start, repeated);
        std::istream in(&text);
        EXPECT_EQ(test::errorOf([&] { LaunchSettings::read(in); }), kInvalid);
        // Extracting a whole token would run on to the cut-off, so this bound shows that the
        // reader limits how much of a token it takes, after the last value as well as in the
        // header.
        EXPECT_LT(text.served(), start.size() + 64);
    }
}

// The fixture only names the path, so a test that writes nothing works with a missing file. The
// remove in TearDown accepts that too.
class LaunchSettingsFile : public ::testing::Test {
protected:
    const std::filesystem::path path = test::scratchPath("settings");
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(LaunchSettingsFile, ReadsTheNamedFile) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "VELMORA_NATIVE_V2 1280 720 0 1 2 80 0 1\n";
    const LaunchSettings s = readLaunchSettings(path);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.stretch, 1);
    EXPECT_EQ(s.volumePercent, 80);
    EXPECT_EQ(s.backgroundInput, 1);
}

TEST_F(LaunchSettingsFile, AMissingFileGivesTheSameMessage) {
    EXPECT_EQ(test::errorOf([&] { readLaunchSettings(path); }), kInvalid);
}

} // namespace
} // namespace velmora
