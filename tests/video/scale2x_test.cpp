/*
 * Checks a pixel scaler that doubles both sides of a picture, turning each source pixel into a 2
 * by 2 block whose quarters may take a neighbour's colour. The parameterized tests run the same
 * hand-written cases through scale2x and scale2x_scalar. A final test compares the two on random
 * pictures, which leans on the scalar version having passed the fixed cases.
 */
#include "video/scale2x.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

constexpr std::uint32_t A = 0x00112233;
constexpr std::uint32_t B = 0x00FF0000;
constexpr std::uint32_t C = 0x0000FF00;

// Doesn't check that the pixel count matches the sides; the refusal test relies on that to build
// mismatched frames.
NativeFrame frame_of(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t> pixels) {
    return NativeFrame{width, height, std::move(pixels)};
}

using ScaleFunction = void (*)(const NativeFrame&, NativeFrame&);

class Scale2xRule : public testing::TestWithParam<ScaleFunction> {};

// The target is used twice on purpose: the second call must replace the old size and grow the
// storage from 4 to 140 pixels.
TEST_P(Scale2xRule, SinglePixelAndUniformPictures) {
    NativeFrame target;
    GetParam()(frame_of(1, 1, {A}), target);
    EXPECT_EQ(target.width, 2u);
    EXPECT_EQ(target.height, 2u);
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(4, A));

    GetParam()(frame_of(7, 5, std::vector<std::uint32_t>(35, B)), target);
    EXPECT_EQ(target.width, 14u);
    EXPECT_EQ(target.height, 10u);
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(140, B));
}

// The centre is C with A above and to the left, and C to the right and below, so its top-left
// quarter becomes A. The A above it sees C to the right and below, so its bottom-right quarter
// becomes C. The other quarters keep their own colour unless the same thing happens, as it does
// for the A left of the centre.
TEST_P(Scale2xRule, DiagonalEdgeBecomesAStaircase) {
    // A colour boundary running from the lower left to the upper right.
    const NativeFrame source = frame_of(3, 3,
                                        {A, A, C, //
                                         A, C, C, //
                                         C, C, C});
    NativeFrame target;
    GetParam()(source, target);
    // clang-format off
    const std::vector<std::uint32_t> expected = {
        A, A, A, A, C, C,
        A, A, A, C, C, C,
        A, A, A, C, C, C,
        A, C, C, C, C, C,
        C, C, C, C, C, C,
        C, C, C, C, C, C,
    };
    // clang-format on
    EXPECT_EQ(target.pixels, expected);
}

TEST_P(Scale2xRule, EdgesUseThePixelItself) {
    // One row: above and below are the row itself, so every block is plain.
    NativeFrame target;
    // The 3 by 1 source gives a 6 by 2 target, hence the same row of six twice; the 1 by 3 source
    // below gives 2 by 6.
    GetParam()(frame_of(3, 1, {A, B, A}), target);
    EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{A, A, B, B, A, A, A, A, B, B, A, A}));
    // One column: left and right are the pixel itself.
    GetParam()(frame_of(1, 3, {A, B, A}), target);
    EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{A, A, A, A, B, B, B, B, A, A, A, A}));
}

TEST_P(Scale2xRule, ComparesWholeWords) {
    // The centre's upper and left neighbours agree, so its top-left quarter takes their colour;
    // a left neighbour differing only in bits 31-24 does not agree.
    for (const std::uint32_t left : {A, A | 0xFF000000u}) {
        const NativeFrame source = frame_of(3, 3,
                                            {C, A, C,    //
                                             left, C, C, //
                                             C, C, C});
        NativeFrame target;
        GetParam()(source, target);
        // Row 2, column 2 of the six-wide target is the top-left quarter of the centre pixel.
        EXPECT_EQ(target.pixels[2 * 6 + 2], left == A ? A : C) << std::hex << left;
    }
}

// Resizing within the reserved capacity keeps the data pointer, so it moves if scaling builds a
// new vector and moves it in. A caller can thus scale picture after picture without allocating.
TEST_P(Scale2xRule, TargetStorageIsReused) {
    NativeFrame target;
    target.pixels.reserve(64 * 64);
    const std::uint32_t* storage = target.pixels.data();
    GetParam()(frame_of(5, 3, std::vector<std::uint32_t>(15, C)), target);
    EXPECT_EQ(target.pixels.data(), storage);
    EXPECT_EQ(target.pixels.size(), 60u);
}

