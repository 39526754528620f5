#include "tests/video/vdp2_test_helpers.hpp"

#include <array>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using namespace vdp2reg;

// Colour RAM mode 0 entries 1..4 (bytes 2..8).
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kBack = 0x848484; // the back screen, word 0x4210 at VRAM 0x7FFFE

void four_colours(VideoState& state, std::uint32_t firstEntry) {
    const std::uint16_t words[] = {0x001F, 0x03E0, 0x7C00, 0x7FFF};
    for (std::uint32_t i = 0; i < 4; ++i) {
        state.cram16(2 * (firstEntry + i), words[i]);
    }
}

// NBG0 alone at priority 1, 16-colour 1-cell characters, one-word names; planes of map number 4
// at VRAM 0x8000 (names 0x8000 + 2 * ((Y >> 3) * 64 + (X >> 3))).
VideoState nbg0_cells(std::uint16_t pnc, std::uint16_t character = 0) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BKTAU, 0x0003);
    state.reg(BKTAL, 0xFFFF);
    state.vram16(0x7FFFE, 0x4210);
    state.reg(BGON, 0x0001);
    state.reg(PRINA, 0x0001);
    state.reg(CHCTLA, character);
    state.reg(PNCN0, pnc);
    state.reg(MPABN0, 0x0404);
    state.reg(MPCDN0, 0x0404);
    state.reg(ZMXIN0, 0x0001);
    state.reg(ZMYIN0, 0x0001);
    four_colours(state, 1);
    return state;
}

// An 8 x 8, 16-colour cell with codes 1, 2, 3, 4 in its top-left, top-right, bottom-left and
// bottom-right pixels.
void corner_cell(VideoState& state, std::uint32_t address) {
    state.vram.at(address + 0) = 0x10;  // (0, 0)
    state.vram.at(address + 3) = 0x02;  // (7, 0)
    state.vram.at(address + 28) = 0x30; // (0, 7)
    state.vram.at(address + 31) = 0x04; // (7, 7)
}

std::array<std::uint32_t, 4> corners(const NativeFrame& frame, std::uint32_t x, std::uint32_t y,
                                     std::uint32_t side = 8) {
    return {pixel_at(frame, x, y), pixel_at(frame, x + side - 1, y),
            pixel_at(frame, x, y + side - 1), pixel_at(frame, x + side - 1, y + side - 1)};
}

TEST(Vdp2NormalLayer, OneCellPatternNameForms) {
    struct Case {
        const char* form;
        std::uint16_t pnc;
        std::uint32_t nameAddress;
        std::uint32_t name;
        std::uint32_t cellAddress;
        std::array<std::uint32_t, 4> expected;
    };
    const Case cases[] = {
        {"plain", 0x8000, 0x8000, 0x0001, 0x20, {kRed, kGreen, kBlue, kWhite}},
        {"both flips", 0x8000, 0x8000, 0x0C01, 0x20, {kWhite, kBlue, kGreen, kRed}},
        {"H flip", 0x8000, 0x8000, 0x0401, 0x20, {kGreen, kRed, kWhite, kBlue}},
        {"V flip", 0x8000, 0x8000, 0x0801, 0x20, {kBlue, kWhite, kRed, kGreen}},
        // character supplement 3: number 1 + (3 << 10)
        {"supplement", 0x8003, 0x8000, 0x0001, 0xC01 * 32, {kRed, kGreen, kBlue, kWhite}},
        // supplement mode: 12-bit number plus (PNC & 0x1C) << 10, no flips
        {"mode 1", 0xC004, 0x8000, 0x0C01, 0x1C01 * 32, {kRed, kGreen, kBlue, kWhite}},
        // two-word names: planes at 4 << 14; b0 0xC0 flips both ways
        {"two-word", 0x0000, 0x10000, 0xC0000001, 0x20, {kWhite, kBlue, kGreen, kRed}},
    };
    for (const Case& c : cases) {
        VideoState state = nbg0_cells(c.pnc);
        if (c.pnc & 0x8000) {
            state.vram16(c.nameAddress, static_cast<std::uint16_t>(c.name));
        } else {
            state.vram32(c.nameAddress, c.name);
        }
        corner_cell(state, c.cellAddress);
        EXPECT_EQ(corners(compose_native_frame(state.view()), 0, 0), c.expected) << c.form;
    }
}

