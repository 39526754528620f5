/*
 * Composes whole frames from hand-set registers and memory and checks chosen pixels, frame sizes
 * and error messages. A test builds a VideoState, writes registers, VRAM, colour RAM or sprite
 * words, and passes its view to the compositor. Many tests then change one register on the same
 * state and compose again, so their steps depend on the order. The tests go from screen size, back
 * screen and colours to priority, windows and refusals, where an unsupported feature surfaces as
 * an exception whose text is compared.
 */
#include "tests/video/vdp2_test_helpers.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using namespace vdp2reg;

TEST(Vdp2Frame, ScreenSizeFollowsTvmd) {
    struct Case {
        std::uint16_t tvmd;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Bits 0-1 pick the width and bits 4-5 the height; bit 2 changes nothing, as 0x8004 is still
    // 320 wide. The height doubles only when bits 6 and 7 are both set: 0x80D3 gives 240 * 2 = 480
    // rows, while 0x8080 stays at 224.
    const Case cases[] = {
        {0x8000, 320, 224}, {0x8001, 352, 224}, {0x8002, 640, 224}, {0x8003, 704, 224},
        {0x8010, 320, 240}, {0x8020, 320, 256}, {0x8030, 320, 272}, {0x8004, 320, 224},
        {0x80C0, 320, 448}, {0x8080, 320, 224}, {0x80D3, 704, 480}, {0x80F1, 352, 544},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.reg(TVMD, c.tvmd);
        const NativeFrame frame = compose_native_frame(state.view());
        EXPECT_EQ(frame.width, c.width) << std::hex << c.tvmd;
        EXPECT_EQ(frame.height, c.height) << std::hex << c.tvmd;
        EXPECT_EQ(frame.pixels.size(), std::size_t{c.width} * c.height);
    }
}

TEST(Vdp2Frame, DisplayOffIsBlackWhateverElseIsSet) {
    VideoState state;
    // The fill has to come before the TVMD write, which clears the display bit again. The other
    // registers stay at all ones, which enables RBG1 among others, so composing the layers would
    // throw instead of giving black.
    std::fill(state.vdp2Registers.begin(), state.vdp2Registers.end(), 0xFF);
    std::fill(state.vram.begin(), state.vram.end(), 0x7F);
    state.reg(TVMD, 0x0003); // display off, 704 x 224
    NativeFrame frame;
    // This stale frame is larger than the 704 * 224 = 157696 pixels needed. Its old values must
    // all be overwritten, and the unchanged capacity shows that the buffer was reused.
    frame.pixels.assign(1000000, 0x123456);
    const std::size_t capacity = frame.pixels.capacity();
    compose_native_frame_into(state.view(), frame);
    EXPECT_EQ(frame.width, 704u);
    EXPECT_EQ(frame.height, 224u);
    ASSERT_EQ(frame.pixels.size(), 704u * 224u);
    EXPECT_EQ(frame.pixels.capacity(), capacity);
    for (std::uint32_t value : frame.pixels) {
        ASSERT_EQ(value, 0u);
    }
}

TEST(Vdp2Frame, RefusesViewsOfTheWrongSize) {
    // True only for std::invalid_argument with this exact text. A normal return gives false, and
    // an exception of another type escapes and fails the test.
    const auto refused = [](VideoState& state) {
        try {
            compose_native_frame(state.view());
        } catch (const std::invalid_argument& error) {
            return std::string(error.what()) == "Invalid native video view";
        }
        return false;
    };
    std::vector<std::vector<std::uint8_t> VideoState::*> spans = {
        &VideoState::displayFramebuffer, &VideoState::vram, &VideoState::colorRam,
        &VideoState::vdp1Registers, &VideoState::vdp2Registers};
    for (auto span : spans) {
        // A fresh state for each span leaves just one buffer a byte too long, so every size check
        // is exercised on its own.
        VideoState state;
        (state.*span).push_back(0);
        EXPECT_TRUE(refused(state));
    }
    VideoState unchecked; // the draw framebuffer is carried but not read
    unchecked.drawFramebuffer.clear();
    unchecked.reg(TVMD, 0x8000);
    EXPECT_NO_THROW(compose_native_frame(unchecked.view()));
}

TEST(Vdp2BackScreen, OneColourOrOneColourPerRow) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BKTAU, 0x0001);
    state.reg(BKTAL, 0x0100); // (1 << 17) | (0x100 << 1) = 0x20200
    state.vram16(0x20200, 0x7FFF);
    state.vram16(0x20202, 0x001F);
    state.vram16(0x20200 + 2 * 223, 0x03E0);
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel_at(frame, 319, 223), 0xFFFFFFu);

    // Bit 15 switches to one word per row, so row r reads 0x20200 + 2 * r: row 1 finds the red
    // word at 0x20202, row 2 an unwritten zero and row 223 the green word.
    state.reg(BKTAU, 0x8001);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 5, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel_at(frame, 5, 1), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 319, 1), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 5, 2), 0u);
    EXPECT_EQ(pixel_at(frame, 5, 223), 0x00FF00u);
}

