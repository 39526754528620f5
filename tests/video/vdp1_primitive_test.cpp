/*
 * Draws lines, polylines, polygons and scaled or distorted sprites through draw_vdp1_primitive and
 * compares the framebuffer with pixels worked out by simple reference code. That reference is
 * addLine, an unclipped point-by-point walk that filters each point, and rectangle, which fills
 * inclusive bounds. Sprites are also checked against the normal sprite routine, which must give
 * the same framebuffer at 1:1. The local helpers build tables from signed coordinates and write
 * them at one fixed address before each draw. One test calls plotSegment directly, and the last
 * one covers refused commands and buffers.
 */
#include "tests/video/vdp1_fixture.hpp"
#include "video/vdp1_normal_sprite.hpp"
#include "video/vdp1_primitive.hpp"
#include "video/vdp1_segment.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Pixel;
using test::Table;
using test::Vdp1Memory;

constexpr std::uint32_t kTable = 0x40;
constexpr std::uint32_t kCharacter = 0x1000;
constexpr std::uint16_t kSrca = kCharacter / 8;
constexpr std::uint32_t kGouraudTable = 0x3000;
constexpr std::uint16_t kGrda = kGouraudTable / 8;

constexpr std::uint16_t kScaled = 0x1;
constexpr std::uint16_t kDistorted = 0x2;
constexpr std::uint16_t kPolygon = 0x4;
constexpr std::uint16_t kPolyline = 0x5;
constexpr std::uint16_t kLine = 0x6;

constexpr std::uint16_t kUserClip = 0x0400;
constexpr std::uint16_t kClipOutside = 0x0200;
constexpr std::uint16_t kMesh = 0x0100;
constexpr std::uint16_t kEcd = 0x0080;
constexpr std::uint16_t kSpd = 0x0040;
// Bit 2 of the calculation field in the low three bits of PMOD; the plain modes 1 to 3 use the two
// bits below it.
constexpr std::uint16_t kGouraud = 0x0004;
constexpr std::uint16_t mode(unsigned m) {
    return static_cast<std::uint16_t>(m << 3);
}
constexpr std::uint16_t size(unsigned width, unsigned height) {
    return static_cast<std::uint16_t>((width / 8) << 8 | height);
}
// An 11-bit vertex word.
constexpr std::uint16_t coord(int value) {
    // Keeps the low 11 bits in two's complement: -1 becomes 0x7FF and -100 becomes 0x79C. Values
    // from -1024 to 1023 come through unchanged.
    return static_cast<std::uint16_t>(value & 0x7FF);
}

void draw(Vdp1Memory& m, const Table& t, const CommandListState& s = {}, bool eightBit = false,
          std::uint8_t fbcr = 0) {
    m.table(kTable, t);
    draw_vdp1_primitive(m.vram, kTable, s, m.framebuffer, eightBit, fbcr);
}

// Uses only corners A and B; the other two stay at 0.
Table line(int x0, int y0, int x1, int y1, std::uint16_t colr, std::uint16_t pmod = 0) {
    return Table{.ctrl = kLine,
                 .pmod = pmod,
                 .colr = colr,
                 .xa = coord(x0),
                 .ya = coord(y0),
                 .xb = coord(x1),
                 .yb = coord(y1)};
}

// Takes the corners as x, y pairs in the order A, B, C, D. The reference code for fans and
// polylines depends on that order.
Table quad(std::uint16_t code, std::array<int, 8> xy, std::uint16_t colr, std::uint16_t pmod = 0) {
    return Table{.ctrl = code,
                 .pmod = pmod,
                 .colr = colr,
                 .xa = coord(xy[0]),
                 .ya = coord(xy[1]),
                 .xb = coord(xy[2]),
                 .yb = coord(xy[3]),
                 .xc = coord(xy[4]),
                 .yc = coord(xy[5]),
                 .xd = coord(xy[6]),
                 .yd = coord(xy[7])};
}

// The points of a line by the rule: max(|dx|, |dy|) + 1 points, each coordinate
// start + k * delta / n truncated toward zero; those inside [0, right] x [0, bottom].
void addLine(std::set<Pixel>& pixels, int x0, int y0, int x1, int y1, std::uint16_t colour,
             int right = 511, int bottom = 255) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) {
        // Multiplying before dividing keeps each point exact up to the one truncation, so no error
        // builds up along the line. A single point has n = 0 and must not be divided by it.
        const int x = n == 0 ? x0 : x0 + k * (x1 - x0) / n;
        const int y = n == 0 ? y0 : y0 + k * (y1 - y0) / n;
        if (x >= 0 && x <= right && y >= 0 && y <= bottom) {
            // Lines of a fan overlap; the set keeps one entry per position and holds them in the
            // row order of drawn().
            pixels.insert({x, y, colour});
        }
    }
}

