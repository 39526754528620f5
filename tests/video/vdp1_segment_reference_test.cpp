/*
 * Draws the same random segments twice, once with the slow referencePlot and once with
 * vdp1::plotSegment, into two framebuffers that start each round with equal contents. A single
 * seeded generator supplies the VRAM, command words, clip windows and vertices, so adding,
 * removing or moving a draw changes the cases that follow it. Both plotters get contexts built by
 * the same function from the same table and state, so the test compares the walk and its pixel
 * writes, not the decoding of command words.
 */
#include "video/vdp1_command_table.hpp"
#include "video/vdp1_segment.hpp"
#include "video/vdp1_texel.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

// The segment plotter against a plain walk written straight from the drawing rules: every step
// computed afresh as start + k * delta / n, no clipping shortcuts, no specialised loops. Random
// segments over every drawing mode must leave the framebuffer byte for byte the same.
namespace velmora {
namespace {

using vdp1::SegmentContext;
using vdp1::Vertex;

// The three VRAM areas must not overlap: six command words fill 0x40 to 0x4B, sixteen look-up
// words start at 0x2000, and the texels take 0x8000 bytes from 0x10000.
constexpr std::uint32_t kTable = 0x40;
constexpr std::uint32_t kCharacter = 0x10000;
constexpr std::uint32_t kLookup = 0x2000;

// Computed from the start each time, so no rounding error builds up, and k == n gives exactly end.
// The division truncates towards zero: from 10 to 3 in 4 steps, k = 1 gives 10 + (-7 / 4) = 9. A
// single-point segment has n == 0 and must not divide.
std::int32_t stepValue(std::int32_t start, std::int32_t end, std::int64_t k, std::int64_t n) {
    return n == 0 ? start : static_cast<std::int32_t>(start + k * (std::int64_t{end} - start) / n);
}

// Adds a signed offset to each 5-bit channel and keeps bit 15. Clamping stops a carry into the
// next channel: 31 + 5 stays 31, and 5 - 16 becomes 0.
std::uint16_t shaded(std::uint16_t k, std::int32_t r, std::int32_t g, std::int32_t b) {
    auto channel = [k](unsigned shift, std::int32_t offset) {
        const std::int32_t value = ((k >> shift) & 0x1F) + offset;
        return static_cast<unsigned>(std::clamp(value, 0, 31)) << shift;
    };
    return static_cast<std::uint16_t>((k & 0x8000) | channel(0, r) | channel(5, g) |
                                      channel(10, b));
}

void referencePlot(const Vertex& s, const Vertex& e, const SegmentContext& c) {
    const std::int32_t right = c.rightLimit;
    const std::int32_t bottom = c.bottomLimit;
    // With both ends beyond the same edge, no step between them can come back across it.
    if ((s.x < 0 && e.x < 0) || (s.x > right && e.x > right) || (s.y < 0 && e.y < 0) ||
        (s.y > bottom && e.y > bottom)) {
        return;
    }
    const vdp1::DrawMode& mode = c.mode;
    const bool eightBit = c.geometry.eightBit;
    const bool die = c.geometry.doubleInterlace;
    const std::int32_t fw = eightBit ? 1024 : 512;
    // The longer axis sets the step count, so neither x nor y moves more than one pixel per step.
    // The loop includes both ends and runs once when they coincide.
    const std::int64_t n =
        std::max(std::abs(std::int64_t{e.x} - s.x), std::abs(std::int64_t{e.y} - s.y));
    const std::uint16_t terminator = vdp1::endCode(mode.colourMode);
    int endCodes = 0;
    for (std::int64_t k = 0; k <= n; ++k) {
        const std::int32_t x = stepValue(s.x, e.x, k, n);
        const std::int32_t y = stepValue(s.y, e.y, k, n);
        std::uint16_t colour = c.colr;
        if (c.textured) {
            const std::int32_t u = stepValue(s.u, e.u, k, n);
            const std::int32_t v = stepValue(s.v, e.v, k, n);
            const std::int32_t column = c.flipHorizontal ? c.characterWidth - 1 - u : u;
            const std::int32_t row = c.flipVertical ? c.characterHeight - 1 - v : v;
            const auto index = static_cast<std::uint32_t>(row * c.characterWidth + column);
            const vdp1::Texel texel =
                vdp1::fetchTexel(c.vram.data(), mode.colourMode, c.characterBase, index, c.colr);
            // Counted before any clipping, so end codes on invisible steps count too. They are
            // counted per step, not per texel: one end-code texel stretched over two steps already
            // ends the segment.
            if (!mode.endCodesDisabled && texel.raw == terminator) {
                if (++endCodes == 2) {
                    return;
                }
                continue;
            }
            if (!mode.transparentDrawn && vdp1::isTransparent(mode.colourMode, texel.raw)) {
                continue;
            }
            colour = texel.colour;
        } else if (c.colr == 0 && !mode.transparentDrawn) {
            return;
        }
        // Widened to 64 bits so that comparisons with the clip values, which the test sets from
        // unsigned numbers, stay signed.
        const std::int64_t px = x;
        const std::int64_t py = y;
        // These bounds also keep the writes inside the 0x40000-byte buffer: the last 8-bit pixel,
        // x = 1023 on row 255, is byte 0x3FFFF. With double interlace y runs to 511, but only
        // lines of the current field are drawn, at row y / 2.
        if (x < 0 || x >= fw || y < 0 || y >= (die ? 512 : 256) || px > c.state.systemClipX ||
            py > c.state.systemClipY || (die && (y & 1) != c.geometry.field)) {
            continue;
        }
        if (mode.userClip) {
            const bool inside = c.state.userClipX1 <= px && px <= c.state.userClipX2 &&
                                c.state.userClipY1 <= py && py <= c.state.userClipY2;
            // The window includes its edges. Steps outside it are dropped normally, steps inside
            // it when clipOutside is set.
            if (inside == mode.clipOutside) {
                continue;
            }
        }
        // Draws only where x and y differ in parity: (1, 0) is kept, (0, 0) and (1, 1) are
        // skipped.
        if (mode.mesh && ((x ^ y) & 1) == 0) {
            continue;
        }
        const auto offset =
            static_cast<std::size_t>((x + fw * (die ? y / 2 : y)) * (eightBit ? 1 : 2));
        std::uint8_t* pixel = c.framebuffer.data() + offset;
        // 16-bit pixels are stored high byte first. An 8-bit pixel never has bit 15 set here, so
        // calculation 1 draws nothing in that mode and calculation 3 leaves the colour as it is.
        const std::uint16_t f =
            eightBit ? pixel[0] : static_cast<std::uint16_t>(pixel[0] << 8 | pixel[1]);
        // Shading comes before the colour calculation, so modes 2 and 3 halve or average the
        // shaded colour.
        if (mode.gouraud) {
            colour = shaded(colour, stepValue(s.r, e.r, k, n), stepValue(s.g, e.g, k, n),
                            stepValue(s.b, e.b, k, n));
        }
        std::uint16_t result = colour;
        switch (mode.colourCalculation) {
        case 1:
            if (!(f & 0x8000)) {
                // Continues the step loop, leaving the pixel untouched.
                continue;
            }
            // Halves all three channels at once; the mask drops the bit each channel shifts into
            // its lower neighbour. 0xFFFF becomes 0xBDEF, every channel going from 31 to 15.
            result = static_cast<std::uint16_t>(((f >> 1) & 0x3DEF) | 0x8000);
            break;
        case 2:
            result = static_cast<std::uint16_t>(((colour >> 1) & 0x3DEF) | 0x8000);
            break;
        case 3:
            if (f & 0x8000) {
                result = 0x8000;
                for (unsigned shift : {0u, 5u, 10u}) {
                    // Averages each channel separately and rounds down, so 31 and 0 give 15.
                    result |= static_cast<std::uint16_t>(
                        ((((colour >> shift) & 0x1F) + ((f >> shift) & 0x1F)) / 2) << shift);
                }
            }
            break;
        default:
            break;
        }
        if (eightBit) {
            pixel[0] = static_cast<std::uint8_t>(result);
        } else {
            if (mode.msbOn) {
                result |= 0x8000;
            }
            pixel[0] = static_cast<std::uint8_t>(result >> 8);
            pixel[1] = static_cast<std::uint8_t>(result);
        }
    }
}

struct Random {
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 engine{20240607};
    // Uniform enough for a fuzz test and the same on every standard library.
    std::int32_t in(std::int32_t lo, std::int32_t hi) {
        // Both limits are included, and hi must not be less than lo.
        return lo + static_cast<std::int32_t>(engine() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    bool chance(int percent) { return in(0, 99) < percent; }
};

// Stores the high byte first; both bytes must lie inside memory, as nothing checks the address.
void store16(std::vector<std::uint8_t>& memory, std::uint32_t address, std::uint16_t value) {
    memory[address] = static_cast<std::uint8_t>(value >> 8);
    memory[address + 1] = static_cast<std::uint8_t>(value);
}

// VRAM with a character of random texels (end codes and transparent ones among them) and a
// look-up table; each round writes its own command table.
std::vector<std::uint8_t> randomVram(Random& random) {
    std::vector<std::uint8_t> vram(0x80000);
    for (std::uint32_t k = 0; k < 0x8000; ++k) {
        // 0xFF is the 8-bit end code and, after 0x7F, the RGB one.
        const int pick = random.in(0, 99);
        vram[kCharacter + k] = pick < 5    ? 0xFF
                               : pick < 10 ? 0x7F
                                           : static_cast<std::uint8_t>(random.in(0, 255));
    }
    for (std::uint32_t k = 0; k < 16; ++k) {
        store16(vram, kLookup + 2 * k, static_cast<std::uint16_t>(random.in(0, 0xFFFF)));
    }
    return vram;
}

Vertex randomVertex(Random& random, bool nearWindow) {
    const std::int32_t reach = nearWindow ? 40 : 1100;
    // Braced initialisers are evaluated left to right, so the draws keep their order on every
    // compiler. The far ranges pass the largest framebuffer, 1024 by 512, and the near ones give
    // short segments around the top left corner.
    return Vertex{random.in(-40, reach), random.in(-40, nearWindow ? 40 : 600),
                  random.in(-16, 15),    random.in(-16, 15),
                  random.in(-16, 15),    random.in(0, 70),
                  random.in(0, 20)};
}

TEST(Vdp1SegmentReference, RandomSegmentsDrawWhatThePlainWalkDraws) {
    Random random;
    std::vector<std::uint8_t> vram = randomVram(random);
    // Pixels with and without bit 15, for the colour calculations that read them.
    std::vector<std::uint8_t> background(0x40000);
    for (std::size_t k = 0; k < background.size(); ++k) {
        // 131 is odd, so any 256 bytes in a row within a 512-byte stretch hold every value once.
        // The second term shifts the pattern from one stretch to the next, so neighbouring
        // stretches differ.
        background[k] = static_cast<std::uint8_t>(k * 131 + (k >> 9) * 7);
    }
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> actual;
    for (int round = 0; round < 2000; ++round) {
        const bool textured = random.chance(50);
        const auto colourMode = static_cast<std::uint16_t>(random.in(0, 5));
        // The colour mode goes in from bit 3 up and two random bits go below it: mode 5 with 3
        // gives 0x2B. Bit 2 is left to the loop.
        std::uint16_t pmod = static_cast<std::uint16_t>(colourMode << 3 | random.in(0, 3));
        for (std::uint16_t bit : {0x8000, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0004}) {
            const int percent = bit == 0x0004 ? 70 : bit == 0x0400 || bit == 0x0100 ? 15 : 30;
            if (random.chance(percent)) {
                pmod = static_cast<std::uint16_t>(pmod | bit);
            }
        }
        // A zero colour would otherwise turn up about once in 65536 draws, and the plain walk has
        // a separate exit for it.
        const std::uint16_t colr =
            random.chance(10) ? 0 : static_cast<std::uint16_t>(random.in(0, 0xFFFF));
        const auto flips = static_cast<std::uint16_t>(random.in(0, 3) << 4);
        const auto size = static_cast<std::uint16_t>(random.in(1, 9) << 8 | random.in(1, 21));
        // The character address is stored divided by 8, since 0x10000 does not fit in a 16-bit
        // word but 0x2000 does.
        const std::uint16_t words[] = {static_cast<std::uint16_t>((textured ? 2 : 4) | flips),
                                       0,
                                       pmod,
                                       colr,
                                       kCharacter / 8,
                                       size};
        for (std::uint32_t k = 0; k < 6; ++k) {
            store16(vram, kTable + 2 * k, words[k]);
        }

        CommandListState state;
        state.systemClipX = static_cast<std::uint32_t>(random.in(0, 1100));
        state.systemClipY = static_cast<std::uint32_t>(random.in(0, 600));
        state.userClipX1 = static_cast<std::uint32_t>(random.in(0, 300));
        state.userClipY1 = static_cast<std::uint32_t>(random.in(0, 200));
        // The second corner is an offset from the first, so the window is never inverted.
        state.userClipX2 = state.userClipX1 + static_cast<std::uint32_t>(random.in(0, 400));
        state.userClipY2 = state.userClipY1 + static_cast<std::uint32_t>(random.in(0, 300));
        const bool eightBit = random.chance(20);
        // Gives 0, 0x08 or 0x0C.
        const auto fbcr =
            static_cast<std::uint8_t>(random.chance(25) ? 0x08 | random.in(0, 1) << 2 : 0);

        // Refilled before the contexts are made, because the plotters write through those contexts
        // into these two vectors.
        expected = background;
        actual = background;
        const vdp1::CommandTable table = vdp1::readCommandTable(vram, kTable);
        const SegmentContext reference =
            vdp1::makeSegmentContext(vram, table, state, expected, eightBit, fbcr);
        const SegmentContext plotted =
            vdp1::makeSegmentContext(vram, table, state, actual, eightBit, fbcr);

        // The segments build up in the same buffers, so later ones can blend with pixels drawn by
        // earlier ones.
        for (int segment = 0; segment < 6; ++segment) {
            const bool nearWindow = random.chance(30);
            const Vertex start = randomVertex(random, nearWindow);
            Vertex end = randomVertex(random, nearWindow);
            if (random.chance(50)) {
                end.y = start.y; // a span, as the scan conversion plots them
            }
            referencePlot(start, end, reference);
            vdp1::plotSegment(start, end, plotted);
        }
        // Compared once after all six segments, so a failure names the round but not the segment,
        // and ends the test there.
        ASSERT_EQ(actual, expected) << "round " << round << " pmod " << pmod;
    }
}

} // namespace
} // namespace velmora
