/*
 * Draws single normal sprites into a sentinel-filled framebuffer and compares the changed pixels
 * with hand-written words or with a simple rule computed in the test. The local draw helper writes
 * the command table at one fixed address and calls draw_vdp1_normal_sprite on it, so texture data
 * has to be in VRAM before that call. Covered are the colour modes, end codes, flips, clipping,
 * interlace and the 8-bit framebuffer. The last test feeds refused commands and buffers and checks
 * the exact messages.
 */
#include "tests/video/vdp1_fixture.hpp"
#include "video/vdp1_normal_sprite.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Pixel;
using test::Table;
using test::Vdp1Memory;

// Decimal 64, the position that the refusal messages report as at=64.
constexpr std::uint32_t kTable = 0x40;
constexpr std::uint32_t kCharacter = 0x1000;
// Character addresses are stored in units of 8 bytes: 0x1000 / 8 = 0x200.
constexpr std::uint16_t kSrca = kCharacter / 8;
constexpr std::uint32_t kLookup = 0x2000;
constexpr std::uint16_t kSentinel = Vdp1Memory::kSentinel;

// CMDPMOD bits
constexpr std::uint16_t kMon = 0x8000;
constexpr std::uint16_t kUserClip = 0x0400;
// Has an effect only together with kUserClip; the case "user rectangle without enable" relies on
// that.
constexpr std::uint16_t kClipOutside = 0x0200;
constexpr std::uint16_t kMesh = 0x0100;
constexpr std::uint16_t kEcd = 0x0080;
constexpr std::uint16_t kSpd = 0x0040;
// The colour mode sits in bits 3 to 5: mode(5) is 0x28.
constexpr std::uint16_t mode(unsigned m) {
    return static_cast<std::uint16_t>(m << 3);
}
// The width is stored in units of 8 texels, so it must be a multiple of 8: size(16, 2) gives
// 0x0202.
constexpr std::uint16_t size(unsigned width, unsigned height) {
    return static_cast<std::uint16_t>((width / 8) << 8 | height);
}

// Each call overwrites the table at kTable, so one memory can take several draws in a row.
void draw(Vdp1Memory& m, const Table& t, const CommandListState& s = {}, bool eightBit = false,
          std::uint8_t fbcr = 0) {
    m.table(kTable, t);
    draw_vdp1_normal_sprite(m.vram, kTable, s, m.framebuffer, eightBit, fbcr);
}

std::vector<std::uint16_t> row(const Vdp1Memory& m, int x, int y, int count) {
    std::vector<std::uint16_t> words;
    for (int k = 0; k < count; ++k) {
        words.push_back(m.pixel(x + k, y));
    }
    return words;
}

struct ModeCase {
    unsigned colourMode;
    std::vector<std::uint8_t> texels;
    std::uint16_t colr;
    std::vector<std::uint16_t> expected; // kSentinel where nothing is drawn
};