std::vector<Pixel> sorted(const std::set<Pixel>& pixels) {
    return {pixels.begin(), pixels.end()};
}

std::vector<Pixel> rectangle(int left, int top, int right, int bottom, std::uint16_t colour) {
    std::vector<Pixel> pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            pixels.push_back({x, y, colour});
        }
    }
    return pixels;
}

// With dx = 3 and dy = 1 the row is k / 3, so it stays 0 for k = 0 to 2 and becomes 1 at the last
// point. The second line runs to the left; its expected pixels are listed in row order, not in
// drawing order.
TEST(Vdp1Line, StepsTruncateTowardZero) {
    Vdp1Memory a;
    draw(a, line(0, 0, 3, 1, 0x7C00));
    EXPECT_EQ(a.drawn(),
              (std::vector<Pixel>{{0, 0, 0x7C00}, {1, 0, 0x7C00}, {2, 0, 0x7C00}, {3, 1, 0x7C00}}));
    Vdp1Memory b;
    draw(b, line(3, 0, 0, 1, 0x7C00));
    EXPECT_EQ(b.drawn(),
              (std::vector<Pixel>{{1, 0, 0x7C00}, {2, 0, 0x7C00}, {3, 0, 0x7C00}, {0, 1, 0x7C00}}));
}

TEST(Vdp1Line, LinesCrossingTheWindowKeepExactlyTheirInsidePoints) {
    // Clipping must keep the steps of the full line. The first one has n = 650 and enters at k =
    // 50, x = 0, with y = 10 + 50 * 30 / 650 = 12; a walk restarted at the border would round
    // differently further on. The line from (1000, 10) to (-1000, 11) reaches row 11 only at its
    // last point, which is outside, so it shows in row 10 alone.
    const std::array<int, 4> lines[] = {
        {-50, 10, 600, 40},    {0, 0, -1, 10},       {5, -10, -1, 300},
        {531, 300, -20, -30},  {100, 100, 100, 100}, {-3, 200, 2, -300},
        {0, 5, 0, 250},        {511, 255, 0, 0},     {-1000, -1000, 1000, 1000},
        {1000, 10, -1000, 11}, {2, 1000, 3, -1000},
    };
    for (const auto& l : lines) {
        Vdp1Memory m;
        draw(m, line(l[0], l[1], l[2], l[3], 0x1234));
        std::set<Pixel> expected;
        addLine(expected, l[0], l[1], l[2], l[3], 0x1234);
        EXPECT_EQ(m.drawn(), sorted(expected)) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    }
}

TEST(Vdp1Line, PolylineIsTheFourLinesInOrder) {
    const std::array<int, 8> corners = {10, 10, 40, 12, 35, 50, -5, 30};
    Vdp1Memory polyline;
    Vdp1Memory lines;
    // Half-transparency over opaque pixels shows every point each line draws, corners twice.
    for (Vdp1Memory* m : {&polyline, &lines}) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                m->setPixel(x, y, 0x8000 | 0x7C00);
            }
        }
    }
    // PMOD 3 averages with the pixel below, so a point drawn twice differs from one drawn once. A
    // plain colour would hide how often the corners are drawn.
    draw(polyline, quad(kPolyline, corners, 0x801F, 3));
    for (int k = 0; k < 4; ++k) {
        // Pairs the corners as A-B, B-C, C-D and D-A; the modulo closes the outline for k = 3.
        const int j = (k + 1) % 4;
        draw(lines, line(corners[2 * k], corners[2 * k + 1], corners[2 * j], corners[2 * j + 1],
                         0x801F, 3));
    }
    EXPECT_EQ(polyline.framebuffer, lines.framebuffer);
    // Corner A belongs to the first and the last line. Blue goes 31, 15, 7 and red 0, 15, (15 +
    // 31) / 2 = 23.
    EXPECT_EQ(polyline.pixel(10, 10), 0x8000 | (7 << 10) | 23) << "corner A blended twice";
}

TEST(Vdp1Polygon, ConvexQuadsFillTheirRows) {
    Vdp1Memory rect;
    draw(rect, quad(kPolygon, {10, 5, 20, 5, 20, 9, 10, 9}, 0x1111));
    EXPECT_EQ(rect.drawn(), rectangle(10, 5, 20, 9, 0x1111));

    Vdp1Memory triangle; // a quad with two equal corners is convex
    // C and D coincide at (0, 8), so the right edge runs from (8, 0) to (0, 8) and row y ends at
    // column 8 - y, the edge pixel included.
    draw(triangle, quad(kPolygon, {0, 0, 8, 0, 0, 8, 0, 8}, 0x2222));
    std::vector<Pixel> expected;
    for (int y = 0; y <= 8; ++y) {
        for (int x = 0; x <= 8 - y; ++x) {
            expected.push_back({x, y, 0x2222});
        }
    }
    EXPECT_EQ(triangle.drawn(), expected);

    Vdp1Memory point;
    // All four corners are equal, and one pixel must remain.
    draw(point, quad(kPolygon, {7, 9, 7, 9, 7, 9, 7, 9}, 0x3333));
    EXPECT_EQ(point.drawn(), (std::vector<Pixel>{{7, 9, 0x3333}}));
}