TEST(Vdp2NormalLayer, PaletteBaseOfEachNameForm) {
    struct Case {
        const char* form;
        std::uint16_t pnc;
        std::uint16_t character;
        std::uint32_t name;
        std::uint32_t entry; // of the character's code 1
    };
    const Case cases[] = {
        {"one-word 16", 0x8000, 0x00, 0x5001, 0x051},
        {"one-word 16 + supplement", 0x80E0, 0x00, 0x5001, 0x351}, // 0x751 in 1024 entries
        {"one-word 256", 0x8000, 0x10, 0x5001, 0x101},             // 0x501 in 1024 entries
        {"two-word 16", 0x0000, 0x00, 0x00050001, 0x051},
        {"two-word 256", 0x0000, 0x10, 0x00350001, 0x301}, // 0x350 keeps bits 10-8
    };
    for (const Case& c : cases) {
        VideoState state = nbg0_cells(c.pnc, c.character);
        if (c.pnc & 0x8000) {
            state.vram16(0x8000, static_cast<std::uint16_t>(c.name));
        } else {
            state.vram32(0x10000, c.name);
        }
        state.vram.at(0x20) = (c.character & 0x10) ? 0x01 : 0x10;
        state.cram16(2 * c.entry, 0x7FFF);
        EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kWhite) << c.form;
    }
}

TEST(Vdp2NormalLayer, TwoByTwoCellCharacters) {
    // 2 x 2 one-word names: planes at 4 << 11, entries (Y >> 4) * 32 + (X >> 4).
    struct Case {
        const char* form;
        std::uint16_t pnc;
        std::uint16_t name;
        std::uint32_t address;
        std::array<std::uint32_t, 4> expected; // at (0,0), (8,0), (0,8), (8,8)
    };
    const Case cases[] = {
        {"plain", 0x8001, 0x0002, 9 * 32, {kRed, kGreen, kBlue, kWhite}},
        {"flipped", 0x8001, 0x0C02, 9 * 32, {kWhite, kBlue, kGreen, kRed}},
        // supplement mode: (name & 0xFFF) * 4 + (PNC & 3), bits 15-12 only pick the palette
        {"mode 1", 0xC002, 0x0C03, 0x300E * 32, {kRed, kGreen, kBlue, kWhite}},
    };
    for (const Case& c : cases) {
        VideoState state = nbg0_cells(c.pnc, 0x0001);
        state.vram16(0x2000, c.name);
        for (std::uint32_t cell = 0; cell < 4; ++cell) { // TL, TR, BL, BR: codes 1..4
            for (std::uint32_t i = 0; i < 32; ++i) {
                state.vram.at(c.address + 32 * cell + i) =
                    static_cast<std::uint8_t>(0x11 * (cell + 1));
            }
        }
        const NativeFrame frame = compose_native_frame(state.view());
        const std::array<std::uint32_t, 4> got{pixel_at(frame, 0, 0), pixel_at(frame, 8, 0),
                                               pixel_at(frame, 0, 8), pixel_at(frame, 8, 8)};
        EXPECT_EQ(got, c.expected) << c.form;
        EXPECT_EQ(pixel_at(frame, 16, 0), kBack) << c.form; // the next name is 0: blank
    }
}

TEST(Vdp2NormalLayer, PlaneBaseBeyondVramWraps) {
    // 2 x 2 one-word names, map number 0x3F + (7 << 6) = 0x1FF: plane base 0x1FF << 11 = 0xFF800.
    VideoState state = nbg0_cells(0x8000, 0x0001);
    state.reg(MPOFN, 0x0007);
    state.reg(MPABN0, 0x3F3F);
    state.reg(MPCDN0, 0x3F3F);
    state.vram16(0x7F800, 0x0001); // character 4 at 0x80
    state.vram.at(0x80) = 0x40;
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kWhite);
}