TEST(Vdp1NormalSprite, EachColourModeMakesItsPixelWord) {
    // The bytes have bits 6 and 7 set in various ways, so the three byte modes differ: 0xC5 gives
    // 0x05 with 6 bits, 0x45 with 7 and 0xC5 with 8.
    const std::vector<std::uint8_t> bytes = {0xC5, 0x3F, 0x40, 0x80, 0xFE, 0x01, 0x7F, 0x81};
    // In modes 0 and 2 to 4 the texel replaces the low bits of the colour word: 0x1239 with texel
    // 1 gives 0x1231. Transparency goes by the whole byte, not by the masked bits: 0x40 in mode 2
    // masks to 0 and is still drawn, as 0x1200. In mode 5 the texels without bit 15, such as
    // 0x7C00, are left out.
    const ModeCase cases[] = {
        {0,
         {0x12, 0x34, 0x56, 0x78},
         0x1239,
         {0x1231, 0x1232, 0x1233, 0x1234, 0x1235, 0x1236, 0x1237, 0x1238}},
        {1,
         {0x12, 0x34, 0x56, 0x78},
         kLookup / 8,
         {0x8111, 0x8222, 0x8333, 0x8444, 0x8555, 0x8666, 0x8777, 0x8888}},
        {2, bytes, 0x1234, {0x1205, 0x123F, 0x1200, 0x1200, 0x123E, 0x1201, 0x123F, 0x1201}},
        {3, bytes, 0x1234, {0x1245, 0x123F, 0x1240, 0x1200, 0x127E, 0x1201, 0x127F, 0x1201}},
        {4, bytes, 0x1234, {0x12C5, 0x123F, 0x1240, 0x1280, 0x12FE, 0x1201, 0x127F, 0x1281}},
        {5,
         {0x80, 0x01, 0xFF, 0xFF, 0x7C, 0x00, 0x80, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x7F, 0xFE, 0x83,
          0xE0},
         0,
         {0x8001, 0xFFFF, kSentinel, 0x8000, kSentinel, 0xC000, kSentinel, 0x83E0}},
    };
    for (const ModeCase& c : cases) {
        Vdp1Memory m;
        m.bytes(kCharacter, c.texels);
        for (unsigned k = 0; k < 16; ++k) {
            // The look-up table for mode 1: entry 5 holds 0x8000 + 5 * 0x111 = 0x8555, so a wrong
            // index shows in all three lower digits.
            m.word(kLookup + 2 * k, static_cast<std::uint16_t>(0x8000 + k * 0x111));
        }
        draw(m, Table{.pmod = mode(c.colourMode),
                      .colr = c.colr,
                      .srca = kSrca,
                      .size = size(8, 1),
                      .xa = 10,
                      .ya = 20});
        EXPECT_EQ(row(m, 10, 20, 8), c.expected) << "mode " << c.colourMode;
        // The row above covers only the sprite's eight columns; this count also catches a pixel
        // drawn elsewhere.
        EXPECT_EQ(m.drawn().size(), static_cast<std::size_t>(std::count_if(
                                        c.expected.begin(), c.expected.end(),
                                        [](std::uint16_t w) { return w != kSentinel; })))
            << "mode " << c.colourMode;
    }
}

struct EndCodeCase {
    unsigned colourMode;
    std::uint16_t pmodFlags;
    std::vector<std::uint16_t> expected;
};

// An end code draws nothing and the second one in a row ends that row. Transparent zeros and end
// codes are switched off by separate flags, so the cases try them apart and together.
TEST(Vdp1NormalSprite, EndCodesAndTransparencyPerRow) {
    // 4-bit row: 1 0 2 F 3 4 5 F 6 7 8 9 A B C D; RGB row: texels with and without bit 15.
    const std::vector<std::uint8_t> nibbles = {0x10, 0x2F, 0x34, 0x5F, 0x67, 0x89, 0xAB, 0xCD};
    const std::vector<std::uint8_t> rgb = {0x80, 0x01, 0x7F, 0xFF, 0x00, 0x00, 0x80, 0x02,
                                           0x7F, 0xFF, 0x80, 0x03, 0x80, 0x04, 0x80, 0x05};
    const std::uint16_t S = kSentinel;
    // With no flags the nibble row gives 1, gap, 2, gap, 3, 4, 5, and the second F stops it before
    // the 6. With kEcd an F is an ordinary texel, 0x3F. kSpd makes the 0 visible as 0x30 but
    // leaves the end codes working. The RGB end code 0x7FFF also lacks bit 15, so with kEcd alone
    // it is still transparent, and it takes both flags to draw it.
    const EndCodeCase cases[] = {
        {0, 0, {0x31, S, 0x32, S, 0x33, 0x34, 0x35, S, S, S, S, S, S, S, S, S}},
        {0,
         kEcd,
         {0x31, S, 0x32, 0x3F, 0x33, 0x34, 0x35, 0x3F, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
          0x3D}},
        {0, kSpd, {0x31, 0x30, 0x32, S, 0x33, 0x34, 0x35, S, S, S, S, S, S, S, S, S}},
        {5, 0, {0x8001, S, S, 0x8002, S, S, S, S, S, S, S, S, S, S, S, S}},
        {5, kEcd, {0x8001, S, S, 0x8002, S, 0x8003, 0x8004, 0x8005, S, S, S, S, S, S, S, S}},
        {5,
         kEcd | kSpd,
         {0x8001, 0x7FFF, 0x0000, 0x8002, 0x7FFF, 0x8003, 0x8004, 0x8005, S, S, S, S, S, S, S, S}},
    };
    for (const EndCodeCase& c : cases) {
        Vdp1Memory m;
        const std::vector<std::uint8_t>& texels = c.colourMode == 0 ? nibbles : rgb;
        // Eight bytes hold 16 texels of 4 bits, and sixteen bytes hold 8 RGB texels. The narrower
        // sprite leaves columns 8 to 15 at the sentinel, so one 16-column comparison serves both.
        const unsigned width = c.colourMode == 0 ? 16 : 8;
        m.bytes(kCharacter, texels);
        // The second texel row repeats the first. If the end-code count ran on from row 0, row 1
        // would stop too early.
        m.bytes(kCharacter + static_cast<std::uint32_t>(texels.size()), texels);
        draw(m, Table{.pmod = static_cast<std::uint16_t>(mode(c.colourMode) | c.pmodFlags),
                      .colr = 0x30,
                      .srca = kSrca,
                      .size = size(width, 2),
                      .xa = 0,
                      .ya = 0});
        EXPECT_EQ(row(m, 0, 0, 16), c.expected) << c.colourMode << " " << c.pmodFlags;
        EXPECT_EQ(row(m, 0, 1, 16), c.expected) << "each row counts its own end codes";
    }
}