TEST(Vdp2BackScreen, TableAddressWrapsInsideVram) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(BKTAU, 0x8007);
    state.reg(BKTAL, 0xFFFF); // 0xFFFFE: row 0 reads 0x7FFFE, row 1 wraps to 0
    state.vram16(0x7FFFE, 0x001F);
    state.vram16(0x00000, 0x7C00);
    const NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 0, 1), 0x0000FFu);
}

TEST(Vdp2BackScreen, InterlaceCountsDoubledRows) {
    VideoState state;
    state.reg(TVMD, 0x80C0);
    state.reg(BKTAU, 0x8000);
    // The doubled mode has 448 rows and each takes its own table word, so the last one reads
    // address 2 * 447 = 0x37E. Counting undoubled rows would stop at word 223 and never reach it.
    state.vram16(2 * 447, 0x7FFF);
    const NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 447), 0xFFFFFFu);
    EXPECT_EQ(pixel_at(frame, 0, 446), 0u);
}

TEST(Vdp2Palette, Rgb555Expansion) {
    // Red sits in bits 0-4, green in 5-9 and blue in 10-14, and bit 15 is ignored. Each 5-bit c
    // widens to (c << 3) | (c >> 2): 16 becomes 128 + 4 = 0x84, 1 becomes 8 and 31 reaches the
    // full 255.
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0x7FFF, 0xFFFFFF}, {0x0001, 0x080000}, {0x8000, 0x000000}, {0x001F, 0xFF0000},
        {0x03E0, 0x00FF00}, {0x7C00, 0x0000FF}, {0x4210, 0x848484}, {0x0421, 0x080808},
    };
    for (const auto& [word, color] : cases) {
        VideoState state;
        state.reg(TVMD, 0x8000);
        state.vram16(0, word);
        EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), color) << std::hex << word;
    }
}

TEST(Vdp2Palette, ColourOffsetsAddAndClamp) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.vram16(0, 0x4210); // 0x848484
    // Bit 5 enables the offset for the back screen. Offsets are 9-bit signed values added to each
    // channel, here 0x84, so offset A gives 0x83, 0xFF and 0x00.
    state.reg(CLOFEN, 0x0020);
    state.reg(COAR, 0x01FF); // -1
    state.reg(COAG, 0x00FF); // +255: clamps at 255
    state.reg(COAB, 0x0100); // -256: clamps at 0
    state.reg(COBR, 0x0010);
    state.reg(COBG, 0x01F0); // -16
    state.reg(COBB, 0x0000);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x83FF00u);
    // The same bit position selects the B registers: 0x84 + 0x10 = 0x94, 0x84 - 0x10 = 0x74, and
    // blue keeps 0x84.
    state.reg(CLOFSL, 0x0020); // offset B
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x947484u);
    state.reg(CLOFEN, 0x005F); // every bit but the back screen's
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x848484u);
}

TEST(Vdp2Palette, EachLayerHasItsOwnOffset) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    uniform_layer(state, 0, 1);
    uniform_layer(state, 1, 2);
    state.reg(WPEX0, 318); // window 0: x 0..159; NBG1 shows only inside it, NBG0 elsewhere
    state.reg(WPEY0, 223);
    // The high byte belongs to NBG1, and 0x03 shows that layer only inside window 0. There its
    // priority 2 beats NBG0's 1, so x 10 samples NBG1 and x 200 samples NBG0.
    state.reg(WCTLA, 0x0300);
    state.reg(CLOFEN, 0x0001); // NBG0 only
    state.reg(COAG, 0x0040);
    state.reg(COBB, 0x01C0); // -64
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 200, 0), 0xFF4000u);
    EXPECT_EQ(pixel_at(frame, 10, 0), kUniformColor[1]);
    state.reg(CLOFEN, 0x0003);
    state.reg(CLOFSL, 0x0002); // NBG1 takes offset B
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 200, 0), 0xFF4000u);
    EXPECT_EQ(pixel_at(frame, 10, 0), 0x00FF00u);
    // Pure green has no blue to lose, so the -64 of offset B was clamped away in the check above.
    // Making entry 0x101 white exposes it.
    state.cram16(0x202, 0x7FFF); // NBG1 white: blue 255 - 64
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 10, 0), 0xFFFFBFu);
}