TEST(Vdp2NormalLayer, ScrollWrapsAndSelectsPlanesAndPages) {
    VideoState state = nbg0_cells(0x8000);
    state.vram16(0x8000, 0x0001);
    corner_cell(state, 0x20);
    state.reg(MPABN0, 0x0504); // plane B: map number 5 at 0xA000
    state.vram16(0xA000, 0x0002);
    state.vram.at(0x40) = 0x30;
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kRed);
    state.reg(SCXIN0, 1024); // the map is 1024 wide: same picture
    EXPECT_EQ(corners(compose_native_frame(state.view()), 0, 0),
              (std::array<std::uint32_t, 4>{kRed, kGreen, kBlue, kWhite}));
    state.reg(SCXIN0, 1020);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 4, 0), kRed);
    state.reg(SCXIN0, 512);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kBlue);
    state.reg(SCXIN0, 0);
    state.reg(SCYIN0, 0x0407); // 1031 wraps to row 7
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kBlue);

    // Plane size 1: planes of two pages, plane base (4 >> 1) << 14, page 1 at +0x2000.
    VideoState wide = nbg0_cells(0x8000);
    wide.reg(PLSZ, 0x0001);
    wide.vram16(0xA000, 0x0002);
    wide.vram.at(0x40) = 0x30;
    wide.reg(SCXIN0, 512);
    EXPECT_EQ(pixel_at(compose_native_frame(wide.view()), 0, 0), kBlue);
    wide.reg(SCXIN0, 512 + 2048);
    EXPECT_EQ(pixel_at(compose_native_frame(wide.view()), 0, 0), kBlue);
    wide.reg(MPABN0, 0x0004);
    wide.reg(SCXIN0, 1536); // plane B, which map number 0 puts at VRAM 0
    EXPECT_EQ(pixel_at(compose_native_frame(wide.view()), 0, 0), kBack);
}

TEST(Vdp2NormalLayer, DrawCodeZeroAndCodeZero) {
    VideoState state = nbg0_cells(0x8000);
    state.reg(CRAOFA, 0x0002);
    state.cram16(2 * 0x200, 0x7FFF);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 3, 3), kBack);
    state.reg(BGON, 0x0101);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 3, 3), kWhite);
}

TEST(Vdp2NormalLayer, NbgTwoAndThree) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BGON, 0x000C);
    state.reg(PRINB, 0x0201);  // NBG2 1, NBG3 2
    state.reg(CHCTLB, 0x0020); // NBG3 256 colours, NBG2 16 colours
    state.reg(PNCN0 + 4, 0x8000);
    state.reg(PNCN0 + 6, 0x8000);
    state.reg(MPABN0 + 8, 0x0404);
    state.reg(MPCDN0 + 8, 0x0404);
    state.reg(MPABN0 + 12, 0x0505);
    state.reg(MPCDN0 + 12, 0x0505);
    state.vram16(0xA000, 0x0002); // NBG3 cell (0, 0): character 2, 64 bytes a cell at 256 colours
    state.vram.at(0x40 + 8 * 0 + 5) = 0x09;
    state.vram16(0x8000, 0x0001); // NBG2 cell (0, 0): character 1, code 3 at its (0, 0)
    state.vram.at(0x20) = 0x30;
    state.cram16(2 * 9, 0x7FFF);
    state.cram16(2 * 3, 0x001F);
    state.reg(SCXN2 + 4, 0xFFFB); // NBG3 scroll X -5 (mod the map): map column 5 at x 10
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 10, 0), kWhite);
    EXPECT_EQ(pixel_at(frame, 0, 0), kRed); // NBG2 shows where NBG3 is transparent
    state.reg(SCXN2, 0x0400);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), kRed);
}

// The RGB555 rule, for bitmaps whose every pixel differs.
std::uint32_t rgb(std::uint16_t word) {
    const auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen(word & 31) << 16) | (widen((word >> 5) & 31) << 8) | widen((word >> 10) & 31);
}

// Map pixel (X, Y) of the bitmap below: X in red and green, Y in blue, opaque.
std::uint16_t bitmap_word(std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint16_t>(0x8000 | ((y & 31) << 10) | (x & 0x3FF));
}

// NBG0 as an RGB555 bitmap of 512 x 256 at map offset 2 (VRAM 0x40000 + 2 * (Y * 512 + X)).
VideoState nbg0_bitmap() {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BGON, 0x0001);
    state.reg(PRINA, 0x0001);
    state.reg(CHCTLA, 0x0032);
    state.reg(MPOFN, 0x0002);
    state.reg(ZMXIN0, 0x0001);
    state.reg(ZMYIN0, 0x0001);
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 512; ++x) {
            state.vram16(0x40000 + 2 * (y * 512 + x), bitmap_word(x, y));
        }
    }
    return state;
}