// Crossings that are whole numbers in exact arithmetic but come out a hair off in double precision
// (90 * 0.7 at row 7) keep their column.
TEST(Vdp1Polygon, WholeCrossingsKeepTheirColumn) {
    Vdp1Memory right;
    // The right edge runs from (0, 0) to (90, 10), so row y ends at column 9 * y, in row 7 at 63.
    // Cutting off a result slightly below 63 would lose that column.
    draw(right, quad(kPolygon, {0, 0, 90, 10, 0, 10, 0, 10}, 0x1111));
    std::vector<Pixel> expected;
    for (int y = 0; y <= 10; ++y) {
        for (int x = 0; x <= 9 * y; ++x) {
            expected.push_back({x, y, 0x1111});
        }
    }
    EXPECT_EQ(right.drawn(), expected);

    Vdp1Memory left;
    // The same check for a left edge, from D at (90, 0) to A at (0, 10): row y starts at 90 - 9 *
    // y, in row 7 at column 27. An error here would add or drop a pixel on the left.
    draw(left, quad(kPolygon, {0, 10, 150, 10, 150, 0, 90, 0}, 0x2222));
    expected.clear();
    for (int y = 0; y <= 10; ++y) {
        for (int x = 90 - 9 * y; x <= 150; ++x) {
            expected.push_back({x, y, 0x2222});
        }
    }
    EXPECT_EQ(left.drawn(), expected);
}

TEST(Vdp1Polygon, CrossedAndConcaveQuadsAreFansOfLines) {
    const std::array<int, 8> shapes[] = {
        {10, 0, 0, 0, 10, 4, 0, 4},       // bow tie: A and B swapped
        {0, 0, 20, 0, 5, 5, 0, 20},       // concave at C
        {30, 30, 30, 30, 40, 30, 50, 30}, // all on one line
    };
    for (const auto& q : shapes) {
        Vdp1Memory m;
        draw(m, quad(kPolygon, q, 0x4444));
        // The longest extent of the sides A-D and B-C decides the number of lines. For the bow tie
        // A-D covers 10 columns and 4 rows, so n is 10 and 11 lines are drawn. All three shapes
        // give n above 0, which the division below needs.
        const int n = std::max({std::abs(q[4] - q[2]), std::abs(q[1] - q[7]), std::abs(q[0] - q[6]),
                                std::abs(q[5] - q[3])});
        std::set<Pixel> expected;
        for (int i = 0; i <= n; ++i) {
            // Line i joins a point on A-D with the point at the same fraction of B-C, both
            // truncated like the points of a line.
            addLine(expected, q[0] + (q[6] - q[0]) * i / n, q[1] + (q[7] - q[1]) * i / n,
                    q[2] + (q[4] - q[2]) * i / n, q[3] + (q[5] - q[3]) * i / n, 0x4444);
        }
        EXPECT_EQ(m.drawn(), sorted(expected)) << q[0] << "," << q[1];
    }
}

struct ClipCase {
    const char* name;
    std::uint16_t code;
    std::uint16_t pmodFlags;
    CommandListState state;
    std::function<bool(int x, int y)> drawn;
};