// A sprite pixel of type 0 with code c reads palette entry ((CRAOFB & 0x70) << 4) + c.
TEST(Vdp2Palette, ColourRamModes) {
    // One sprite pixel is read under each colour RAM mode. Entry 0x705 wraps to 0x305 in modes 0
    // and 2, which have 1024 entries, and stays 0x705 in mode 1, which has 2048. The 16-bit words
    // lie at bytes 0x60A and 0xE0A and the 32-bit one at 0xC14, so the three writes don't overlap.
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(PRISA, 0x0001);
    state.reg(CRAOFB, 0x0070);
    state.sprite16(0, 0, 0x0005); // entry 0x705
    state.cram16(2 * 0x305, 0x001F);
    state.cram16(2 * 0x705, 0x03E0);
    state.cram32(4 * 0x305, 0x00123456); // blue 0x12, green 0x34, red 0x56

    state.reg(RAMCTL, 0x0000);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0xFF0000u);
    state.reg(RAMCTL, 0x1000);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x00FF00u);
    state.reg(RAMCTL, 0x2000);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x563412u);
    state.reg(RAMCTL, 0x3000);
    EXPECT_EQ(composition_error(state), "Reserved VDP2 color RAM mode");

    // Mode 3 refuses only palette lookups: an RGB sprite pixel is drawn.
    state.reg(SPCTL, 0x0020);
    state.sprite16(0, 0, 0x801F);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0xFF0000u);
}

// Among normal layers, equal priorities go to the lower number: with all four at 3, NBG0 shows.
// The steps build on each other. At the last one NBG3 is still at priority 0 and NBG2 is switched
// off, which leaves NBG0 to win its tie with NBG1.
TEST(Vdp2Priority, HigherWinsAndLaterPassWinsTies) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    for (unsigned n = 0; n < 4; ++n) {
        uniform_layer(state, n, 3);
    }
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 10, 10), kUniformColor[0]);
    set_priority(state, 2, 4);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 10, 10), kUniformColor[2]);
    set_priority(state, 3, 7);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 10, 10), kUniformColor[3]);
    set_priority(state, 3, 0); // priority 0 is not drawn
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 10, 10), kUniformColor[2]);
    state.reg(BGON, 0x000B); // NBG2 off
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 10, 10), kUniformColor[0]);
}

TEST(Vdp2Priority, SpritesWinTiesAndLoseToHigherLayers) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    uniform_layer(state, 0, 3);
    state.sprite16(0, 0, 0x0002); // type 0, group 0, code 2
    state.cram16(4, 0x7FFF);
    // The low bits of PRISA give group 0 its priority: at 3 the sprite ties with NBG0 and wins, at
    // 2 it loses. Pixel (1, 0) has no sprite word, so the layer shows there in either case.
    state.reg(PRISA, 0x0003);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 1, 0), kUniformColor[0]);
    state.reg(PRISA, 0x0002);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), kUniformColor[0]);
}