// The zero and 4097 cases have a pixel count that matches their sides, so the side alone must be
// refused. The rest have valid sides and a wrong count: one too few, one too many, none. The
// source must be checked before the target is resized, since the target has to survive each throw.
TEST_P(Scale2xRule, RefusesBadSourcesAndLeavesTheTarget) {
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        std::size_t count;
    } cases[] = {
        {0, 1, 0}, {1, 0, 0}, {4097, 1, 4097}, {1, 4097, 4097}, {3, 2, 5}, {3, 2, 7}, {2, 2, 0},
    };
    for (const auto& c : cases) {
        NativeFrame target = frame_of(1, 1, {A});
        try {
            GetParam()(frame_of(c.width, c.height, std::vector<std::uint32_t>(c.count, B)), target);
            ADD_FAILURE() << c.width << "x" << c.height << " with " << c.count << " pixels";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid source for pixel scaling");
        }
        EXPECT_EQ(target.width, 1u);
        EXPECT_EQ(target.height, 1u);
        EXPECT_EQ(target.pixels, std::vector<std::uint32_t>{A});
    }
}

TEST_P(Scale2xRule, LargestSidesAreAccepted) {
    NativeFrame target;
    GetParam()(frame_of(4096, 1, std::vector<std::uint32_t>(4096, A)), target);
    EXPECT_EQ(target.width, 8192u);
    GetParam()(frame_of(1, 4096, std::vector<std::uint32_t>(4096, A)), target);
    EXPECT_EQ(target.height, 8192u);
}

// Writing the doubled rows straight over the source would destroy pixels still to be read as
// neighbours, so the result is compared with one scaled from a separate frame.
TEST_P(Scale2xRule, SourceMayBeTheTarget) {
    const NativeFrame source = frame_of(3, 3, {A, A, C, A, C, C, C, C, C});
    NativeFrame expected;
    scale2x_scalar(source, expected);
    NativeFrame same = source;
    GetParam()(same, same);
    EXPECT_EQ(same.width, 6u);
    EXPECT_EQ(same.pixels, expected.pixels);
}

// The test names follow the order of the values: index 0 is scale2x and is called Vector, so
// reordering them would swap the labels.
INSTANTIATE_TEST_SUITE_P(Scale2x, Scale2xRule, testing::Values(&scale2x, &scale2x_scalar),
                         [](const auto& info) { return info.index == 0 ? "Vector" : "Scalar"; });

// Few colours, so that neighbours agree often and every branch of the rule is taken.
NativeFrame random_frame(std::mt19937& random, std::uint32_t width, std::uint32_t height,
                         unsigned colours) {
    // pick includes both ends, so colours must lie between 1 and 4 to stay inside the palette.
    const std::uint32_t palette[] = {A, B, C, 0x00FFFFFF};
    std::uniform_int_distribution<unsigned> pick(0, colours - 1);
    NativeFrame frame{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (std::uint32_t& pixel : frame.pixels) {
        pixel = palette[pick(random)];
    }
    return frame;
}

TEST(Scale2xVector, MatchesScalarOnRandomFewColourFrames) {
    // The constant seed makes a failing picture come up again on the next run of the same build.
    std::mt19937 random(20261231);
    // All widths are odd, so code that handles an even number of pixels at a time is left with a
    // remainder in each row.
    for (std::uint32_t width : {1u, 3u, 5u, 7u, 9u, 11u, 13u, 15u, 17u, 33u, 319u, 351u, 353u}) {
        // Height 1 has no separate row above or below, 2 has no inner row, and 3 has exactly one.
        for (std::uint32_t height : {1u, 2u, 3u, 17u}) {
            for (unsigned colours : {2u, 3u, 4u}) {
                const NativeFrame source = random_frame(random, width, height, colours);
                NativeFrame vector;
                NativeFrame scalar;
                scale2x(source, vector);
                scale2x_scalar(source, scalar);
                ASSERT_EQ(vector.width, scalar.width);
                ASSERT_EQ(vector.height, scalar.height);
                ASSERT_EQ(vector.pixels, scalar.pixels)
                    << width << "x" << height << " with " << colours << " colours";
            }
        }
    }
}

} // namespace
} // namespace velmora
