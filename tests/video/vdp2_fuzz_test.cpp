/*
 * Feeds random memories and registers to the compositor and accepts two outcomes: a frame whose
 * pixel count matches its dimensions, or a message from a fixed list. The memories are filled once
 * and kept, while both register files are redrawn each round, so the rounds read the same data in
 * different ways. Successful rounds are counted, which keeps the test from passing on refusals
 * alone.
 */
#include "tests/video/vdp2_test_helpers.hpp"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace velmora::test {
namespace {

// Random register files over random memories: every composition either succeeds with a frame of
// the mode's size or raises one of the compositor's own messages.
TEST(Vdp2Fuzz, RandomSnapshotsComposeOrRaiseAKnownMessage) {
    const std::set<std::string> known = {
        "VDP2 RBG1 screen pending",           "VDP2 rotation parameter window selection pending",
        "VDP2 sprite-window masking pending", "Reserved VDP2 color RAM mode",
        "Reserved VDP2 plane size",           "VDP2 vertical cell scroll compositor pending",
        "Reserved VDP2 color depth",
    };
    // The fixed seed makes every run draw the same sequence, so adding or reordering a random()
    // call changes all later states.
    std::mt19937 random(20261231);
    VideoState state;
    const auto fill = [&](std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
    };
    fill(state.vram);
    fill(state.colorRam);
    fill(state.displayFramebuffer);
    int composed = 0;
    for (int round = 0; round < 120; ++round) {
        fill(state.vdp2Registers);
        fill(state.vdp1Registers);
        // Make the features that are always refused rarer, so that composition gets far.
        state.reg(vdp2reg::TVMD, static_cast<std::uint16_t>(0x8000 | (random() & 0xF7)));
        // Three rounds in four clear bits that lead to refusals; the PLSZ mask 0xAAAA, for
        // instance, leaves only plane sizes 0 and 1.
        if (round % 4 != 0) {
            state.regBits(vdp2reg::BGON, 0x0020, 0);
            state.regBits(vdp2reg::SCRCTL, 0x0101, 0);
            state.regBits(vdp2reg::RAMCTL, 0x3000, 0);
            state.regBits(vdp2reg::RPMD, 0x0001, 0);
            for (std::uint32_t offset = vdp2reg::WCTLA; offset <= vdp2reg::WCTLC; offset += 2) {
                state.regBits(offset, 0x2020, 0);
            }
            state.regBits(vdp2reg::PLSZ, 0xAAAA, 0);
            state.regBits(vdp2reg::CHCTLA, 0x0040, 0);
            state.regBits(vdp2reg::CHCTLB, 0x4000, 0);
        }
        NativeFrame frame;
        // Only runtime_error is caught, so the invalid_argument raised for a wrongly sized view
        // would escape and fail the test.
        try {
            compose_native_frame_into(state.view(), frame);
            ++composed;
            EXPECT_EQ(frame.pixels.size(), std::size_t{frame.width} * frame.height);
            for (std::uint32_t value : frame.pixels) {
                ASSERT_EQ(value >> 24, 0u) << round;
            }
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(known.count(error.what())) << round << ": " << error.what();
        }
    }
    // 120 / 4 = 30 rounds keep their refusal bits, so passing 30 takes at least one success from
    // the masked rounds.
    EXPECT_GT(composed, 30);
}

} // namespace
} // namespace velmora::test