TEST(Vdp2Window, ControlByteMatrix) {
    // Window 0 covers x 10..19, y 5..9; window 1 x 15..29, y 7..12 (X registers in half pixels).
    struct Point {
        std::uint32_t x, y;
    };
    const Point only0{11, 6}, only1{25, 11}, both{16, 8}, neither{0, 0};
    struct Case {
        std::uint8_t control;
        bool only0, only1, both, neither;
    };
    // Bits 1 and 3 enable windows 0 and 1; bits 0 and 2 choose the side that is shown, set meaning
    // inside. With bit 7 clear a pixel must pass both enabled windows, with it set one is enough.
    // So 0x0A shows only the point outside both, while 0x8A hides only the point inside both. In
    // 0x09 window 0 is off and its bit 0 has no effect, and 0x80 enables no window, so everything
    // shows.
    const Case cases[] = {
        {0x00, true, true, true, true},    {0x02, false, true, false, true},
        {0x03, true, false, true, false},  {0x0C, false, true, true, false},
        {0x0A, false, false, false, true}, {0x8A, true, true, false, true},
        {0x0F, false, false, true, false}, {0x8F, true, true, true, false},
        {0x09, true, false, false, true},  {0x80, true, true, true, true},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.reg(TVMD, 0x8000);
        uniform_layer(state, 1, 1);
        state.reg(WPSX0, 20);
        state.reg(WPEX0, 38);
        state.reg(WPSY0, 5);
        state.reg(WPEY0, 9);
        state.reg(WPSX1, 30);
        state.reg(WPEX1, 58);
        state.reg(WPSY1, 7);
        state.reg(WPEY1, 12);
        state.reg(WCTLA, static_cast<std::uint16_t>(c.control << 8)); // NBG1's byte
        const NativeFrame frame = compose_native_frame(state.view());
        const auto shown = [&](Point p) { return pixel_at(frame, p.x, p.y) == kUniformColor[1]; };
        EXPECT_EQ(shown(only0), c.only0) << std::hex << int{c.control};
        EXPECT_EQ(shown(only1), c.only1) << std::hex << int{c.control};
        EXPECT_EQ(shown(both), c.both) << std::hex << int{c.control};
        EXPECT_EQ(shown(neither), c.neither) << std::hex << int{c.control};
    }
}

TEST(Vdp2Window, EdgesAndDoubledWidth) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    uniform_layer(state, 2, 1);
    // Hidden pixels must read 0 to be told apart from the layer, so the back colour is fetched
    // from unwritten memory at (2 << 17).
    state.reg(BKTAU, 0x0002); // a black back screen at 0x40000
    state.reg(WPSX0, 0x0414); // bits above 9 ignored: 20 half pixels, x 10
    state.reg(WPEX0, 39);     // x 19
    state.reg(WPSY0, 0x0805); // bits above 10 ignored
    state.reg(WPEY0, 9);
    state.reg(WCTLB, 0x0003); // NBG2: visible inside window 0
    NativeFrame frame = compose_native_frame(state.view());
    // Both ends belong to the window: columns 10 and 19 and rows 5 and 9 show NBG2, while columns
    // 9 and 20 and row 10 fall outside.
    EXPECT_EQ(pixel_at(frame, 9, 5), 0u);
    EXPECT_EQ(pixel_at(frame, 10, 5), kUniformColor[2]);
    EXPECT_EQ(pixel_at(frame, 19, 9), kUniformColor[2]);
    EXPECT_EQ(pixel_at(frame, 20, 9), 0u);
    EXPECT_EQ(pixel_at(frame, 10, 10), 0u);

    // In the 640-pixel mode the same registers mean x 20..39, so the odd end value 39, which
    // halved down to 19 before, is now a column of its own.
    state.reg(TVMD, 0x8002); // X registers count whole pixels
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 19, 5), 0u);
    EXPECT_EQ(pixel_at(frame, 20, 5), kUniformColor[2]);
    EXPECT_EQ(pixel_at(frame, 39, 5), kUniformColor[2]);
    EXPECT_EQ(pixel_at(frame, 40, 5), 0u);
}

TEST(Vdp2Window, SpriteWindowIsRefusedOnlyWhenReached) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    uniform_layer(state, 0, 1);
    // Bit 5 of NBG0's control byte asks for the sprite window. The refusal comes only when a pixel
    // of the layer gets as far as the window test, so each copy below prevents that in another
    // way: a higher layer on top, priority 0, or the layer switched off.
    state.reg(WCTLA, 0x0020);
    EXPECT_EQ(composition_error(state), "VDP2 sprite-window masking pending");

    VideoState hidden = state; // every NBG0 pixel fails the priority test
    uniform_layer(hidden, 1, 7);
    EXPECT_EQ(composition_error(hidden), "");
    VideoState silent = state;
    set_priority(silent, 0, 0);
    EXPECT_EQ(composition_error(silent), "");
    VideoState off = state;
    off.reg(BGON, 0);
    EXPECT_EQ(composition_error(off), "");

    VideoState sprites;
    sprites.reg(TVMD, 0x8000);
    // The high byte of WCTLC governs sprites. With no sprite pixel in the framebuffer the window
    // is never consulted, so the refusal appears only after sprite16 writes one.
    sprites.reg(WCTLC, 0x2000);
    sprites.reg(PRISA, 0x0001);
    EXPECT_EQ(composition_error(sprites), ""); // no sprite pixel
    sprites.sprite16(3, 3, 0x0001);
    EXPECT_EQ(composition_error(sprites), "VDP2 sprite-window masking pending");
}

