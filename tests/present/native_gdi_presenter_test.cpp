/*
 * Paints small known frames through a NativeGdiPresenter into a real window, reads the window back
 * and compares it with pictures sampled in plain code. The window is shared by the tests and keeps
 * its contents between them, so a test paints before it looks at pixels. The presenter is new for
 * each test, which lets the expected counts of paints and allocations start from zero. Besides the
 * pixels, the tests watch the back buffer handles and sizes to see when the buffer is kept, remade
 * or released.
 */
#include "present/letterbox.hpp"
#include "present/native_gdi_presenter_windows.hpp"
#include "tests/present/reference_pictures.hpp"
#include "tests/present/test_window_windows.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace velmora {
namespace {

// The top byte is zero because TestWindow::pixels clears it; any other value there would make the
// comparisons fail.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

class GdiPresenter : public testing::Test {
protected:
    // `dc` is obtained from `window`, so `window` must stay declared before it. The resize undoes
    // whatever size the previous test left.
    GdiPresenter() : window(test::shared_window()), dc(GetDC(window.handle())) {
        window.resize(640, 480);
    }
    // The DC goes back to the window it came from. This body runs before the members are
    // destroyed, so the presenter is destroyed after the release.
    ~GdiPresenter() override { ReleaseDC(window.handle(), dc); }

    // The client size is an argument and is not read from the window, so a test can ask for 0 x 0
    // while the window stays large and readable.
    bool paint(int width, int height, const NativeFrame& frame) {
        return presenter.paint(dc, width, height, frame);
    }