TEST(Vdp1NormalSprite, FlipsMirrorTheCharacter) {
    Vdp1Memory texture;
    for (std::uint8_t k = 0; k < 16; ++k) {
        // Values run from 1 to 16, so no texel is 0 and hence transparent, and each pixel tells
        // which texel it came from.
        texture.vram[kCharacter + k] = static_cast<std::uint8_t>(k + 1); // texel (row k/8, col k%8)
    }
    const std::uint16_t flips[] = {0x00, 0x10, 0x20, 0x30};
    for (std::uint16_t flip : flips) {
        Vdp1Memory m;
        m.vram = texture.vram;
        draw(m, Table{.ctrl = flip,
                      .pmod = mode(4),
                      .srca = kSrca,
                      .size = size(8, 2),
                      .xa = 3,
                      .ya = 7});
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 8; ++c) {
                // Bit 0x10 mirrors columns and 0x20 mirrors rows. With both set, the top left
                // pixel takes column 7 of row 1, value 1 * 8 + 7 + 1 = 16.
                const int texelColumn = (flip & 0x10) ? 7 - c : c;
                const int texelRow = (flip & 0x20) ? 1 - i : i;
                EXPECT_EQ(m.pixel(3 + c, 7 + i), texelRow * 8 + texelColumn + 1)
                    << "flip " << flip << " at " << c << "," << i;
            }
        }
        EXPECT_EQ(m.drawn().size(), 16u);
    }
}

// An opaque 8x4 RGB sprite at (10, 20) under various clipping rules: the pixels drawn are
// exactly those the rule lets through.
struct ClipCase {
    const char* name;
    // Goes into the table's xa word unchanged, so a case can set bits above the 11 that count.
    std::uint16_t ctrlXa;
    std::uint16_t pmodFlags;
    CommandListState state;
    // Receives framebuffer coordinates, after the local offset has been added, and says whether
    // the rule lets that pixel through.
    std::function<bool(int x, int y)> drawn;
};

