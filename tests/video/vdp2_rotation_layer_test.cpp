#include "tests/video/vdp2_test_helpers.hpp"
#include "video/vdp2_registers.hpp"
#include "video/vdp2_rotation_layer.hpp"
#include "video/vdp2_window.hpp"

#include <gtest/gtest.h>
#include <random>

namespace velmora::test {
namespace {

using namespace vdp2reg;

constexpr std::uint32_t kOne = 0x00010000; // 1.0 in every 16.16 table field
constexpr std::uint32_t kBack = 0x848484;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

std::uint32_t rgb(std::uint16_t word) {
    const auto widen = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen(word & 31) << 16) | (widen((word >> 5) & 31) << 8) | widen((word >> 10) & 31);
}

std::uint16_t bitmap_word(std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint16_t>(0x8000 | ((y & 31) << 10) | (x & 0x3FF));
}

// A 32-bit table word whose bytes wrap at the end of VRAM, as the chip's do.
void put32_wrapped(VideoState& state, std::uint32_t address, std::uint32_t value) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        state.vram[(address + i) & 0x7FFFF] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A = E = 1.0, kx = ky = 1.0, dX = 1.0, dYst = 1.0, everything else 0: pixel (x, y) shows map
// pixel (Xst + x, Yst + y).
void identity_table(VideoState& state, std::uint32_t address, std::int32_t xst, std::int32_t yst) {
    put32_wrapped(state, address + 0x00, static_cast<std::uint32_t>(xst) << 16);
    put32_wrapped(state, address + 0x04, static_cast<std::uint32_t>(yst) << 16);
    put32_wrapped(state, address + 0x10, kOne); // dYst
    put32_wrapped(state, address + 0x14, kOne); // dX
    put32_wrapped(state, address + 0x1C, kOne); // A
    put32_wrapped(state, address + 0x2C, kOne); // E
    put32_wrapped(state, address + 0x4C, kOne); // kx
    put32_wrapped(state, address + 0x50, kOne); // ky
}

// RBG0 with parameter A only, priority 1, table at VRAM 0x10000 (B at 0x10080), back screen
// 0x848484 from VRAM 0x30000.
VideoState rbg0_base() {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BKTAU, 0x0001);
    state.reg(BKTAL, 0x8000);
    state.vram16(0x30000, 0x4210);
    state.reg(BGON, 0x0010);
    state.reg(PRIR, 0x0001);
    state.reg(RPTAL, 0x8000);
    return state;
}

// ... showing an RGB555 bitmap of 512 x 256 at VRAM 0x40000 (map offset 2).
VideoState rbg0_bitmap() {
    VideoState state = rbg0_base();
    state.reg(CHCTLB, 0x3200);
    state.reg(MPOFR, 0x0022);
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 512; ++x) {
            state.vram16(0x40000 + 2 * (y * 512 + x), bitmap_word(x, y));
        }
    }
    return state;
}

// ... showing 16-colour 1-cell characters: every name 0 (planes at 0x8000), character 0 all
// code 1 (red, entry 1); the screen-over name 2 is all code 2 (green, entry 2).
VideoState rbg0_cells() {
    VideoState state = rbg0_base();
    state.reg(PNCR, 0x8000);
    for (std::uint32_t offset = 0; offset < 0x20; offset += 2) {
        state.reg(MPABRA + offset, 0x0404);
    }
    state.reg(OVPNRA, 0x0002);
    state.reg(OVPNRB, 0x0002);
    for (std::uint32_t i = 0; i < 32; ++i) {
        state.vram[i] = 0x11;
        state.vram[0x40 + i] = 0x22;
    }
    state.cram16(2, 0x001F);
    state.cram16(4, 0x03E0);
    return state;
}

TEST(Vdp2RotationLayer, IdentityTableMapsScreenToMap) {
    VideoState state = rbg0_bitmap();
    identity_table(state, 0x10000, 3, 2);
    const NativeFrame frame = compose_native_frame(state.view());
    for (auto [x, y] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {316u, 200u}, {100u, 223u}}) {
        EXPECT_EQ(pixel_at(frame, x, y), rgb(bitmap_word(3 + x, 2 + y))) << x << "," << y;
    }
}