TEST(Vdp1Polygon, NothingOutsideTheClipWindows) {
    CommandListState system;
    system.systemClipX = 100;
    system.systemClipY = 50;
    CommandListState user;
    user.userClipX1 = 20;
    user.userClipY1 = 30;
    user.userClipX2 = 40;
    user.userClipY2 = 35;
    auto inUser = [](int x, int y) { return x >= 20 && x <= 40 && y >= 30 && y <= 35; };
    // The "framebuffer" case sets the clip to 1023 x 511, beyond the 512 x 256 pixels there are,
    // so the buffer's own limits decide. The sprite case needs kSpd because its character is all
    // zeros, which would otherwise be transparent.
    const ClipCase cases[] = {
        {"system clip", kPolygon, 0, system, [](int x, int y) { return x <= 100 && y <= 50; }},
        {"framebuffer",
         kPolygon,
         0,
         {.systemClipX = 1023, .systemClipY = 511},
         [](int, int) { return true; }},
        {"user inside", kPolygon, kUserClip, user, inUser},
        {"user outside", kPolygon, kUserClip | kClipOutside, user,
         [&](int x, int y) { return !inUser(x, y); }},
        {"mesh", kPolygon, kMesh, {}, [](int x, int y) { return ((x ^ y) & 1) != 0; }},
        {"distorted sprite, system clip", kDistorted, kSpd | kEcd, system,
         [](int x, int y) { return x <= 100 && y <= 50; }},
    };
    for (const ClipCase& c : cases) {
        Vdp1Memory m;
        // The corners span -100 to 1000 in both directions, more than the framebuffer. Colour
        // 0x5550 ends in a zero digit, so texel 0 of colour mode 0 gives the same word as a plain
        // polygon.
        draw(m,
             Table{.ctrl = c.code,
                   .pmod = static_cast<std::uint16_t>(mode(0) | c.pmodFlags),
                   .colr = 0x5550,
                   .srca = kSrca,
                   .size = size(8, 8),
                   .xa = coord(-100),
                   .ya = coord(-100),
                   .xb = coord(1000),
                   .yb = coord(-100),
                   .xc = coord(1000),
                   .yc = coord(1000),
                   .xd = coord(-100),
                   .yd = coord(1000)},
             c.state);
        std::vector<Pixel> expected;
        for (const Pixel& p : rectangle(0, 0, 511, 255, 0x5550)) {
            if (c.drawn(p.x, p.row)) {
                expected.push_back(p);
            }
        }
        EXPECT_EQ(m.drawn(), expected) << c.name;
    }

    Vdp1Memory outside;
    // The four shapes end exactly one pixel outside: column -1, row -1, then column 101 and row 51
    // of the system clip at 100 and 50. An off-by-one limit would let a line of pixels through.
    draw(outside, quad(kPolygon, {-30, 10, -1, 10, -1, 20, -30, 20}, 0x1111));
    draw(outside, quad(kPolygon, {0, -30, 10, -30, 10, -1, 0, -1}, 0x1111));
    draw(outside, quad(kPolygon, {101, 0, 110, 0, 110, 10, 101, 10}, 0x1111), system);
    draw(outside, quad(kPolygon, {0, 51, 10, 51, 10, 60, 0, 60}, 0x1111), system);
    EXPECT_TRUE(outside.drawn().empty());
}

TEST(Vdp1Polygon, DoubleInterlaceAndTheEightBitFramebuffer) {
    for (std::uint8_t fbcr : {std::uint8_t{0x08}, std::uint8_t{0x0C}}) {
        Vdp1Memory m;
        draw(m, quad(kPolygon, {2, 300, 4, 300, 4, 305, 2, 305}, 0x6666), {.systemClipY = 511},
             false, fbcr);
        std::vector<Pixel> expected;
        for (int y = 300; y <= 305; ++y) {
            if ((y & 1) == ((fbcr >> 2) & 1)) {
                for (int x = 2; x <= 4; ++x) {
                    expected.push_back({x, y / 2, 0x6666});
                }
            }
        }
        EXPECT_EQ(m.drawn(), expected) << int(fbcr);
    }
    Vdp1Memory bytes;
    // Columns up to 1023 exist in the 8-bit layout only. The low byte of 0x8C3A is stored, so bit
    // 15 from PMOD 0x8000 leaves no trace.
    draw(bytes, quad(kPolygon, {1020, 3, 1023, 3, 1023, 3, 1020, 3}, 0x8C3A, 0x8000),
         {.systemClipX = 1023}, true);
    EXPECT_EQ(
        bytes.drawnBytes(),
        (std::vector<Pixel>{{1020, 3, 0x3A}, {1021, 3, 0x3A}, {1022, 3, 0x3A}, {1023, 3, 0x3A}}));
}

TEST(Vdp1Polygon, ColourZeroIsDrawnOnlyWithSpd) {
    Vdp1Memory m;
    // Colour word 0 counts as transparent for untextured commands too. The second draw into the
    // same memory shows that only kSpd makes the difference.
    draw(m, line(0, 0, 3, 0, 0));
    EXPECT_TRUE(m.drawn().empty());
    draw(m, line(0, 0, 3, 0, 0, kSpd));
    EXPECT_EQ(m.drawn(), rectangle(0, 0, 3, 0, 0x0000));
}

