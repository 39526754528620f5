/*
 * Pins down which frames two input checks accept: the GPU check raises one fixed error, while the
 * GDI check returns a bool. Both want the pixel count to equal width times height, but only the
 * GDI check takes a frame without any area.
 */
#include "present/frame_input.hpp"
#include "tests/support/error_text.hpp"

#include <cstddef>
#include <gtest/gtest.h>

namespace velmora {
namespace {

// Widening one factor first makes the multiplication run in size_t. A zero side gives no pixels.
NativeFrame blank(std::uint32_t width, std::uint32_t height) {
    return NativeFrame{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
}

TEST(GpuPresentationInput, RefusesFramesAndFiltersOutsideTheLimits) {
    struct Case {
        const char* what;
        NativeFrame frame;
        int filter;
    };
    // 71679 pixels where 320 x 224 needs 71680.
    NativeFrame shortFrame = blank(320, 224);
    shortFrame.pixels.pop_back();
    const Case cases[] = {
        {"0 x 0", blank(0, 0), 0},        {"no height", blank(320, 0), 0},
        {"4097 wide", blank(4097, 1), 0}, {"4097 high", blank(1, 4097), 0},
        {"filter 3", blank(320, 224), 3}, {"filter -1", blank(320, 224), -1},
        {"a pixel short", shortFrame, 0}, {"pixels without a size", NativeFrame{0, 0, {1, 2}}, 0},
    };
    for (const Case& c : cases) {
        // All refusals share one text, so c.what is what identifies a failing row.
        EXPECT_EQ(test::errorOf([&] { check_gpu_presentation_input(c.frame, c.filter); }),
                  "Invalid GPU presentation input")
            << c.what;
    }
}

TEST(GpuPresentationInput, AcceptsTheLimits) {
    for (int filter = 0; filter <= 2; ++filter) {
        EXPECT_EQ(test::errorOf([&] { check_gpu_presentation_input(blank(1, 1), filter); }), "");
    }
    // 4096 is the last accepted side, as 4097 is refused above.
    EXPECT_EQ(test::errorOf([] { check_gpu_presentation_input(blank(4096, 1), 0); }), "");
    EXPECT_EQ(test::errorOf([] { check_gpu_presentation_input(blank(1, 4096), 2); }), "");
}

TEST(GdiFrameInput, TakesEmptyAndWellFormedFramesOnly) {
    EXPECT_TRUE(gdi_frame_usable(blank(320, 224)));
    EXPECT_TRUE(gdi_frame_usable(NativeFrame{}));
    // 0 x 240 needs no pixels, so the empty vector fits.
    EXPECT_TRUE(gdi_frame_usable(NativeFrame{0, 240, {}}));
    // Negative as signed 32-bit values; no pixels so that only the sign can refuse them.
    EXPECT_FALSE(gdi_frame_usable(NativeFrame{0x80000000u, 0, {}}));
    EXPECT_FALSE(gdi_frame_usable(NativeFrame{0, 0xFFFFFFFFu, {}}));
    NativeFrame shortFrame = blank(4, 4);
    shortFrame.pixels.pop_back();
    EXPECT_FALSE(gdi_frame_usable(shortFrame));
    EXPECT_FALSE(gdi_frame_usable(NativeFrame{0, 0, {1}}));
}

} // namespace
} // namespace velmora
