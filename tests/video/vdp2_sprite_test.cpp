#include "tests/video/vdp2_test_helpers.hpp"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using namespace vdp2reg;

constexpr std::uint32_t kWhite = 0xFFFFFF;

// One pixel of every sprite type: its value, the priority group and the colour code it holds.
TEST(Vdp2Sprites, EveryTypeSplitsGroupAndCode) {
    struct Case {
        std::uint16_t type;
        std::uint16_t value;
        unsigned group;
        std::uint32_t code;
    };
    const Case cases[] = {
        {0x0, 0x8123, 2, 0x123}, {0x1, 0xA123, 5, 0x123}, {0x2, 0x42AB, 1, 0x2AB},
        {0x3, 0x67F0, 3, 0x7F0}, {0x4, 0x4555, 2, 0x155}, {0x5, 0x6456, 6, 0x456},
        {0x6, 0x7BAA, 7, 0x3AA}, {0x7, 0x4FCC, 4, 0x1CC}, {0x8, 0xD5, 1, 0x55},
        {0x9, 0xD5, 1, 0x15},    {0xA, 0xAA, 2, 0x2A},    {0xB, 0xD1, 0, 0x11},
        {0xC, 0x81, 1, 0x81},    {0xD, 0x7E, 0, 0x7E},    {0xE, 0xC5, 3, 0xC5},
        {0xF, 0xA5, 0, 0xA5},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.reg(TVMD, 0x8000);
        state.reg(RAMCTL, 0x1000); // 2048 entries: the code is the entry
        state.reg(SPCTL, c.type);
        const bool eightBit = c.type >= 8;
        if (eightBit) {
            state.vdp1Registers[1] = 0x01;
            state.displayFramebuffer[5 * 1024 + 7] = static_cast<std::uint8_t>(c.value);
        } else {
            state.sprite16(5, 7, c.value);
        }
        state.cram16(2 * c.code, 0x7FFF);
        // Only the expected group has a priority.
        state.reg(PRISA + 2 * (c.group / 2),
                  static_cast<std::uint16_t>(1u << (c.group % 2 ? 8 : 0)));
        EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 7, 5), kWhite) << c.type;
        // Every other group has one, this one not.
        for (unsigned g = 0; g < 8; ++g) {
            state.regBits(PRISA + 2 * (g / 2), static_cast<std::uint16_t>(7u << (g % 2 ? 8 : 0)),
                          static_cast<std::uint16_t>((g == c.group ? 0u : 7u) << (g % 2 ? 8 : 0)));
        }
        EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 7, 5), 0u) << c.type;
    }
}

TEST(Vdp2Sprites, TransparentShadowAndRgbPixels) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(RAMCTL, 0x1000);
    state.reg(PRISA, 0x0707);
    state.reg(PRISA + 2, 0x0707);
    state.vram16(0, 0x4210); // back screen 0x848484
    state.cram16(2 * 0x7FE, 0x7FFF);
    state.cram16(2 * 0x01F, 0x03E0);
    state.sprite16(0, 0, 0x07FE); // type 0 normal shadow: skipped
    state.sprite16(0, 1, 0x8000); // group 2, code 0: transparent
    state.sprite16(0, 2, 0x801F); // palette pixel while SPCTL bit 5 is clear
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), 0x848484u);
    EXPECT_EQ(pixel_at(frame, 1, 0), 0x848484u);
    EXPECT_EQ(pixel_at(frame, 2, 0), 0x00FF00u);

    state.reg(SPCTL, 0x0020); // mixed: bit 15 marks RGB pixels, priority group 0
    state.reg(PRISA, 0x0701);
    state.reg(CLOFEN, 0x0040);
    state.reg(COAR, 0x01F0); // -16
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 2, 0), 0xEF0000u);
    EXPECT_EQ(pixel_at(frame, 1, 0), 0x000000u); // 0x8000 is RGB black, not transparent
}

TEST(Vdp2Sprites, ColourRamOffsetAndOffsetPalette) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(PRISA, 0x0001);
    state.reg(CRAOFB, 0x0025); // sprite bits 6-4 = 2; bits 2-0 belong to RBG0
    state.sprite16(0, 0, 0x0003);
    state.cram16(2 * 0x203, 0x0010); // red 16 -> 0x84
    state.reg(CLOFEN, 0x0040);
    state.reg(COAB, 0x0020);
    EXPECT_EQ(pixel_at(compose_native_frame(state.view()), 0, 0), 0x840020u);
}

TEST(Vdp2Sprites, FramebufferGeometryPerMode) {
    VideoState state;
    state.reg(PRISA, 0x0001);
    state.cram16(2, 0x7FFF);
    state.sprite16(3, 5, 0x0001);
    state.sprite16(255, 511, 0x0001);

    state.reg(TVMD, 0x8002); // 640 wide: each 16-bit framebuffer column covers two pixels
    NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 10, 3), kWhite);
    EXPECT_EQ(pixel_at(frame, 11, 3), kWhite);
    EXPECT_EQ(pixel_at(frame, 9, 3), 0u);
    EXPECT_EQ(pixel_at(frame, 12, 3), 0u);

    state.reg(TVMD, 0x80C0); // interlace: framebuffer line y / 2
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 5, 6), kWhite);
    EXPECT_EQ(pixel_at(frame, 5, 7), kWhite);
    EXPECT_EQ(pixel_at(frame, 5, 5), 0u);

    state.reg(TVMD, 0x8030); // 272 rows: rows from 256 have no sprite line
    std::fill(state.displayFramebuffer.begin(), state.displayFramebuffer.end(), 0x01);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 255), 0u); // 0x0101 is code 0x101, entry 0x101 is black
    state.cram16(2 * 0x101, 0x001F);
    frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 255), 0xFF0000u);
    EXPECT_EQ(pixel_at(frame, 0, 256), 0u);

    // 8-bit pixels: 1024 a line, never halved.
    VideoState eight;
    eight.reg(TVMD, 0x8003);
    eight.reg(SPCTL, 0x000F);
    eight.reg(PRISA, 0x0001);
    eight.vdp1Registers[1] = 0x01;
    eight.displayFramebuffer[2 * 1024 + 700] = 0x02;
    eight.cram16(4, 0x7FFF);
    frame = compose_native_frame(eight.view());
    EXPECT_EQ(pixel_at(frame, 700, 2), kWhite);
    EXPECT_EQ(pixel_at(frame, 701, 2), 0u);
}

TEST(Vdp2Sprites, SpriteWindowByte) {
    VideoState state;
    state.reg(TVMD, 0x8000);
    state.reg(PRISA, 0x0001);
    state.cram16(2, 0x7FFF);
    state.sprite16(0, 0, 0x0001);
    state.sprite16(0, 10, 0x0001);
    state.reg(WPEX0, 8);      // window 0: x 0..4, y 0..0
    state.reg(WCTLC, 0x0200); // sprite byte: window 0 enabled, visible outside
    const NativeFrame frame = compose_native_frame(state.view());
    EXPECT_EQ(pixel_at(frame, 0, 0), 0u);
    EXPECT_EQ(pixel_at(frame, 10, 0), kWhite);
}

} // namespace
} // namespace velmora::test