TEST(Vdp1NormalSprite, ClippingAndMesh) {
    CommandListState systemClip;
    // Clip limits are inclusive: the sprite starts at (10, 20), so columns 10 to 12 of rows 20 and
    // 21 remain, 6 of 32 pixels.
    systemClip.systemClipX = 12;
    systemClip.systemClipY = 21;
    CommandListState user;
    user.userClipX1 = 11;
    user.userClipY1 = 21;
    user.userClipX2 = 13;
    user.userClipY2 = 22;
    // Covers the whole framebuffer. Drawing outside it must give nothing, and with the enable bit
    // missing the same rectangle must have no effect.
    CommandListState covering = user;
    covering.userClipX1 = 0;
    covering.userClipY1 = 0;
    covering.userClipX2 = 511;
    covering.userClipY2 = 255;
    CommandListState local;
    // Moves the sprite's corner to (-2, -1). The first pixel left is texel column 2 of row 1,
    // value 0x8000 | 10, drawn at (0, 0), so texels must be skipped along with the hidden pixels.
    local.localX = -12;
    local.localY = -21;
    // Mesh keeps the pixels where x and y differ in parity: (10, 20) is dropped and (11, 20)
    // stays. For the coordinate words, 0xF80A keeps its low 11 bits, 10, and 0x07FF has the sign
    // bit of the 11-bit value set, so it is -1.
    const ClipCase cases[] = {
        {"none", 10, 0, {}, [](int, int) { return true; }},
        {"system clip", 10, 0, systemClip, [](int x, int y) { return x <= 12 && y <= 21; }},
        {"user clip inside", 10, kUserClip, user,
         [](int x, int y) { return x >= 11 && x <= 13 && y >= 21 && y <= 22; }},
        {"user clip outside", 10, kUserClip | kClipOutside, user,
         [](int x, int y) { return !(x >= 11 && x <= 13 && y >= 21 && y <= 22); }},
        {"outside of a covering rectangle", 10, kUserClip | kClipOutside, covering,
         [](int, int) { return false; }},
        {"user rectangle without enable", 10, kClipOutside, covering,
         [](int, int) { return true; }},
        {"mesh", 10, kMesh, {}, [](int x, int y) { return ((x ^ y) & 1) != 0; }},
        {"off the top left", 10, 0, local, [](int, int) { return true; }},
        {"bits above 10 ignored", 0xF80A, 0, {}, [](int, int) { return true; }},
        {"0x7FF is -1", 0x07FF, 0, {}, [](int, int) { return true; }},
    };
    for (const ClipCase& c : cases) {
        Vdp1Memory m;
        for (std::uint32_t k = 0; k < 32; ++k) {
            // Bit 15 makes each texel opaque and the low bits number it, so a texel shifted by
            // clipping is noticed and not only a missing pixel.
            m.word(kCharacter + 2 * k, static_cast<std::uint16_t>(0x8000 | k));
        }
        draw(m,
             Table{.pmod = static_cast<std::uint16_t>(mode(5) | c.pmodFlags),
                   .srca = kSrca,
                   .size = size(8, 4),
                   .xa = c.ctrlXa,
                   .ya = 20},
             c.state);
        const int x0 = (c.ctrlXa == 0x07FF ? -1 : 10) + c.state.localX;
        const int y0 = 20 + c.state.localY;
        std::vector<Pixel> expected;
        for (int i = 0; i < 4; ++i) {
            for (int col = 0; col < 8; ++col) {
                const int x = x0 + col;
                const int y = y0 + i;
                // Only the left and top borders need a test here, as the sprite ends at column 17
                // and row 23 at most.
                if (x >= 0 && y >= 0 && c.drawn(x, y)) {
                    expected.push_back({x, y, static_cast<std::uint16_t>(0x8000 | (i * 8 + col))});
                }
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(m.drawn(), expected) << c.name;
    }
}

// Bit 3 of the FBCR value turns double interlace on and bit 2 picks the field. Only lines of the
// field's parity are drawn, and line y lands in row y / 2.
TEST(Vdp1NormalSprite, DoubleInterlaceDrawsOneFieldAtHalfTheRow) {
    for (std::uint8_t fbcr : {std::uint8_t{0x08}, std::uint8_t{0x0C}}) {
        Vdp1Memory m;
        for (std::uint32_t k = 0; k < 8 * 6; ++k) {
            m.vram[kCharacter + k] = static_cast<std::uint8_t>(k / 8 + 1); // row number + 1
        }
        CommandListState s;
        // The default lower limit of 255 would clip these lines away before the interlace rule is
        // reached.
        s.systemClipY = 511;
        draw(m, Table{.pmod = mode(4), .srca = kSrca, .size = size(8, 6), .xa = 0, .ya = 506}, s,
             false, fbcr);
        const int field = fbcr & 0x04 ? 1 : 0;
        std::vector<Pixel> expected;
        for (int y = 506; y < 512; ++y) {
            if ((y & 1) == field) {
                for (int x = 0; x < 8; ++x) {
                    expected.push_back({x, y / 2, static_cast<std::uint16_t>(y - 506 + 1)});
                }
            }
        }
        EXPECT_EQ(m.drawn(), expected) << "FBCR " << int(fbcr);
    }
    Vdp1Memory single;
    CommandListState s;
    s.systemClipY = 511;
    single.vram[kCharacter] = 1;
    draw(single, Table{.pmod = mode(4), .srca = kSrca, .size = size(8, 1), .ya = 256}, s);
    EXPECT_TRUE(single.drawn().empty()) << "without double interlace line 256 is outside";
}

TEST(Vdp1NormalSprite, MsbOnAndTheEightBitFramebuffer) {
    Vdp1Memory m;
    m.bytes(kCharacter, {0xC5, 0x01, 0, 0, 0, 0, 0, 0});
    const Table t{.pmod = static_cast<std::uint16_t>(mode(4) | kMon),
                  .colr = 0x1234,
                  .srca = kSrca,
                  .size = size(8, 1),
                  .xa = 600,
                  .ya = 3};
    // Column 600 exists only in the 8-bit layout and needs a wider clip than the default 511. The
    // byte stored is the low one of 0x12C5; bit 15, which kMon sets, has no place in it.
    draw(m, t, CommandListState{.systemClipX = 1023}, true);
    EXPECT_EQ(m.drawnBytes(), (std::vector<Pixel>{{600, 3, 0xC5}, {601, 3, 0x01}}));

    Vdp1Memory wide;
    wide.bytes(kCharacter, {0xC5, 0x01, 0, 0, 0, 0, 0, 0});
    Table t16 = t;
    t16.xa = 6;
    draw(wide, t16);
    // In 16 bits kMon shows: 0x12C5 | 0x8000 = 0x92C5. The six zero texels stay transparent.
    EXPECT_EQ(wide.drawn(), (std::vector<Pixel>{{6, 3, 0x92C5}, {7, 3, 0x9201}}));
}

TEST(Vdp1NormalSprite, RefusedCommands) {
    struct ErrorCase {
        Table table;
        std::string message;
    };
    // The second case has size 0 and is still refused, so the type is checked before the size. The
    // messages print PMOD in decimal: 0x0123 is 291 and mode(6) is 48.
    const ErrorCase cases[] = {
        {Table{.ctrl = 0x0001, .pmod = 0x0123, .size = size(8, 1)},
         "VDP1 primitive type pending: 1 at=64 PMOD=291"},
        {Table{.ctrl = 0x0004, .pmod = 0, .size = 0},
         "VDP1 primitive type pending: 4 at=64 PMOD=0"},
        {Table{.pmod = 0x0001, .size = size(8, 1)},
         "VDP1 sprite color calculation pending: PMOD=1"},
        {Table{.pmod = 0x0004, .size = size(8, 1)},
         "VDP1 sprite color calculation pending: PMOD=4"},
        {Table{.pmod = mode(6), .size = size(8, 1)},
         "VDP1 sprite color calculation pending: PMOD=48"},
        {Table{.pmod = mode(7), .size = size(8, 1)},
         "VDP1 sprite color calculation pending: PMOD=56"},
    };
    for (const ErrorCase& c : cases) {
        Vdp1Memory m;
        // An opaque first texel: if a refused command did draw, a pixel would show below.
        m.vram[kCharacter] = 0x11;
        try {
            draw(m, Table{c.table.ctrl, 0, c.table.pmod, 0, kSrca, c.table.size});
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_TRUE(m.drawn().empty());
    }

    Vdp1Memory empty;
    // A prohibited calculation and a reserved colour mode together: with zero width the command
    // has to return before either is looked at.
    EXPECT_NO_THROW(draw(empty, Table{.pmod = mode(7) | 3, .size = size(0, 4)}))
        << "a zero-sized sprite is not checked further";
    EXPECT_NO_THROW(draw(empty, Table{.pmod = mode(7) | 3, .size = size(8, 0)}));

    Vdp1Memory m;
    std::vector<std::uint8_t> shortVram(0x7FFFE);
    std::vector<std::uint8_t> shortFramebuffer(0x3FFFF);
    const CommandListState s;
    const std::string refused = "Invalid native sprite buffers/command range";
    // Expects one exact message from invalid_argument. A call that returns is reported as a
    // failure, and an exception of another type passes through and fails the test.
    auto expectRefused = [&](auto&& call) {
        try {
            call();
            ADD_FAILURE() << refused;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), refused);
        }
    };
    expectRefused([&] { draw_vdp1_normal_sprite(shortVram, 0, s, m.framebuffer, false, 0); });
    expectRefused([&] { draw_vdp1_normal_sprite(m.vram, 0, s, shortFramebuffer, false, 0); });
    // A table takes 32 bytes: 0x7FFE1 + 32 is one byte past the end, while 0x7FFE0 fits exactly.
    // The zeros there read as a zero-sized sprite, so that call succeeds without drawing.
    expectRefused([&] { draw_vdp1_normal_sprite(m.vram, 0x7FFE1, s, m.framebuffer, false, 0); });
    EXPECT_NO_THROW(draw_vdp1_normal_sprite(m.vram, 0x7FFE0, s, m.framebuffer, false, 0));
}

} // namespace
} // namespace velmora