TEST(Vdp2NormalLayer, CoordinateIncrement) {
    VideoState state = nbg0_bitmap();
    state.reg(ZMXIN0, 0x0000);
    state.reg(ZMXDN0, 0x8000); // 0.5: every map pixel covers two output pixels
    NativeFrame frame = compose_native_frame(state.view());
    for (std::uint32_t x : {0u, 1u, 2u, 3u, 101u}) {
        EXPECT_EQ(pixel_at(frame, x, 0), rgb(bitmap_word(x / 2, 0))) << x;
    }
    state.reg(ZMXIN0, 0x1234);
    state.reg(ZMXDN0, 0x5678); // acts as 0x45600: about 4.34 map pixels per output pixel
    frame = compose_native_frame(state.view());
    const std::pair<std::uint32_t, std::uint32_t> columns[] = {{1, 4}, {2, 8}, {3, 13}, {10, 43}};
    for (const auto& [x, mapX] : columns) {
        EXPECT_EQ(pixel_at(frame, x, 0), rgb(bitmap_word(mapX, 0))) << x;
    }
    state.reg(ZMXIN0, 0x0001);
    state.reg(ZMXDN0, 0x0000);
    state.reg(ZMYIN0, 0x0002); // 2.0
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 3, 5), rgb(bitmap_word(3, 10)));
}

TEST(Vdp2NormalLayer, LineScrollEntries) {
    VideoState state = nbg0_bitmap();
    state.reg(LSTA0L, 0x8000); // table at 0x10000
    state.reg(SCRCTL, 0x0004); // line Y only: 4-byte entries
    state.vram16(0x10000, 5);
    state.vram16(0x10004, 2);
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 7, 0), rgb(bitmap_word(7, 5)));
    EXPECT_EQ(pixel_at(frame, 7, 1), rgb(bitmap_word(7, 3)));
    EXPECT_EQ(pixel_at(frame, 7, 2), rgb(bitmap_word(7, 2)));

    // X, Y and increment, one 12-byte entry per two rows.
    state.reg(SCRCTL, 0x001E);
    state.vram32(0x10000, 0);
    state.vram32(0x10004, 0);
    state.vram32(0x10008, 0x00020000); // 2.0
    state.vram32(0x1000C, 0x00030000); // X 3
    state.vram32(0x10010, 0x00070000); // Y 7
    state.vram32(0x10014, 0x00010000); // 1.0
    state.reg(SCXIN0, 1);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 5, 0), rgb(bitmap_word(11, 0)));
    EXPECT_EQ(pixel_at(frame, 5, 1), rgb(bitmap_word(11, 1)));
    EXPECT_EQ(pixel_at(frame, 5, 2), rgb(bitmap_word(9, 9)));
    EXPECT_EQ(pixel_at(frame, 5, 3), rgb(bitmap_word(9, 10)));
    EXPECT_EQ(pixel_at(frame, 5, 4), rgb(bitmap_word(1, 4))); // entry 2: zero increment
    EXPECT_EQ(pixel_at(frame, 300, 4), rgb(bitmap_word(1, 4)));
}

TEST(Vdp2NormalLayer, BitmapRepeatsAtItsSize) {
    VideoState state;
    state.reg(TVMD, 0x8032); // 640 x 272
    state.reg(BGON, 0x0001);
    state.reg(PRINA, 0x0001);
    state.reg(CHCTLA, 0x0032);
    state.reg(MPOFN, 0x0001); // base 0x20000
    state.reg(ZMXIN0, 0x0001);
    state.reg(ZMYIN0, 0x0001);
    state.vram16(0x20000, 0x801F);
    state.vram16(0x20000 + 2 * (512 * 255 + 511), 0x83E0);
    const NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 512, 0), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 0, 256), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 511, 255), 0x00FF00u);
    EXPECT_EQ(pixel_at(frame, 1, 0), 0u);
}