TEST(Vdp2RotationLayer, TableAddressWrapsInsideVram) {
    // RPTA 0x7FFFF: A at 0xFFF7E, B at 0xFFFFE, which is VRAM 0x7FFFE with its words wrapping.
    VideoState state = rbg0_bitmap();
    state.reg(RPTAU, 0x0007);
    state.reg(RPTAL, 0xFFFF);
    state.reg(RPMD, 0x0001);
    identity_table(state, 0x7FFFE, 4, 1);
    const NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), rgb(bitmap_word(4, 1)));
    EXPECT_EQ(pixel_at(frame, 10, 20), rgb(bitmap_word(14, 21)));
}

TEST(Vdp2RotationLayer, ScreenOverModes) {
    struct Case {
        std::int32_t xst;
        std::uint16_t over;
        std::uint16_t planeSize;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {511, 3, 0, kRed},  {512, 3, 0, kBack},  {512, 3, 1, kBack}, {512, 2, 0, kRed},
        {2047, 2, 0, kRed}, {2048, 2, 0, kBack}, {4095, 2, 1, kRed}, {2048, 1, 0, kGreen},
        {2047, 1, 0, kRed}, {2048, 0, 0, kRed},  {-1, 1, 0, kGreen}, {-1, 2, 0, kBack},
        {-1, 0, 0, kRed},   {-1, 3, 0, kBack},
    };
    for (const Case& c : cases) {
        VideoState state = rbg0_cells();
        state.reg(PLSZ, static_cast<std::uint16_t>((c.over << 10) | (c.planeSize << 8)));
        identity_table(state, 0x10000, c.xst, 0);
        EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), c.expected)
            << "Xst " << c.xst << " over " << c.over << " plane size " << c.planeSize;
    }
}

TEST(Vdp2RotationLayer, ScreenOverBoundsOfBitmaps) {
    VideoState state = rbg0_bitmap();
    state.reg(PLSZ, 0x0800); // over mode 2
    identity_table(state, 0x10000, 511, 255);
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), rgb(bitmap_word(511, 255)));
    EXPECT_EQ(pixel_at(frame, 1, 0), kBack);
    EXPECT_EQ(pixel_at(frame, 0, 1), kBack);
    state.reg(CHCTLB, 0x3E00); // bounds 1024 x 512
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 1, 0), rgb(bitmap_word(0, 255)));

    // Over mode 1 draws the screen-over name's character, in the layer's depth, from X and Y.
    state.reg(CHCTLB, 0x3200);
    state.reg(PLSZ, 0x0400);
    state.reg(OVPNRA, 0x0002);                    // character at 0x40, RGB555 pixels
    state.vram16(0x40 + 2 * (8 * 7 + 0), 0x801F); // its pixel (0, 7)
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), rgb(bitmap_word(511, 255)));
    EXPECT_EQ(pixel_at(frame, 1, 0), 0xFF0000u); // map (512, 255): character pixel (0, 7)
}

TEST(Vdp2RotationLayer, ParameterBShowsWhereACoefficientIsTransparent) {
    VideoState state = rbg0_cells();
    state.reg(RPMD, 0x0002);
    state.reg(PLSZ, 0x4000);  // B: screen-over name outside its map
    state.reg(KTCTL, 0x0001); // A: coefficients on, two-word, mode 0
    state.reg(KTAOF, 0x0001); // A: table at 0x40000
    identity_table(state, 0x10000, 0, 0);
    state.vram32(0x10058, kOne); // A: dKAst 1.0, so row y reads entry y
    identity_table(state, 0x10080, -1000, 0);
    state.vram32(0x40000, 0x80000000); // row 0: transparent
    state.vram32(0x40004, kOne);       // row 1: k = 1.0
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 5, 0), kGreen);
    EXPECT_EQ(pixel_at(frame, 5, 1), kRed);

    state.vram32(0x1005C, kOne); // dKAx 1.0: pixel x of row y reads entry x + y
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), kGreen);
    EXPECT_EQ(pixel_at(frame, 1, 0), kRed);
    EXPECT_EQ(pixel_at(frame, 0, 1), kRed);

    state.reg(PRIR, 0x0000); // priority 0: neither pass runs
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 1, 0), kBack);
}