TEST(Vdp2Refusals, RotationLayersThatArePending) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.vram16(0, 0x7FFF);
    state.reg(BGON, 0x0020);
    // Declared outside the try so that it can be examined after the throw, when it holds what was
    // drawn before the refusal.
    NativeFrame frame;
    try {
        compose_native_frame_into(state.view(), frame);
        // Without this line a composition that returned normally could pass, because the catch
        // block holds the only check of the message.
        ADD_FAILURE() << "RBG1 composed";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "VDP2 RBG1 screen pending");
    }
    EXPECT_EQ(pixel_at(frame, 0, 0), 0xFFFFFFu); // the back screen was drawn first

    state.reg(BGON, 0x0010);
    state.reg(RPMD, 0x0003);
    EXPECT_EQ(composition_error(state), "VDP2 rotation parameter window selection pending");
    state.reg(BGON, 0x000F); // mode 3 with RBG0 off
    EXPECT_EQ(composition_error(state), "");
}

TEST(Vdp2Refusals, UnreadRegistersChangeNoPixel) {
    VideoState state;
    state.reg(TVMD, 0x8001);
    state.reg(BKTAU, 0x8000);
    for (std::uint32_t row = 0; row < 224; ++row) {
        state.vram16(0x40000 + 2 * row, static_cast<std::uint16_t>(row * 97));
    }
    state.reg(BKTAL, 0x0000);
    // With BKTAL at 0 this puts the per-row table at (2 << 17) = 0x40000, where the loop above
    // wrote it.
    state.reg(BKTAU, 0x8002);
    for (unsigned n = 0; n < 4; ++n) {
        uniform_layer(state, n, static_cast<std::uint16_t>(n + 1));
    }
    state.reg(WCTLA, 0x0203);
    state.reg(WPEX0, 200);
    state.reg(WPEY0, 100);
    state.reg(CLOFEN, 0x0041);
    state.reg(COAR, 0x0040);
    state.reg(PRISA, 0x0306);
    state.sprite16(10, 10, 0x4001);
    state.sprite16(20, 20, 0x0001);
    state.sprite16(30, 30, 0x47FE);
    // The reference has to be composed before the writes below. The layers, windows, colour offset
    // and sprites set up so far give a misread register something to alter.
    const NativeFrame reference = compose_native_frame(state.view());

    // Colour calculation, shadow, line colour, mosaic, special functions, line and rotation
    // windows, reduction, vertical cell scroll table, fractional scroll and status registers.
    const std::uint32_t unread[] = {0x02,  0x04,  0x06,  0x08,  0x0A,  0x0C,  0x10,  0x12, 0x14,
                                    0x16,  0x18,  0x1A,  0x1C,  0x1E,  0x22,  0x24,  0x26, 0x72,
                                    0x76,  0x82,  0x86,  0x98,  0x9C,  0x9E,  0xA8,  0xAA, 0xD6,
                                    0xD8,  0xDA,  0xDC,  0xDE,  0xE2,  0xE8,  0xEA,  0xEC, 0xEE,
                                    0x100, 0x102, 0x104, 0x106, 0x108, 0x10A, 0x10C, 0x10E};
    // Writing ones sets every bit of each listed register, so a compositor that decoded one of
    // them would be likely to change a pixel or throw.
    for (std::uint32_t offset : unread) {
        state.reg(offset, 0xFFFF);
    }
    for (std::uint32_t offset = 0x120; offset < 0x200; offset += 2) {
        state.reg(offset, 0xFFFF);
    }
    // The draw framebuffer must have no influence either, and comparing the complete pixel vectors
    // catches a difference anywhere in the frame.
    std::fill(state.drawFramebuffer.begin(), state.drawFramebuffer.end(), 0xFF);
    EXPECT_EQ(compose_native_frame(state.view()).pixels, reference.pixels);
}

} // namespace
} // namespace velmora::test