// Bitmap pixel 0 of NBG0 at every depth; colour RAM mode 1, so entries are plain indices.
TEST(Vdp2NormalLayer, ColourDepths) {
    struct Case {
        std::uint16_t depth;
        std::uint32_t data;  // at 0x20000, most significant byte first
        std::uint32_t entry; // palette entry shown, or none
        std::uint32_t color; // direct colour when entry is none
        bool drawnOnlyWithCodeZero;
    };
    constexpr std::uint32_t none = 0xFFFF;
    const Case cases[] = {
        {0, 0x50000000, 0x305, 0, false}, // BMPNA 2 -> 0x200, colour RAM offset 1 -> +0x100
        {0, 0x05000000, 0x300, 0, true},  // high nibble 0
        {1, 0x85000000, 0x385, 0, false},      {1, 0x00000000, 0x300, 0, true},
        {2, 0xF7A50000, 0x0A5, 0, false}, // 0x100 + 0x7A5 masked to 2048 entries
        {2, 0xF8000000, 0x100, 0, true},       {3, 0x801F0000, none, 0xFF0000, false},
        {3, 0x001F0000, none, 0xFF0000, true}, {4, 0x80123456, none, 0x563412, false},
        {4, 0x00123456, none, 0x563412, true},
    };
    for (const Case& c : cases) {
        for (bool codeZero : {false, true}) {
            VideoState state;
            state.reg(TVMD, 0x8000);
            state.reg(RAMCTL, 0x1000);
            state.reg(BGON, codeZero ? 0x0101 : 0x0001);
            state.reg(PRINA, 0x0001);
            state.reg(CHCTLA, static_cast<std::uint16_t>(0x02 | (c.depth << 4)));
            state.reg(MPOFN, 0x0001);
            state.reg(BMPNA, 0x0002);
            state.reg(CRAOFA, 0x0001);
            state.vram16(0, 0x4210);
            state.vram32(0x20000, c.data);
            if (c.entry != none) {
                state.cram16(2 * c.entry, 0x7FFF);
            }
            const std::uint32_t drawn = c.entry != none ? 0xFFFFFF : c.color;
            const bool shows = codeZero || !c.drawnOnlyWithCodeZero;
            EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), shows ? drawn : 0x848484u)
                << "depth " << c.depth << " data " << std::hex << c.data << " code zero "
                << codeZero;
        }
    }
}

TEST(Vdp2NormalLayer, RefusalsOfDisplayedLayers) {
    struct Case {
        const char* what;
        void (*setup)(VideoState&);
        const char* message;
    };
    const Case cases[] = {
        {"depth 5", [](VideoState& s) { s.reg(CHCTLA, 0x0050); }, "Reserved VDP2 color depth"},
        {"depth 7", [](VideoState& s) { s.reg(CHCTLA, 0x0070); }, "Reserved VDP2 color depth"},
        {"plane size 2", [](VideoState& s) { s.reg(PLSZ, 0x0002); }, "Reserved VDP2 plane size"},
        {"vertical cell scroll", [](VideoState& s) { s.reg(SCRCTL, 0x0001); },
         "VDP2 vertical cell scroll compositor pending"},
        {"colour RAM mode 3", [](VideoState& s) { s.reg(RAMCTL, 0x3000); },
         "Reserved VDP2 color RAM mode"},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.reg(TVMD, 0x8000);
        uniform_layer(state, 0, 1);
        c.setup(state);
        EXPECT_EQ(composition_error(state), c.message) << c.what;
        VideoState silent = state; // the same layer with priority 0 is never set up or read
        set_priority(silent, 0, 0);
        EXPECT_EQ(composition_error(silent), "") << c.what;
    }
    // A reserved depth is refused only by a pixel that passes the priority and window tests.
    VideoState covered;
    covered.reg(TVMD, 0x8000);
    uniform_layer(covered, 0, 1);
    uniform_layer(covered, 1, 2);
    covered.reg(CHCTLA, 0x0050); // NBG0 depth 5, under NBG1 everywhere
    EXPECT_EQ(composition_error(covered), "");
    covered.reg(WPEX0, 10);
    covered.reg(WPEY0, 223);
    covered.reg(WCTLA, 0x0200); // NBG1 hidden inside window 0 (x 0..5): NBG0 shows there
    EXPECT_EQ(composition_error(covered), "Reserved VDP2 color depth");

    VideoState bitmap; // bitmaps ignore the plane size
    bitmap.reg(TVMD, 0x8000);
    uniform_layer(bitmap, 0, 1);
    bitmap.reg(CHCTLA, 0x0002);
    bitmap.reg(PLSZ, 0x0002);
    EXPECT_EQ(composition_error(bitmap), "");
    VideoState direct; // mode 3 refuses palette reads only
    direct.reg(TVMD, 0x8000);
    uniform_layer(direct, 0, 1);
    direct.reg(CHCTLA, 0x0032);
    direct.reg(RAMCTL, 0x3000);
    EXPECT_EQ(composition_error(direct), "");
    VideoState second; // NBG1's vertical cell scroll bit is bit 8
    second.reg(TVMD, 0x8000);
    uniform_layer(second, 1, 1);
    second.reg(SCRCTL, 0x0001);
    EXPECT_EQ(composition_error(second), "");
    second.reg(SCRCTL, 0x0100);
    EXPECT_EQ(composition_error(second), "VDP2 vertical cell scroll compositor pending");
}

} // namespace
} // namespace velmora::test
