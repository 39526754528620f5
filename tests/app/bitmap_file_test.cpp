/*
 * Saves small frames with saveBitmap, reads the result back as raw bytes and checks the header
 * fields, the pixel order and the reaction to a path that cannot be created. The helpers field32
 * and field16 decode the numbers by hand, so the expected values do not depend on the code under
 * test.
 */
#include "app/bitmap_file.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/stream_capture.hpp"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

namespace velmora {
namespace {

std::uint32_t field32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Going from the highest offset down leaves the first byte of the field as the lowest one:
        // 36 60 04 00 becomes 0x00046036, which is 286,774. at() raises if the file is too short.
        value = value << 8 | bytes.at(offset + i);
    }
    return value;
}

std::uint16_t field16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

TEST(BitmapFile, APictureIsATopDown32BitBitmapOfItsPixels) {
    const test::ScratchDirectory scratch(test::currentTestName());
    NativeFrame frame{320, 224, std::vector<std::uint32_t>(320 * 224, 0x00102030)};
    frame.pixels.front() = 0x00112233;
    frame.pixels.back() = 0x00AABBCC;
    saveBitmap(frame, "picture.bmp");

    const std::vector<std::uint8_t> bytes = test::readFile("picture.bmp");
    // 54 header bytes and 320 * 224 pixels of 4 bytes each: 54 + 286,720.
    ASSERT_EQ(bytes.size(), 286'774u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(field32(bytes, 2), 286'774u);
    EXPECT_EQ(field32(bytes, 6), 0u);
    EXPECT_EQ(field32(bytes, 10), 54u);
    EXPECT_EQ(field32(bytes, 14), 40u);
    EXPECT_EQ(field32(bytes, 18), 320u);
    // A negative height marks a bitmap whose first stored row is the top one.
    EXPECT_EQ(static_cast<std::int32_t>(field32(bytes, 22)), -224);
    EXPECT_EQ(field16(bytes, 26), 1u);
    EXPECT_EQ(field16(bytes, 28), 32u);
    EXPECT_EQ(field32(bytes, 30), 0u);
    EXPECT_EQ(field32(bytes, 34), 286'720u);
    for (std::size_t offset = 38; offset < 54; offset += 4) {
        EXPECT_EQ(field32(bytes, offset), 0u);
    }
    const std::vector<std::uint8_t> first(bytes.begin() + 54, bytes.begin() + 62);
    // Pixels are stored low byte first, so 0x00112233 becomes 33 22 11 00.
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0, 0x30, 0x20, 0x10, 0}));
    const std::vector<std::uint8_t> last(bytes.end() - 4, bytes.end());
    EXPECT_EQ(last, (std::vector<std::uint8_t>{0xCC, 0xBB, 0xAA, 0}));
}

TEST(BitmapFile, AFileThatCannotBeCreatedIsSkippedWithALineNamingIt) {
    const test::ScratchDirectory scratch(test::currentTestName());
    const NativeFrame frame{2, 2, {1, 2, 3, 4}};
    const test::StreamCapture errors(std::cerr);
    EXPECT_NO_THROW(saveBitmap(frame, "no-such-folder/picture.bmp"));
    EXPECT_EQ(errors.text(), "Cannot write no-such-folder/picture.bmp\n");
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

} // namespace
} // namespace velmora