TEST(Vdp1Gouraud, OffsetsAreInterpolatedAndClamped) {
    Vdp1Memory m;
    // A: red -16, green and blue 0; B: red +15.
    m.word(kGouraudTable + 0, 16 << 10 | 16 << 5 | 0);
    m.word(kGouraudTable + 2, 16 << 10 | 16 << 5 | 31);
    // Red 16 plus an offset that runs from -16 to +15 over 32 points: the offset at point k is k -
    // 16, so the red value is k. Bit 15 of the colour stays set.
    Table ramp = line(0, 0, 31, 0, 0x8010, kGouraud);
    ramp.grda = kGrda;
    draw(m, ramp);
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(m.pixel(k, 0), 0x8000 | k) << k;
    }

    struct ClampCase {
        std::uint16_t gouraudWord;
        std::uint16_t expected;
    };
    // Colour red 5, green 20, blue 31, bit 15 clear.
    const std::uint16_t colour = 31 << 10 | 20 << 5 | 5;
    // Each channel is corrected and clamped to 0 to 31 separately, so an overflow in one must not
    // carry into the next. Bit 15 is clear in the colour and stays clear.
    const ClampCase cases[] = {
        {0x0000, 15 << 10 | 4 << 5 | 0},   // -16 each: 5 -> 0, 20 -> 4, 31 -> 15
        {0x7FFF, 31 << 10 | 31 << 5 | 20}, // +15 each: clamped at 31
        {16 << 10 | 16 << 5 | 16, colour}, // no offset
    };
    for (const ClampCase& c : cases) {
        Vdp1Memory point;
        for (int k = 0; k < 4; ++k) {
            point.word(kGouraudTable + 2 * k, c.gouraudWord);
        }
        Table t = quad(kPolygon, {1, 1, 1, 1, 1, 1, 1, 1}, colour, kGouraud);
        t.grda = kGrda;
        draw(point, t);
        EXPECT_EQ(point.drawn(), (std::vector<Pixel>{{1, 1, c.expected}})) << c.gouraudWord;
    }
}

TEST(Vdp1ColourCalculation, ModesOverTheFramebufferPixel) {
    struct Case {
        const char* name;
        std::uint16_t pmod;
        std::uint16_t colour;
        std::uint16_t under;
        std::uint16_t expected;
    };
    // Shadow halves the pixel underneath and ignores the new colour: green 31 becomes 15, but only
    // where bit 15 is set. Half-transparency averages the channels: 0x801F over 0x83E0 gives red
    // 15 and green 15, 0x81EF, and the odd sum 1 + 2 is cut to 1. Over a pixel without bit 15 the
    // new colour is stored as it is. MON sets bit 15 last, so the shadowed 0x0421 ends as 0x8421.
    const Case cases[] = {
        {"replace", 0, 0x1234, 0x8000, 0x1234},
        {"shadow over bit 15", 1, 0x1234, 0x83E0, 0x8000 | 15 << 5},
        {"shadow without bit 15", 1, 0x1234, 0x03E0, 0x03E0},
        {"half-luminance", 2, 0x7FFF, 0x0000, 0x8000 | 15 << 10 | 15 << 5 | 15},
        {"half-transparency", 3, 0x801F, 0x83E0, 0x81EF},
        {"half-transparency odd sums", 3, 0x0421, 0x8842, 0x8000 | 1 << 10 | 1 << 5 | 1},
        {"half-transparency without bit 15", 3, 0x801F, 0x03E0, 0x801F},
        {"MON after replace", 0x8000, 0x1234, 0x0000, 0x9234},
        {"MON after shadow", 0x8001, 0x1234, 0x8842, 0x8421},
    };
    for (const Case& c : cases) {
        Vdp1Memory m;
        m.setPixel(4, 4, c.under);
        draw(m, quad(kPolygon, {4, 4, 4, 4, 4, 4, 4, 4}, c.colour, c.pmod));
        EXPECT_EQ(m.pixel(4, 4), c.expected) << c.name;
    }
    struct ByteCase {
        unsigned calculation;
        std::uint8_t expected;
    };
    // An 8-bit pixel is not blended with what lies below: mode 1 leaves 0xFF alone, mode 2 stores
    // the halved red 31 / 2 = 15, and mode 3 stores the low byte of the colour, 0x1F.
    for (const ByteCase& c : {ByteCase{1, 0xFF}, ByteCase{2, 0x0F}, ByteCase{3, 0x1F}}) {
        Vdp1Memory m;
        m.framebuffer[4 * 1024 + 4] = 0xFF;
        draw(m,
             quad(kPolygon, {4, 4, 4, 4, 4, 4, 4, 4}, 0x801F,
                  static_cast<std::uint16_t>(c.calculation)),
             {}, true);
        EXPECT_EQ(m.framebuffer[4 * 1024 + 4], c.expected) << "8-bit, mode " << c.calculation;
    }
}

