/*
 * Saves recorded samples as a wave file and reads the bytes back to check the 44-byte header and
 * the data field by field. Small helpers decode little-endian numbers and tags at fixed offsets,
 * and the empty recording shows that the sizes still hold without samples.
 */
#include "app/wave_file.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/scratch_directory.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The last byte is made unsigned before its shift, as it could otherwise reach the sign bit of an
// int. Reads are bounds-checked, so a short file throws instead of giving stray values.
std::uint32_t field32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24;
}

std::uint16_t field16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

TEST(WaveFile, OneSecondOfSoundIsAPcmWaveOfItsSamples) {
    const test::ScratchDirectory scratch(test::currentTestName());
    std::vector<std::int16_t> recorded(2 * 44'100, 0);
    recorded[0] = -2;
    recorded[1] = 0x1234;
    saveWave(recorded);

    const std::vector<std::uint8_t> bytes = test::readFile("native-audio.wav");
    // 88,200 samples of two bytes make 176,400, plus 44 for the header. The RIFF size below leaves
    // out its own first eight bytes: 176,436.
    ASSERT_EQ(bytes.size(), 176'444u);
    EXPECT_EQ(tag(bytes, 0, 4), "RIFF");
    EXPECT_EQ(field32(bytes, 4), 176'436u);
    EXPECT_EQ(tag(bytes, 8, 8), "WAVEfmt ");
    EXPECT_EQ(field32(bytes, 16), 16u);
    EXPECT_EQ(field16(bytes, 20), 1u);
    EXPECT_EQ(field16(bytes, 22), 2u);
    EXPECT_EQ(field32(bytes, 24), 44'100u);
    // 44,100 frames a second of 4 bytes each.
    EXPECT_EQ(field32(bytes, 28), 176'400u);
    EXPECT_EQ(field16(bytes, 32), 4u);
    EXPECT_EQ(field16(bytes, 34), 16u);
    EXPECT_EQ(tag(bytes, 36, 4), "data");
    EXPECT_EQ(field32(bytes, 40), 176'400u);
    // -2 is stored as 0xFFFE, and 0x1234 would read as 0x3412 if the bytes were swapped.
    EXPECT_EQ(field16(bytes, 44), 0xFFFEu);
    EXPECT_EQ(field16(bytes, 46), 0x1234u);
}

TEST(WaveFile, AnEmptyRecordingIsTheHeaderAlone) {
    const test::ScratchDirectory scratch(test::currentTestName());
    saveWave({});
    const std::vector<std::uint8_t> bytes = test::readFile("native-audio.wav");
    ASSERT_EQ(bytes.size(), 44u);
    // 44 header bytes less the first eight.
    EXPECT_EQ(field32(bytes, 4), 36u);
    EXPECT_EQ(field32(bytes, 40), 0u);
}

} // namespace
} // namespace velmora