TEST(Vdp2RotationLayer, CoefficientModesAndColourRamTables) {
    VideoState state = rbg0_bitmap();
    identity_table(state, 0x10000, 0, 0);
    state.reg(KTCTL, 0x000D);          // on, two-word, mode 3: the coefficient is Xp
    state.reg(KTAOF, 0x0000);          // table at 0
    state.vram32(0x00000, 0x00500000); // 80.0
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 2, 0), rgb(bitmap_word(82, 0)));

    state.reg(KTCTL, 0x0003); // one-word, mode 0, in colour RAM
    state.reg(RAMCTL, 0x8000);
    state.vram32(0x10058, kOne);
    state.cram16(0, 0x0800); // 0x800 << 6 = 2.0
    state.cram16(2, 0x8000); // transparent
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 3, 0), rgb(bitmap_word(6, 0)));
    EXPECT_EQ(pixel_at(frame, 3, 1), kBack);

    state.vram32(0x1000C, kOne); // dXst 1.0: row 2 starts at map (2, 2)
    state.cram16(4, 0x0800);
    state.reg(KTCTL, 0x0007); // mode 1: kx only
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 3, 2), rgb(bitmap_word(10, 2)));
    state.reg(KTCTL, 0x000B); // mode 2: ky only
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 3, 2), rgb(bitmap_word(5, 4)));
}

TEST(Vdp2RotationLayer, ReadControlKeepsStartValues) {
    VideoState state = rbg0_bitmap();
    identity_table(state, 0x10000, 0, 0);
    state.vram32(0x1000C, kOne); // dXst 1.0
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 5), rgb(bitmap_word(5, 5)));
    state.reg(RPRCTL, 0x0001);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 5), rgb(bitmap_word(0, 5)));
    state.reg(RPRCTL, 0x0003); // Yst kept too: every row is row 0
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 5), rgb(bitmap_word(0, 0)));
}

TEST(Vdp2RotationLayer, DoubledModesSampleBlocksUnlessAWindowEdgeSplitsOne) {
    VideoState state = rbg0_bitmap();
    state.reg(TVMD, 0x80D3); // 704 x 480
    identity_table(state, 0x10000, 0, 0);
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), rgb(bitmap_word(0, 0)));
    EXPECT_EQ(pixel_at(frame, 1, 1), rgb(bitmap_word(0, 0)));
    EXPECT_EQ(pixel_at(frame, 2, 0), rgb(bitmap_word(1, 0)));
    EXPECT_EQ(pixel_at(frame, 703, 479), rgb(bitmap_word(351, 239)));

    state.reg(WCTLC, 0x0003); // visible inside window 0: x 3..10, y 0..479
    state.reg(WPSX0, 3);
    state.reg(WPEX0, 10);
    state.reg(WPEY0, 479);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 2, 0), kBack);
    EXPECT_EQ(pixel_at(frame, 3, 0), rgb(bitmap_word(1, 0)));
    EXPECT_EQ(pixel_at(frame, 10, 0), rgb(bitmap_word(5, 0)));
    EXPECT_EQ(pixel_at(frame, 11, 0), kBack);
}

vdp2::BlockSize block_size_of(const VideoState& state) {
    const vdp2::Vdp2Registers registers(
        std::span<const std::uint8_t, 512>(state.vdp2Registers.data(), 512));
    return vdp2::rotation_block_size(vdp2::screen_mode(registers),
                                     vdp2::WindowRule(registers, vdp2::WindowLayer::rbg0));
}