// An opaque RGB character of width x height texels, every texel distinct.
void fillCharacter(Vdp1Memory& m, int width, int height) {
    for (int k = 0; k < width * height; ++k) {
        // Bit 15 makes the texel opaque and the low bits number it. For 8 x 4 texels the first is
        // 0x8000 and the last 0x8000 | 31, which the corner checks below use.
        m.word(kCharacter + 2 * k, static_cast<std::uint16_t>(0x8000 | (k & 0x7FFF)));
    }
}

TEST(Vdp1ScaledSprite, ZoomPointPlacesTheRectangle) {
    struct Case {
        std::uint16_t zoomPoint;
        int ax, ay, cx, cy, width, height;
        int left, top, right, bottom;
    };
    // The low two bits of the zoom point place the rectangle sideways against A and the high two
    // bits vertically; 0 takes corners A and C instead. A width of 15 means 16 columns, 40 to 55.
    // In the last case the right edge is at A, so the left one is 300 - (-4) = 304 and the image
    // is mirrored.
    const Case cases[] = {
        {0x0, 10, 10, 30, 20, 0, 0, 10, 10, 30, 20},     // A to C
        {0x5, 40, 40, 0, 0, 15, 9, 40, 40, 55, 49},      // upper left
        {0xA, 100, 100, 0, 0, 15, 9, 93, 96, 108, 105},  // centre: 15 / 2 = 7
        {0xF, 200, 100, 0, 0, 15, 9, 185, 91, 200, 100}, // lower right at A
        {0x2, 100, 100, 0, 0, 15, 9, 93, 100, 108, 109}, // vertical component 0: top at A
        {0x7, 300, 50, 0, 0, -4, 3, 304, 50, 300, 53},   // a negative width mirrors
    };
    for (const Case& c : cases) {
        Vdp1Memory m;
        fillCharacter(m, 8, 4);
        // The zoom point goes into bits 8 to 11 of the control word. With a zoom point set, xb and
        // yb carry the width and height and not a corner.
        draw(m, Table{.ctrl = static_cast<std::uint16_t>(c.zoomPoint << 8 | kScaled),
                      .pmod = mode(5),
                      .srca = kSrca,
                      .size = size(8, 4),
                      .xa = coord(c.ax),
                      .ya = coord(c.ay),
                      .xb = coord(c.width),
                      .yb = coord(c.height),
                      .xc = coord(c.cx),
                      .yc = coord(c.cy)});
        const std::vector<Pixel> pixels = m.drawn();
        ASSERT_FALSE(pixels.empty()) << c.zoomPoint;
        // The starting values lie outside the framebuffer, so the first pixel replaces both the
        // minimum and the maximum.
        int minX = 512, maxX = -1, minY = 256, maxY = -1;
        for (const Pixel& p : pixels) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.row);
            maxY = std::max(maxY, p.row);
        }
        EXPECT_EQ(minX, std::min(c.left, c.right)) << c.zoomPoint;
        EXPECT_EQ(maxX, std::max(c.left, c.right)) << c.zoomPoint;
        EXPECT_EQ(minY, c.top) << c.zoomPoint;
        EXPECT_EQ(maxY, c.bottom) << c.zoomPoint;
        // The area must be filled without gaps although the character is only 8 x 4: a width of 15
        // and a height of 9 give 16 * 10 = 160 pixels.
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>((std::abs(c.right - c.left) + 1) *
                                                          (c.bottom - c.top + 1)));
        // The texel corners stay with the letters: A's texel (0, 0) is drawn at the left top.
        EXPECT_EQ(m.pixel(c.left, c.top), 0x8000) << c.zoomPoint;
        EXPECT_EQ(m.pixel(c.right, c.bottom), 0x8000 | 31) << c.zoomPoint;
    }
}

// A character with every texel kind: opaque values, transparent zeros and end codes.
void fillMixedCharacter(Vdp1Memory& m, int width, int height) {
    for (int k = 0; k < width * height; ++k) {
        // Mixes the column and the row, so transparent texels and end codes fall on different
        // columns from row to row. The remaining values 2 to 22 become 18 to 198 and so do not
        // collide with 0 or 0xFF.
        const int hash = (k * 37 + k / width * 11) % 23;
        m.vram[kCharacter + k] = hash == 0   ? 0
                                 : hash == 1 ? 0xFF
                                             : static_cast<std::uint8_t>(hash * 9);
    }
}

