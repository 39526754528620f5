/*
 * Checks that a video dump can be turned back into the picture it came from. Each test dumps a
 * made-up display state into its scratch folder, and runReplay reads those files, composes the
 * frame and writes it as a bitmap. The failure tests then damage one input or block the output,
 * and expect an error text and no usable picture.
 */
#include "app/replay.hpp"
#include "app/video_dump.hpp"
#include "tests/app/unwritable_names.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/stream_capture.hpp"
#include "tests/support/video_state.hpp"
#include "video/compose_frame.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A display with a back screen of one colour per row: a picture no zeroed state gives.
test::VideoState rowColours() {
    test::VideoState state;
    state.reg(0x00, 0x8000); // TVMD: display on, 320 x 224
    state.reg(0xAC, 0x8000); // BKTAU: one colour per row, table at VRAM 0
    for (std::uint32_t row = 0; row < 224; ++row) {
        // Each table entry takes two bytes. The factor 0x0421 adds one to each of three 5-bit
        // colour fields, so rows 0 to 31 run through the greys; later rows carry between fields
        // and the cast keeps the low 16 bits, as row 223 gives 0x398BF, stored as 0x98BF.
        state.vram16(2 * row, static_cast<std::uint16_t>(row * 0x0421));
    }
    state.drawFramebuffer[7] = 0x5A; // carried, not composed
    state.vdp1Registers[3] = 0xA5;
    return state;
}

class Replay : public ::testing::Test {
protected:
    test::ScratchDirectory scratch{test::currentTestName()};
    NativeFrame frame;
};

TEST_F(Replay, TheDumpHoldsTheViewsAndComposesTheSamePictureAgain) {
    const test::VideoState state = rowColours();
    dumpVideo(state.view());
    const auto spans = viewSpans(state.view());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Span i and file name i must stand for the same memory, so the two lists have to keep one
        // order.
        const std::vector<std::uint8_t> bytes = test::readFile(kVideoDumpFiles[i].name);
        EXPECT_EQ(bytes.size(), kVideoDumpFiles[i].size) << kVideoDumpFiles[i].name;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), spans[i].begin(), spans[i].end()))
            << kVideoDumpFiles[i].name;
    }

    EXPECT_EQ(runReplay(frame), 0);
    const NativeFrame expected = compose_native_frame(state.view());
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.pixels, expected.pixels);
    // Differing corners show that the match above is not between two blank pictures.
    EXPECT_NE(frame.pixels.front(), frame.pixels.back());
    // 54 bytes of bitmap headers plus 320 x 224 pixels of 4 bytes: 54 + 286,720.
    EXPECT_EQ(fs::file_size(kReplayedFrameFile), 286'774u);
}

TEST_F(Replay, AMissingShortOrLongerFileIsAnInvalidSnapshot) {
    const test::VideoState state = rowColours();
    enum class Damage { shorter, longer, missing };
    struct Case {
        const char* file;
        Damage damage;
    };
    const Case cases[] = {
        {"native-cram.bin", Damage::shorter},      {"native-cram.bin", Damage::longer},
        {"native-display.bin", Damage::missing},   {"native-vdp2-regs.bin", Damage::longer},
        {"native-vdp1-regs.bin", Damage::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Dumping anew restores the file the round before damaged, so one file at a time is wrong.
        dumpVideo(state.view());
        if (c.damage == Damage::missing) {
            fs::remove(c.file);
        } else {
            const auto size = fs::file_size(c.file);
            // One byte either way is enough: the size must match exactly.
            fs::resize_file(c.file, c.damage == Damage::shorter ? size - 1 : size + 1);
        }
        EXPECT_EQ(test::errorOf([&] { runReplay(frame); }), "Invalid video snapshot");
        // The snapshot is rejected before an output file is created.
        EXPECT_FALSE(fs::exists(kReplayedFrameFile));
    }
}

TEST_F(Replay, APictureNotWrittenWholeFailsTheReplayNamingTheFile) {
    // One dump serves all rounds, because here only the output is made to fail.
    dumpVideo(rowColours().view());
    for (const test::Unwritable kind : test::unwritableKinds()) {
        SCOPED_TRACE(test::describe(kind));
        test::makeUnwritable(kReplayedFrameFile, kind);
        const test::StreamCapture errors(std::cerr);
        EXPECT_EQ(test::errorOf([&] { runReplay(frame); }),
                  "Cannot write native-replayed-frame.bmp");
        EXPECT_EQ(errors.text(), "") << "the error is the one report";
        // The rounds share one frame, which must still be empty after each failure.
        EXPECT_EQ(frame.width, 0u) << "no picture for the top-level handler to save";
        EXPECT_TRUE(test::leftAlone(kReplayedFrameFile, kind));
        // Clears the obstacle so the next kind can be set up under the same name.
        fs::remove_all(kReplayedFrameFile);
    }
}

} // namespace
} // namespace velmora