TEST(Vdp2RotationLayer, BlockSizeRule) {
    struct Case {
        std::uint16_t tvmd, startX, endX, startY, endY;
        std::uint32_t columns, rows;
    };
    const Case cases[] = {
        {0x80D3, 2, 9, 4, 7, 2, 2}, {0x80D3, 3, 9, 4, 7, 1, 1}, {0x80D3, 2, 8, 4, 7, 1, 1},
        {0x80D3, 2, 9, 5, 7, 1, 1}, {0x80D3, 2, 9, 4, 6, 1, 1}, {0x80D3, 705, 703, 481, 479, 2, 2},
        {0x8003, 2, 9, 5, 6, 2, 1}, {0x80C0, 3, 8, 4, 7, 1, 2}, {0x8000, 3, 8, 5, 6, 1, 1},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.reg(TVMD, c.tvmd);
        state.reg(WCTLC, 0x0002);
        state.reg(WPSX0, c.startX);
        state.reg(WPEX0, c.endX);
        state.reg(WPSY0, c.startY);
        state.reg(WPEY0, c.endY);
        const vdp2::BlockSize block = block_size_of(state);
        EXPECT_EQ(block.columns, c.columns) << c.startX << " " << c.endX << " " << c.startY;
        EXPECT_EQ(block.rows, c.rows) << c.startX << " " << c.endX << " " << c.startY;
        state.reg(WCTLC, 0x0000); // the same rectangle, not enabled
        EXPECT_EQ(block_size_of(state).columns, (c.tvmd & 2) ? 2u : 1u);
    }
}

// Random parameter tables over random maps: block sampling must equal per-pixel sampling, which
// an enabled but empty window with an odd start X forces.
TEST(Vdp2RotationLayer, BlockSamplingMatchesPerPixelSampling) {
    std::mt19937 random(1234);
    for (int round = 0; round < 12; ++round) {
        VideoState state = rbg0_cells();
        state.reg(TVMD, 0x80D3);
        state.reg(RPMD, 0x0002);
        state.reg(PLSZ, static_cast<std::uint16_t>(random() & 0xDDFD)); // no plane size 2
        state.reg(CHCTLB, static_cast<std::uint16_t>(random() & 0x1100));
        state.reg(KTCTL, static_cast<std::uint16_t>(random() & 0x0F0F));
        state.reg(KTAOF, static_cast<std::uint16_t>(random() & 0x0707));
        state.reg(RPRCTL, static_cast<std::uint16_t>(random() & 0x0707));
        for (std::uint32_t i = 0; i < 0x20000; ++i) {
            state.vram[0x40000 + i] = static_cast<std::uint8_t>(random());
        }
        for (std::uint32_t i = 0x8000; i < 0x10000; ++i) { // pattern names
            state.vram[i] = static_cast<std::uint8_t>(random());
        }
        for (std::uint8_t& byte : state.colorRam) {
            byte = static_cast<std::uint8_t>(random());
        }
        for (std::uint32_t offset = 0; offset < 0x100; offset += 4) {
            state.vram32(0x10000 + offset, static_cast<std::uint32_t>(random()) >> (random() % 8));
        }
        const NativeFrame blocks = compose_native_frame(state.view());
        state.reg(WCTLC, 0x0002);
        state.reg(WPSX0, 1);
        state.reg(WPEX0, 0);
        ASSERT_EQ(block_size_of(state).columns, 1u);
        EXPECT_EQ(compose_native_frame(state.view()).pixels, blocks.pixels) << round;
    }
}

TEST(Vdp2RotationLayer, WholeStepMatchesGeneralRule) {
    std::mt19937 random(99);
    std::vector<std::uint8_t> vram(0x80000);
    for (int round = 0; round < 200; ++round) {
        for (std::uint32_t i = 0; i < 0x80; ++i) {
            vram[i] = static_cast<std::uint8_t>(random());
        }
        vram[0x16] = vram[0x17] = 0; // dX and dY whole: fraction bits 15-6 clear
        vram[0x1A] = vram[0x1B] = 0;
        const vdp2::Vdp2Memory memory{vram.data(), vram.data()};
        const vdp2::RotationParameterSet p = vdp2::read_rotation_parameters(memory, 0);
        ASSERT_TRUE(vdp2::whole_screen_step(p));
        const vdp2::RotationSetup setup = vdp2::rotation_setup(p);
        const vdp2::ScreenStep step = vdp2::screen_step(p);
        for (std::int64_t y : {0, 1, 17, 543}) {
            const vdp2::RotationRow row =
                vdp2::rotation_row(p, setup, y, static_cast<unsigned>(random() & 7));
            for (std::int64_t x = 0; x < 704; x += 7) {
                const vdp2::ScreenPoint general = vdp2::screen_point(p, setup, row, x);
                const vdp2::ScreenPoint fast = vdp2::screen_point_whole_step(step, row, x);
                ASSERT_EQ(general.xs, fast.xs) << round << " " << y << " " << x;
                ASSERT_EQ(general.ys, fast.ys) << round << " " << y << " " << x;
            }
        }
    }
}