// A 1:1 scaled or distorted sprite must draw exactly what the normal sprite draws, whatever the
// height: the interpolated texel rows are whole numbers in exact arithmetic.
TEST(Vdp1ScaledSprite, OneToOneDrawsWhatTheNormalSpriteDraws) {
    constexpr int kWidth = 16;
    constexpr int kX = 5;
    Vdp1Memory normal;
    Vdp1Memory scaled;
    fillMixedCharacter(normal, kWidth, 255);
    // 0x4000 * 8 = 0x20000, far above the character data. The other modes take the same 0x4000 as
    // a plain colour word.
    for (std::uint32_t k = 0; k < 16; ++k) { // look-up table of mode 1 at CMDCOLR 0x4000
        normal.word(0x20000 + 2 * k, static_cast<std::uint16_t>(0x8000 | k * 0x421));
    }
    scaled.vram = normal.vram;
    int compared = 0;
    for (unsigned colourMode = 0; colourMode < 6; ++colourMode) {
        for (int height = 1; height <= 255; ++height) {
            for (std::uint16_t flip : {0x00, 0x10, 0x20, 0x30}) {
                for (std::uint16_t code : {kScaled, kDistorted}) {
                    // One combination runs through all 255 heights, as texel row rounding depends
                    // on the height. The others take the multiples of 7, 36 heights each.
                    const bool everyHeight = colourMode == 4 && flip == 0 && code == kScaled;
                    if (!everyHeight && height % 7 != 0) {
                        continue;
                    }
                    const int right = kX + kWidth - 1;
                    const int bottom = height - 1;
                    const Table sprite{.ctrl = flip,
                                       .pmod = mode(colourMode),
                                       .colr = 0x4000,
                                       .srca = kSrca,
                                       .size = size(kWidth, height),
                                       .xa = coord(kX),
                                       .ya = 0};
                    // One table serves both codes: a scaled sprite with zoom point 0 reads corners
                    // A and C, and a distorted one reads all four. The corners are inclusive,
                    // hence the - 1 in right and bottom.
                    Table other = quad(static_cast<std::uint16_t>(flip | code),
                                       {kX, 0, right, 0, right, bottom, kX, bottom}, 0x4000,
                                       mode(colourMode));
                    other.srca = kSrca;
                    other.size = size(kWidth, height);
                    // Both framebuffers are reused, so pixels of a previous, taller sprite have to
                    // be cleared before the comparison.
                    normal.framebuffer.assign(normal.framebuffer.size(), Vdp1Memory::kSentinelByte);
                    scaled.framebuffer.assign(scaled.framebuffer.size(), Vdp1Memory::kSentinelByte);
                    draw(normal, sprite);
                    draw(scaled, other);
                    ASSERT_EQ(scaled.framebuffer, normal.framebuffer)
                        << "mode " << colourMode << " height " << height << " code " << code
                        << " flip " << flip;
                    ++compared;
                }
            }
        }
    }
    // Guards against a loop that skips its work: the full sweep gives 255 comparisons and the 47
    // other combinations add 36 each, 1947 in all.
    EXPECT_GT(compared, 255);
}

TEST(Vdp1ScaledSprite, EndCodesLeftOfTheFramebufferStillCount) {
    struct Case {
        std::vector<int> endCodeColumns;
        std::uint16_t pmodFlags;
        int firstDrawn, lastDrawn; // framebuffer columns, lastDrawn < firstDrawn for none
    };
    // The sprite spans columns -8 to 7 at 1:1, so texel column u lands at x = u - 8. End codes at
    // 2 and 5 fall on x = -6 and -3, and skipping the hidden part without counting them would
    // wrongly draw the rest. With 2 and 10 the second is at x = 2, so columns 0 and 1 remain.
    const Case cases[] = {
        {{2, 5}, 0, 0, -1},   // both end codes at x < 0: the rest of the span is abandoned
        {{2, 10}, 0, 0, 1},   // the second at x = 2
        {{2, 5}, kEcd, 0, 7}, // end codes disabled
        {{}, 0, 0, 7},
    };
    for (const Case& c : cases) {
        Vdp1Memory m;
        for (int k = 0; k < 16; ++k) {
            m.vram[kCharacter + k] = 0x11;
        }
        for (int column : c.endCodeColumns) {
            m.vram[kCharacter + column] = 0xFF;
        }
        Table t = quad(kScaled, {-8, 0, 0, 0, 7, 0, 0, 0}, 0,
                       static_cast<std::uint16_t>(mode(4) | c.pmodFlags));
        t.srca = kSrca;
        t.size = size(16, 1);
        draw(m, t);
        std::vector<Pixel> expected;
        for (int x = c.firstDrawn; x <= c.lastDrawn; ++x) {
            expected.push_back({x, 0, 0x11});
        }
        EXPECT_EQ(m.drawn(), expected) << c.endCodeColumns.size() << " " << c.pmodFlags;
    }
}

