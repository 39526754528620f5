/*
 * Feeds target sizes to the two letterbox calculations, gpu_viewport for unsigned sizes and
 * gdi_destination for signed ones, and compares the rectangles with literal answers. One case type
 * serves both tables, and each table runs through a parameterised suite of its own. The tables
 * cannot be exchanged: for a 1 x 1 target the first function gives width 1 and height 0, the
 * second an all-zero rectangle. A separate test covers buffers whose products pass 32 bits.
 */
#include "present/letterbox.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// `expected` is x, y, width, height. With `stretch` set, the 4:3 rule is off and the rows expect
// the whole target.
struct LetterboxCase {
    std::int32_t width;
    std::int32_t height;
    bool stretch;
    PresentRect expected;
};

// GoogleTest finds this overload through the namespace of the type and uses it to name the failing
// case; without it the parameter would be printed as raw bytes.
void PrintTo(const LetterboxCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << (c.stretch ? " stretched" : "");
}

class GpuViewport : public testing::TestWithParam<LetterboxCase> {};

TEST_P(GpuViewport, FollowsTheFourByThreeRule) {
    const LetterboxCase& c = GetParam();
    // The case fields are signed because the GDI table shares them; the sizes in the table are
    // positive, so the casts keep their values.
    EXPECT_EQ(gpu_viewport(static_cast<std::uint32_t>(c.width),
                           static_cast<std::uint32_t>(c.height), c.stretch),
              c.expected);
}

// Both sides round down, one after the other: 1000 x 700 gives width 700 * 4 / 3 = 933, then
// height 933 * 3 / 4 = 699, and x = (1000 - 933) / 2 = 33.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpuViewport,
    testing::Values(LetterboxCase{1920, 1080, false, {240, 0, 1440, 1080}},
                    LetterboxCase{1280, 1024, false, {0, 32, 1280, 960}},
                    LetterboxCase{1280, 960, false, {0, 0, 1280, 960}},
                    // The odd pixel of the margin goes to the right and bottom.
                    LetterboxCase{1001, 600, false, {100, 0, 800, 600}},
                    LetterboxCase{1000, 700, false, {33, 0, 933, 699}},
                    // Too small for a picture: width 1, height 0, nothing is drawn.
                    LetterboxCase{1, 1, false, {0, 0, 1, 0}},
                    LetterboxCase{1920, 1080, true, {0, 0, 1920, 1080}},
                    LetterboxCase{1, 1, true, {0, 0, 1, 1}}));

TEST(GpuViewportLimits, LargeBuffersDoNotOverflow) {
    // Four times the height exceeds 32 bits.
    EXPECT_EQ(gpu_viewport(4000000000u, 3000000000u, false),
              (PresentRect{0, 0, 4000000000u, 3000000000u}));
}

class GdiDestination : public testing::TestWithParam<LetterboxCase> {};

TEST_P(GdiDestination, FollowsTheFourByThreeRule) {
    const LetterboxCase& c = GetParam();
    EXPECT_EQ(gdi_destination(c.width, c.height, c.stretch), c.expected);
}

// The limiting side decides: 640 x 600 is too narrow, so the height becomes 640 * 3 / 4 = 480 and
// y = 60. For 2 x 1 the width comes to 1 and the height to 0, which empties the whole rectangle.
INSTANTIATE_TEST_SUITE_P(Cases, GdiDestination,
                         testing::Values(LetterboxCase{800, 600, false, {0, 0, 800, 600}},
                                         LetterboxCase{1000, 600, false, {100, 0, 800, 600}},
                                         LetterboxCase{640, 600, false, {0, 60, 640, 480}},
                                         LetterboxCase{1000, 740, false, {7, 0, 986, 739}},
                                         // The letterbox is empty, not one pixel wide.
                                         LetterboxCase{1, 1, false, {0, 0, 0, 0}},
                                         LetterboxCase{2, 1, false, {0, 0, 0, 0}},
                                         LetterboxCase{2, 2, false, {0, 0, 2, 1}},
                                         LetterboxCase{1000, 600, true, {0, 0, 1000, 600}},
                                         LetterboxCase{1, 1, true, {0, 0, 1, 1}}));

} // namespace
} // namespace velmora