TEST(Vdp2RotationLayer, UnreadTableWordsChangeNoPixel) {
    VideoState state = rbg0_bitmap();
    state.reg(RPMD, 0x0002);
    state.reg(PLSZ, 0x0800); // A transparent outside its bitmap, where B shows
    identity_table(state, 0x10000, -8, 0);
    identity_table(state, 0x10080, 5, -3);
    for (std::uint32_t set : {0x10000u, 0x10080u}) { // every field counts
        state.vram32(set + 0x08, 0x00130000);        // Zst 19
        state.vram32(set + 0x0C, 0x00008000);        // dXst 0.5
        state.vram32(set + 0x14, 0x0000F3C0);        // dX 0.95: every fraction occurs
        state.vram32(set + 0x24, 0x00003A40);        // C 0.23
        state.vram32(set + 0x30, 0x00002B00);        // F 0.17
        state.vram16(set + 0x38, 0x0003);            // Pz 3
        state.vram16(set + 0x40, 0x0001);            // Cz 1
    }
    const NativeFrame reference = compose_native_frame(state.view());
    for (std::uint8_t fill : {0xFF, 0x5A}) {
        for (std::uint32_t set : {0x10000u, 0x10080u}) {
            for (std::uint32_t offset : {0x3Au, 0x3Bu, 0x42u, 0x43u}) {
                state.vram[set + offset] = fill;
            }
            for (std::uint32_t offset = 0x60; offset < 0x80; ++offset) {
                state.vram[set + offset] = fill;
            }
        }
        state.reg(KTCTL, 0x1010); // bit 4 of each coefficient control
        EXPECT_EQ(compose_native_frame(state.view()).pixels, reference.pixels) << int{fill};
    }
}

TEST(Vdp2RotationLayer, Refusals) {
    struct Case {
        const char* what;
        std::uint16_t chctlb, plsz, ramctl;
        const char* message;
    };
    const Case cases[] = {
        {"depth 5", 0x5000, 0x0000, 0x0000, "Reserved VDP2 color depth"},
        {"plane size 2", 0x0000, 0x0200, 0x0000, "Reserved VDP2 plane size"},
        {"colour RAM mode 3", 0x0000, 0x0000, 0x3000, "Reserved VDP2 color RAM mode"},
        {"bitmap plane size 2", 0x3200, 0x0200, 0x0000, ""},
        {"RGB in mode 3", 0x3200, 0x0000, 0x3000, ""},
    };
    for (const Case& c : cases) {
        VideoState state = rbg0_cells();
        identity_table(state, 0x10000, 0, 0);
        state.reg(CHCTLB, c.chctlb);
        state.reg(PLSZ, c.plsz);
        state.reg(RAMCTL, c.ramctl);
        EXPECT_EQ(composition_error(state), c.message) << c.what;
        state.reg(PRIR, 0x0000);
        EXPECT_EQ(composition_error(state), "") << c.what;
    }
    // A reserved depth is refused even on a line that coefficients make transparent.
    VideoState line = rbg0_cells();
    identity_table(line, 0x10000, 0, 0);
    line.reg(CHCTLB, 0x6000);
    line.reg(KTCTL, 0x0001);
    line.reg(KTAOF, 0x0001);
    line.vram32(0x40000, 0x80000000);
    EXPECT_EQ(composition_error(line), "Reserved VDP2 color depth");
}

} // namespace
} // namespace velmora::test