    test::TestWindow& window;
    HDC dc;
    NativeGdiPresenter presenter;
    // A 4:3 frame: at 640 x 480 each source pixel becomes exactly 2 x 2 target pixels.
    const NativeFrame frame = test::patterned_frame(320, 240, 7);
    // One pixel is enough to turn the whole picture area white.
    const NativeFrame white{1, 1, {kWhite}};
};

struct PaintCase {
    int clientWidth;
    int clientHeight;
    bool stretch;
};

void PrintTo(const PaintCase& c, std::ostream* out) {
    *out << c.clientWidth << "x" << c.clientHeight << (c.stretch ? " stretched" : "");
}

// TEST_P needs the parameter interface; adding it to the fixture keeps the plain TEST_F tests free
// of parameters.
class GdiPresenterPaint : public GdiPresenter, public testing::WithParamInterface<PaintCase> {};

// Integer scales, where nearest-neighbour stretching has one right answer.
TEST_P(GdiPresenterPaint, ShowsTheLetterboxedPicture) {
    const PaintCase& c = GetParam();
    // The window must have the new size before the paint, because the whole client area is read
    // back afterwards.
    window.resize(c.clientWidth, c.clientHeight);
    presenter.stretch = c.stretch;
    ASSERT_TRUE(paint(c.clientWidth, c.clientHeight, frame));
    EXPECT_EQ(presenter.paints, 1u);
    EXPECT_EQ(presenter.allocations, 1u);
    const auto width = static_cast<std::uint32_t>(c.clientWidth);
    const auto height = static_cast<std::uint32_t>(c.clientHeight);
    // The reference is black outside the rectangle from gdi_destination, so this checks the
    // margins as well as the picture.
    EXPECT_EQ(test::picture_difference(
                  window.pixels(c.clientWidth, c.clientHeight),
                  test::centre_sampled(frame, width, height,
                                       gdi_destination(c.clientWidth, c.clientHeight, c.stretch))),
              "");
}

// 700 x 480 leaves 30 columns on each side, 640 x 560 leaves 40 rows above and below, and 960 x
// 480 stretches by 3 across and 2 down.
INSTANTIATE_TEST_SUITE_P(Cases, GdiPresenterPaint,
                         testing::Values(PaintCase{640, 480, false}, PaintCase{700, 480, false},
                                         PaintCase{640, 560, false}, PaintCase{960, 480, true}));

// Blending equal colours must give the same colour, within 1 for rounding. The reference margins
// are black, so grey running out of the picture area would show too.
TEST_F(GdiPresenter, SmoothStretchingKeepsAUniformPicture) {
    window.resize(700, 480);
    presenter.smooth = true;
    const NativeFrame grey{4, 3, std::vector<std::uint32_t>(12, 0x00808080)};
    ASSERT_TRUE(paint(700, 480, grey));
    EXPECT_EQ(test::picture_difference(window.pixels(700, 480),
                                       test::centre_sampled(grey, 700, 480, {30, 0, 640, 480}), 1),
              "");
}

TEST_F(GdiPresenter, NearestKeepsTheSourceColoursAndSmoothBlendsAtTheEdge) {
    // A black and a white half enlarged 160 times into 640 x 480 at (30, 0): one edge, at 350.
    constexpr int kEdge = 350;
    // 640 / 4 target pixels for each source pixel; the edge lies after two of them, at 30 + 2 *
    // 160 = 350.
    constexpr int kSourcePixel = 160;
    window.resize(700, 480);
    NativeFrame halves{4, 3, std::vector<std::uint32_t>(12, kWhite)};
    // The first two of the four columns turn black in every row.
    for (std::size_t row = 0; row < 3; ++row) {
        halves.pixels[4 * row] = 0;
        halves.pixels[4 * row + 1] = 0;
    }
    const NativeFrame nearest = test::centre_sampled(halves, 700, 480, {30, 0, 640, 480});
    ASSERT_TRUE(paint(700, 480, halves));
    EXPECT_EQ(test::picture_difference(window.pixels(700, 480), nearest), "");

    // Within one source pixel of the edge the painted picture may blend; further away it keeps
    // the source colours.
    presenter.smooth = true;
    // Setting `smooth` does not touch the window, which shows the nearest picture until this
    // second paint.
    ASSERT_TRUE(paint(700, 480, halves));
    NativeFrame awayFromTheEdge = window.pixels(700, 480);
    std::size_t blends = 0;
    for (std::size_t y = 0; y < 480; ++y) {
        // The band runs from x = 191 to 509. Each pixel in it is first counted if it is neither
        // black nor white, then overwritten with the reference, so the last comparison judges the
        // pixels outside the band.
        for (int x = kEdge - kSourcePixel + 1; x < kEdge + kSourcePixel; ++x) {
            std::uint32_t& pixel = awayFromTheEdge.pixels[700 * y + static_cast<std::size_t>(x)];
            blends += pixel != 0 && pixel != kWhite ? 1 : 0;
            pixel = nearest.pixels[700 * y + static_cast<std::size_t>(x)];
        }
    }
    // Without this count a presenter that ignored `smooth` would pass, since the nearest picture
    // also matches away from the edge.
    EXPECT_GT(blends, 0u) << "no blend at the edge";
    EXPECT_EQ(test::picture_difference(awayFromTheEdge, nearest, 1), "");
}

TEST_F(GdiPresenter, NothingToPaintLeavesTheBackBufferAlone) {
    // This paint creates the back buffer and the white picture that the later checks must find
    // unchanged.
    ASSERT_TRUE(paint(640, 480, white));
    const HBITMAP dib = presenter.dib;
    // A minimised window has a client area of 0 x 0.
    EXPECT_TRUE(paint(0, 0, white));
    // One zero side is enough for nothing to be painted, and the call still reports success.
    EXPECT_TRUE(paint(640, 0, white));
    EXPECT_EQ(presenter.paints, 1u);
    EXPECT_EQ(presenter.allocations, 1u);
    EXPECT_EQ(presenter.dib, dib);
    EXPECT_EQ(presenter.dibWidth, 640);
    EXPECT_EQ(window.pixels(1, 1).pixels, std::vector<std::uint32_t>{kWhite});
}

// Each black result is painted over a white one, so black left from earlier cannot pass for a
// fresh paint. The empty frame is consistent, 0 x 240 with no pixels, and is accepted.
TEST_F(GdiPresenter, EmptyFramesAndEmptyLetterboxesPaintBlack) {
    ASSERT_TRUE(paint(640, 480, white));
    ASSERT_TRUE(paint(640, 480, NativeFrame{0, 240, {}}));
    EXPECT_EQ(window.pixels(640, 480).pixels, std::vector<std::uint32_t>(640 * 480, 0));
    EXPECT_EQ(presenter.paints, 2u);

    ASSERT_TRUE(paint(640, 480, white));
    // A 1 x 1 client has no room for a 4:3 picture.
    ASSERT_TRUE(paint(1, 1, white));
    // The paint covered one pixel: the one at (0, 0) turned black and its right neighbour is still
    // white.
    EXPECT_EQ(window.pixels(2, 1).pixels, (std::vector<std::uint32_t>{0, kWhite}));
    EXPECT_EQ(presenter.paints, 4u);
}

TEST_F(GdiPresenter, TheBackBufferIsRemadeOnlyForANewSize) {
    ASSERT_TRUE(paint(640, 480, frame));
    ASSERT_TRUE(paint(640, 480, frame));
    EXPECT_EQ(presenter.allocations, 1u);
    // A single column more is already a new size.
    ASSERT_TRUE(paint(641, 480, frame));
    EXPECT_EQ(presenter.allocations, 2u);
    EXPECT_EQ(presenter.dibWidth, 641);
    ASSERT_TRUE(paint(641, 480, frame));
    EXPECT_EQ(presenter.allocations, 2u);
    EXPECT_EQ(presenter.paints, 4u);

    // After the release the stored width is 0, so the next paint allocates again although its size
    // is the same as before. The allocation count goes on from 2 to 3.
    presenter.release();
    EXPECT_EQ(presenter.memoryDc, nullptr);
    EXPECT_EQ(presenter.dib, nullptr);
    EXPECT_EQ(presenter.dibWidth, 0);
    ASSERT_TRUE(paint(641, 480, frame));
    EXPECT_EQ(presenter.allocations, 3u);
}

TEST_F(GdiPresenter, AFailedResizeKeepsTheOldBackBuffer) {
    ASSERT_TRUE(paint(640, 480, frame));
    const HDC memoryDc = presenter.memoryDc;
    // The handles are saved to prove that the failed call left the very same objects in place, not
    // equal replacements.
    const HBITMAP dib = presenter.dib;
    // Far more memory than a DIB section may have.
    EXPECT_FALSE(presenter.resize(dc, 100000, 100000));
    EXPECT_EQ(presenter.memoryDc, memoryDc);
    EXPECT_EQ(presenter.dib, dib);
    EXPECT_EQ(presenter.dibWidth, 640);
    EXPECT_EQ(presenter.dibHeight, 480);
    EXPECT_EQ(presenter.allocations, 1u);
    // The kept buffer still fits 640 x 480, so painting works at once and without another
    // allocation.
    EXPECT_TRUE(paint(640, 480, frame));
    EXPECT_EQ(presenter.allocations, 1u);
}

// The first paint gives the window a known white picture; the refused calls must neither count as
// paints nor change it.
TEST_F(GdiPresenter, RefusesANullDcAndMalformedFrames) {
    ASSERT_TRUE(paint(640, 480, white));
    NativeFrame shortFrame = frame;
    shortFrame.pixels.pop_back();
    EXPECT_FALSE(presenter.paint(nullptr, 640, 480, white));
    EXPECT_FALSE(paint(640, 480, shortFrame));
    // With height 0 the pixel count is 0 and matches the empty vector, so the refusal has to come
    // from the width, which does not fit a signed 32-bit integer.
    EXPECT_FALSE(paint(640, 480, NativeFrame{0x80000000u, 0, {}}));
    EXPECT_EQ(presenter.paints, 1u);
    EXPECT_EQ(window.pixels(1, 1).pixels, std::vector<std::uint32_t>{kWhite});
}

} // namespace
} // namespace velmora