TEST(Vdp1Segment, TexelCoordinatesStepWithTheDda) {
    Vdp1Memory m;
    for (int k = 0; k < 8; ++k) {
        m.vram[kCharacter + k] = static_cast<std::uint8_t>(0x20 + k);
    }
    m.vram[kCharacter + 2] = 0xFF; // end code at u = 2
    const Table t{.ctrl = kDistorted, .pmod = mode(4), .srca = kSrca, .size = size(8, 1)};
    // The table has to be in VRAM before the context is built, since the context takes its
    // settings from readCommandTable.
    m.table(kTable, t);
    const vdp1::SegmentContext c =
        vdp1::makeSegmentContext(m.vram, vdp1::readCommandTable(m.vram, kTable), CommandListState{},
                                 m.framebuffer, false, 0);
    // Eight points over texels 0..3: u = k * 3 / 7 = 0 0 0 1 1 2 2 3; the end code at u = 2 is
    // met twice, so the walk stops at k = 6.
    vdp1::plotSegment(vdp1::Vertex{10, 3, 0, 0, 0, 0, 0}, vdp1::Vertex{17, 3, 0, 0, 0, 3, 0}, c);
    EXPECT_EQ(m.drawn(),
              (std::vector<Pixel>{
                  {10, 3, 0x20}, {11, 3, 0x20}, {12, 3, 0x20}, {13, 3, 0x21}, {14, 3, 0x21}}));
}

TEST(Vdp1Primitive, RefusedCommandsInOrderAndNothingDrawn) {
    struct Case {
        Table table;
        std::string message; // empty: accepted
    };
    // The cases fix the order of the checks. Type 7 with PMOD 5 reports the type, so that comes
    // first; mode(6) | 5 reports the calculation ahead of the texture format; and a zero-sized
    // sprite with reserved mode 7 is accepted, so the size is tested before the format. Type 0
    // gives the normal sprite routine's own message.
    const Case cases[] = {
        {Table{.ctrl = 0x3}, "VDP1 primitive pending: type=3 offset=64"},
        {Table{.ctrl = 0x7, .pmod = 5}, "VDP1 primitive pending: type=7 offset=64"},
        {Table{.ctrl = 0xA}, "VDP1 primitive pending: type=10 offset=64"},
        {Table{.ctrl = 0xF}, "VDP1 primitive pending: type=15 offset=64"},
        {Table{.ctrl = kPolygon, .pmod = 5, .colr = 1}, "Prohibited VDP1 color calculation mode"},
        {Table{.ctrl = kScaled, .pmod = mode(6) | 5, .size = size(8, 1)},
         "Prohibited VDP1 color calculation mode"},
        {Table{.ctrl = kScaled, .pmod = mode(6), .size = size(8, 1)},
         "Reserved VDP1 texture format"},
        {Table{.ctrl = kDistorted, .pmod = mode(7), .size = size(8, 1)},
         "Reserved VDP1 texture format"},
        {Table{.ctrl = kScaled, .pmod = mode(7), .size = size(0, 1)}, ""},
        {Table{.ctrl = kDistorted, .pmod = mode(7), .size = size(8, 0)}, ""},
        {Table{.ctrl = 0x0, .pmod = 1, .size = size(8, 1)},
         "VDP1 sprite color calculation pending: PMOD=1"},
    };
    for (const Case& c : cases) {
        Vdp1Memory m;
        // An opaque texel at the character's start, so that a refused sprite that drew anything
        // would leave a mark.
        m.vram[kCharacter] = 0x11;
        Table t = c.table;
        t.srca = kSrca;
        try {
            draw(m, t);
            // Reached only without an exception: a case with a message then fails here, and an
            // accepted one passes.
            EXPECT_EQ(c.message, "");
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_TRUE(m.drawn().empty()) << c.message;
    }

    Vdp1Memory m;
    draw(m, quad(kPolygon, {1, 1, 1, 1, 1, 1, 1, 1}, 0x1234, mode(7)));
    EXPECT_EQ(m.drawn(), (std::vector<Pixel>{{1, 1, 0x1234}}))
        << "untextured commands ignore the colour mode";

    std::vector<std::uint8_t> shortVram(0x7FFFE);
    std::vector<std::uint8_t> shortFramebuffer(0x3FFFF);
    const CommandListState s;
    // One argument is wrong in each round: VRAM two bytes short, framebuffer one byte short, and a
    // table at 0x7FFE1 whose 32 bytes end one past VRAM.
    for (int k = 0; k < 3; ++k) {
        try {
            if (k == 0) {
                draw_vdp1_primitive(shortVram, 0, s, m.framebuffer, false, 0);
            } else if (k == 1) {
                draw_vdp1_primitive(m.vram, 0, s, shortFramebuffer, false, 0);
            } else {
                draw_vdp1_primitive(m.vram, 0x7FFE1, s, m.framebuffer, false, 0);
            }
            ADD_FAILURE() << k;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid native primitive buffers/command range");
        }
    }
}

} // namespace
} // namespace velmora
