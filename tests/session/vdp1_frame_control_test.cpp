/*
 * Sets a session up through guest register and VRAM writes, then either calls the frame boundary
 * directly or moves the rig's clock and polls. The outcome is read back from the two framebuffers,
 * the request flags, the list job and the VDP1 registers. FBCR and the pending requests decide
 * whether a boundary exchanges or erases the buffers, while PTMR decides when the command list at
 * the start of VRAM runs. A started list advances only as guest time passes and polls are made, so
 * the list tests write their tables first, then PTMR, then move the clock.
 */
#include "tests/session/video_rig.hpp"
#include "tests/support/error_text.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;
using test::VideoRig;

constexpr std::uint32_t kTvmr = 0x05D00000;
constexpr std::uint32_t kFbcr = 0x05D00002;
constexpr std::uint32_t kPtmr = 0x05D00004;
constexpr std::uint32_t kEwdr = 0x05D00006;
constexpr std::uint32_t kEwlr = 0x05D00008;
constexpr std::uint32_t kEwrr = 0x05D0000A;
constexpr std::uint32_t kEdsr = 0x05D00010;
constexpr std::uint32_t kLopr = 0x05D00012;
constexpr std::uint32_t kCopr = 0x05D00014;
constexpr std::uint32_t kModr = 0x05D00016;
constexpr std::uint32_t kVram = 0x05C00000;
// Offset of the draw framebuffer in the memory vdp1Memory returns, with the command tables below
// it. Added to kVram it gives the guest address of the same bytes.
constexpr std::size_t kDraw = 0x80000;

// The two fills and the erase word's bytes, 0xAB and 0xCD, all differ, so a single byte tells
// which buffer it came from and whether it was erased.
constexpr std::uint8_t kDisplayFill = 0x11;
constexpr std::uint8_t kDrawFill = 0x22;
constexpr std::uint16_t kEraseWord = 0xABCD;

// Bytes below kDraw keep their contents, so command tables survive. An exchange shows as each fill
// turning up on the other side.
void fillFramebuffers(NativeSession& session) {
    std::vector<std::uint8_t>& display = Access::displayFramebuffer(session);
    std::fill(display.begin(), display.end(), kDisplayFill);
    std::vector<std::uint8_t>& vdp1 = Access::vdp1Memory(session);
    std::fill(vdp1.begin() + kDraw, vdp1.end(), kDrawFill);
}

// A command table's first two words: CMDCTRL and CMDLINK.
void table(NativeSession& session, std::uint32_t address, std::uint16_t ctrl,
           std::uint16_t link = 0) {
    session.write(kVram + address, 2, ctrl);
    session.write(kVram + address + 2, 2, link);
}

TEST(Vdp1Registers, TheRegisterFileAsTheGuestSeesIt) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    s.write(kTvmr, 2, 0x0009);     // VBE, 8-bit
    s.write(kFbcr, 2, 0x001D);     // bits 4-2 set, FCT
    s.write(kPtmr, 2, 0xFF02);     // the high byte stays 0
    s.write(kEwdr, 4, 0x1234ABCD); // EWDR, EWLR
    s.write(kEwrr, 2, 0x8123);
    EXPECT_TRUE(Access::framebufferChangeRequested(s));
    EXPECT_EQ(s.read(kTvmr, 2), 0x0009u);
    EXPECT_EQ(s.read(kFbcr, 2), 0u) << "FBCR is write-only";
    EXPECT_EQ(s.read(kPtmr, 2), 0x0002u);
    EXPECT_EQ(s.read(kEwdr, 4), 0x1234ABCDu);
    EXPECT_EQ(s.read(kEwrr, 2), 0x8123u);
    EXPECT_EQ(s.read(kEdsr, 4), 0u) << "EDSR, LOPR";
    EXPECT_EQ(s.read(kCopr, 2), 0u);
    EXPECT_EQ(s.read(kModr, 2), 0x11F9u);
    EXPECT_EQ(s.readByte(kModr + 1), 0xF9u);

    // The mode is the low two bits: 0x0007 gives 3 and is refused before anything is stored, while
    // 0x0004 gives 0 and is accepted.
    EXPECT_EQ(errorOf([&] { s.write(kPtmr, 2, 0x0007); }), "Reserved VDP1 plot-trigger mode");
    EXPECT_EQ(s.read(kPtmr, 2), 0x0002u) << "kept";
    s.write(kPtmr, 2, 0x0004);
    EXPECT_EQ(s.read(kPtmr, 2), 0x0000u) << "only the mode bits are stored";
}

TEST(Vdp1FrameControl, WhatEachBoundaryDoes) {
    // The first five fields are set before the boundary and the last four are expected after it. A
    // list counts as started when its job is running.
    struct Row {
        std::uint16_t mode;
        bool change, erase, vbe;
        std::uint16_t ptmr;
        std::uint8_t display, draw; // first bytes afterwards
        bool listStarted, eraseAfter;
    };
    // Mode 0 exchanges and erases without a request, and leaves a pending erase pending. Mode 1
    // uses up the request without acting on it. Mode 2 turns a request into a pending erase and
    // moves nothing yet. Mode 3 exchanges on request only, and erases if an erase is pending or
    // VBE is set; without a change the pending erase waits. PTMR 2 starts the list only where the
    // buffers were exchanged.
    const Row rows[] = {
        {0, false, false, false, 2, kDrawFill, 0xAB, true, false},
        {0, true, true, false, 0, kDrawFill, 0xAB, false, true},
        {1, true, false, true, 2, kDisplayFill, kDrawFill, false, false},
        {2, true, false, true, 2, kDisplayFill, kDrawFill, false, true},
        {2, false, false, false, 2, kDisplayFill, kDrawFill, false, false},
        {3, false, true, true, 2, kDisplayFill, kDrawFill, false, true},
        {3, true, false, false, 2, kDrawFill, kDisplayFill, true, false},
        {3, true, false, true, 0, kDrawFill, 0xAB, false, false},
        {3, true, true, false, 2, kDrawFill, 0xAB, true, false}, // erased display, then changed
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " change " << r.change << " erase "
                                        << r.erase << " vbe " << r.vbe << " ptmr " << r.ptmr);
        VideoRig rig;
        NativeSession& s = *rig.session;
        s.write(kTvmr, 2, r.vbe ? 0x0008 : 0x0000);
        s.write(kEwdr, 2, kEraseWord);
        s.write(kEwlr, 2, 0x0000);
        s.write(kEwrr, 2, 0x80FF); // the whole framebuffer
        s.write(kPtmr, 2, r.ptmr);
        s.write(kFbcr, 2, r.mode);
        // Set after the FBCR write, because that write can raise the change request by itself; in
        // the other order a row with change false could still carry one.
        Access::framebufferChangeRequested(s) = r.change;
        Access::eraseRequested(s) = r.erase;
        fillFramebuffers(s);

        Access::frameBoundary(s);
        const std::vector<std::uint8_t>& display = Access::displayFramebuffer(s);
        const std::vector<std::uint8_t>& vdp1 = Access::vdp1Memory(s);
        EXPECT_EQ(display[0], r.display);
        // The last byte has an odd offset, so an erase leaves the low half of the word there,
        // 0xCD, where offset 0 gets 0xAB.
        EXPECT_EQ(display[0x3FFFF], r.display == 0xAB ? 0xCD : r.display);
        EXPECT_EQ(vdp1[kDraw], r.draw);
        EXPECT_EQ(vdp1[kDraw + 0x3FFFF], r.draw == 0xAB ? 0xCD : r.draw);
        EXPECT_EQ(Access::vdp1Job(s).running, r.listStarted);
        EXPECT_EQ(Access::eraseRequested(s), r.eraseAfter);
        EXPECT_FALSE(Access::framebufferChangeRequested(s));
        EXPECT_EQ(s.sourceVideoFrames, 1u);
    }
}

TEST(Vdp1FrameControl, ManualEraseThenManualChangeAtTheRasterBoundaries) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    s.pollVideo();
    s.write(kEwdr, 2, kEraseWord);
    s.write(kEwrr, 2, 0x80FF);
    fillFramebuffers(s);
    s.write(kFbcr, 2, 2);
    // One frame is 427 dots by 263 lines. The request made in mode 2 takes two boundaries to show:
    // the first makes it a pending erase, the second performs it just before the exchange.
    rig.toDots(427 * 263);
    s.pollVideo();
    EXPECT_EQ(Access::displayFramebuffer(s)[0], kDisplayFill) << "a request becomes an erase";
    EXPECT_EQ(Access::vdp1Memory(s)[kDraw], kDrawFill);

    s.write(kFbcr, 2, 3);
    rig.toDots(2 * 427 * 263);
    s.pollVideo();
    EXPECT_EQ(Access::displayFramebuffer(s)[0], kDrawFill);
    EXPECT_EQ(Access::vdp1Memory(s)[kDraw], 0xAB) << "the erased buffer is now drawn into";

    rig.toDots(3 * 427 * 263);
    s.pollVideo();
    EXPECT_EQ(Access::displayFramebuffer(s)[0], kDrawFill) << "no request, no change";
    EXPECT_EQ(s.sourceVideoFrames, 3u);
}

TEST(Vdp1FrameControl, EraseRectangles) {
    struct Case {
        std::uint16_t ewlr, ewrr;
        bool eightBit;
        std::uint32_t firstRow, lastRow, startByte, endByte; // empty when firstRow > lastRow
    };
    // X sits above bit 9 in units of 16 bytes and Y below it. In the first case X1 = 1 and X3 = 3
    // give bytes 16 to 47, rows 2 to 4 inclusive. In the third X3 = 127 would end at 2032 and is
    // cut to 1024. The last two are empty: one has Y3 above Y1, the other has X3 equal to X1.
    const Case cases[] = {
        {1 << 9 | 2, 3 << 9 | 4, false, 2, 4, 16, 48},
        {63 << 9, 64 << 9, false, 0, 0, 1008, 1024},    // X3 of 64 ends at the row's end
        {250, 127 << 9 | 300, true, 250, 255, 0, 1024}, // rows past 255 are never written
        {5, 64 << 9 | 4, false, 1, 0, 0, 0},
        {4 << 9, 4 << 9 | 10, false, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.ewlr << " " << c.ewrr);
        VideoRig rig;
        NativeSession& s = *rig.session;
        s.write(kTvmr, 2, c.eightBit ? 1 : 0);
        s.write(kEwdr, 2, kEraseWord);
        s.write(kEwlr, 2, c.ewlr);
        s.write(kEwrr, 2, c.ewrr);
        fillFramebuffers(s);
        Access::frameBoundary(s); // mode 0 erases the display buffer it turns into the draw one

        const std::vector<std::uint8_t>& vdp1 = Access::vdp1Memory(s);
        // Mismatches are counted and checked once, so a wrong rectangle gives one failure and not
        // up to 262,144.
        std::size_t wrong = 0;
        for (std::uint32_t row = 0; row < 256; ++row) {
            for (std::uint32_t x = 0; x < 1024; ++x) {
                const bool inside =
                    row >= c.firstRow && row <= c.lastRow && x >= c.startByte && x < c.endByte;
                const std::uint8_t expected = inside ? (x % 2 == 0 ? 0xAB : 0xCD) : kDisplayFill;
                wrong += vdp1[kDraw + row * 1024 + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(Vdp1FrameControl, RotatedAndReservedModesAreRefused) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    s.write(kTvmr, 2, 0x0002);
    // The TVMR write itself is accepted; the refusal comes when the mode is needed, at a boundary
    // or at a list start.
    EXPECT_EQ(errorOf([&] { Access::frameBoundary(s); }), "VDP1 rotated erase geometry pending");
    EXPECT_EQ(errorOf([&] { s.write(kPtmr, 2, 1); }),
              "VDP1 rotated/reserved framebuffer mode pending");
    s.write(kTvmr, 2, 0x0000);
    s.write(kFbcr, 2, 0x0004); // DIL without DIE
    EXPECT_EQ(errorOf([&] { s.write(kPtmr, 2, 1); }),
              "VDP1 rotated/reserved framebuffer mode pending");
    s.write(kFbcr, 2, 0x000C);
    s.write(kPtmr, 2, 1);
    EXPECT_TRUE(Access::vdp1Job(s).running);
}

TEST(Vdp1List, PacedByGuestTimeWithACapPerPoll) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    table(s, 0, 0x5000); // skipped, jumps to itself: the list never ends
    s.write(kPtmr, 2, 1);
    const auto processed = [&] { return Access::vdp1Job(s).state.commandsProcessed; };
    // Ends because the clock stands still: once the elapsed time is used up, a poll adds no table
    // and the count repeats.
    const auto pollUntilIdle = [&] {
        std::uint32_t before;
        do {
            before = processed();
            s.pollVideo();
        } while (processed() != before);
    };

    rig.clock.advance(1'000'000);
    s.pollVideo();
    EXPECT_EQ(processed(), 1789u);
    // The count is rounded down from the whole time since the start, at about 1,789,772 tables a
    // second. Rounding each step by itself would give 1,789 + 177,187 = 178,976 after 100 ms, one
    // short of the 178,977 expected below.
    rig.clock.advance(99'000'000);
    s.pollVideo();
    EXPECT_EQ(processed(), 1789u + 16384u) << "at most 16,384 tables a poll";
    s.pollVideo();
    EXPECT_EQ(processed(), 1789u + 2 * 16384u) << "the rest waits for the next";
    pollUntilIdle();
    EXPECT_EQ(processed(), 178'977u);

    rig.clock.advance(2'400'000'000);
    pollUntilIdle();
    EXPECT_EQ(processed(), 4'474'430u) << "2.5 s since the list started";
    EXPECT_EQ(s.drawLists, 0u);
}

// A whole-screen polygon walks 224 rows of 320 points, and each row counts one more: a poll's
// budget of 1,048,576 points ends with the 15th (14 of them walk 1,006,656).
TEST(Vdp1List, HugeTablesRunOverSeveralPollsWithinAPointBudget) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    s.pollVideo();
    constexpr std::uint32_t kTables = 40;
    // Each table is a polygon with corners (0,0), (319,0), (319,223) and (0,223), X in the high
    // half of each long word. Tables lie 0x20 bytes apart and run on in order to the END.
    for (std::uint32_t k = 0; k < kTables; ++k) {
        const std::uint32_t at = k * 0x20;
        table(s, at, 0x0004);
        s.write(kVram + at + 0x06, 2, 0x8421);
        s.write(kVram + at + 0x0C, 4, 0 << 16 | 0);
        s.write(kVram + at + 0x10, 4, 319 << 16 | 0);
        s.write(kVram + at + 0x14, 4, 319 << 16 | 223);
        s.write(kVram + at + 0x18, 4, 0 << 16 | 223);
    }
    table(s, kTables * 0x20, 0x8000);
    s.write(kFbcr, 2, 1);
    s.write(kPtmr, 2, 1);
    const auto processed = [&] { return Access::vdp1Job(s).state.commandsProcessed; };

    rig.clock.advance(10'000'000); // credit for 17,897 tables
    s.pollVideo();
    EXPECT_EQ(processed(), 15u);
    s.pollVideo();
    EXPECT_EQ(processed(), 30u) << "the credit carries over";
    EXPECT_EQ(s.drawLists, 0u);
    // The ten polygons left cost 719,040 points, within one budget, so the END is reached in the
    // same poll.
    s.pollVideo();
    EXPECT_EQ(processed(), kTables + 1) << "and the END";
    EXPECT_EQ(s.drawLists, 1u);
}

TEST(Vdp1List, TheEndRaisesDrawEndOnceAndShowsInEdsr) {
    VideoRig rig;
    NativeSession& s = *rig.session;
    rig.countDrawEnds();
    s.pollVideo();
    // A polygon, then END.
    table(s, 0x00, 0x0004);
    s.write(kVram + 0x06, 2, 0x1111);
    s.write(kVram + 0x0C, 4, 10 << 16 | 5);
    s.write(kVram + 0x10, 4, 20 << 16 | 5);
    s.write(kVram + 0x14, 4, 20 << 16 | 9);
    s.write(kVram + 0x18, 4, 10 << 16 | 9);
    table(s, 0x20, 0x8000);
    s.write(kFbcr, 2, 1); // no changes: EDSR shows the list alone
    s.write(kPtmr, 2, 1);
    EXPECT_EQ(s.read(kEdsr, 2), 0u);

    // 10 microseconds pay for 17 tables, more than the two here. The three advances in this test
    // add up to 30, short of the first H-blank at dot 320 of 427 in a line of some 62
    // microseconds, so draw end is the only source raised.
    rig.clock.advance(10'000);
    s.pollVideo();
    EXPECT_EQ(rig.takeDrawEnds(), 1u);
    EXPECT_EQ(rig.takeSources(), test::kDrawEndBit) << "and nothing else";
    EXPECT_EQ(s.drawLists, 1u);
    EXPECT_EQ(s.read(kEdsr, 2), 2u);
    // COPR and LOPR hold a table address divided by 8: the END at 0x20 reads as 4.
    EXPECT_EQ(s.read(kCopr, 2), 0x20u / 8);
    EXPECT_EQ(s.read(kLopr, 2), 0u);
    // Row 5 of 1024 bytes, then pixel 10 at two bytes each: the polygon's first corner.
    EXPECT_EQ(s.read(kDraw + kVram + 5 * 1024 + 20, 2), 0x1111u) << "drawn into the draw buffer";
    rig.clock.advance(10'000);
    s.pollVideo();
    EXPECT_EQ(rig.takeDrawEnds(), 0u) << "once";
    EXPECT_EQ(rig.takeSources(), 0u);

    // Mode 1 makes no exchange, so bit 1 for the current list stays set while bit 0 now reports
    // the frame before.
    Access::frameBoundary(s);
    EXPECT_EQ(s.read(kEdsr, 2), 3u) << "and in the next frame";
    s.write(kPtmr, 2, 1);
    EXPECT_EQ(s.read(kEdsr, 2), 1u) << "until the next list starts";
    EXPECT_EQ(s.read(kLopr, 2), 0x20u / 8);
    rig.clock.advance(10'000);
    s.pollVideo();
    EXPECT_EQ(rig.takeDrawEnds(), 1u);
    EXPECT_EQ(rig.takeSources(), test::kDrawEndBit);
    EXPECT_EQ(s.drawLists, 2u);
    s.write(kFbcr, 2, 0);
    Access::frameBoundary(s);
    EXPECT_EQ(s.read(kEdsr, 2), 1u) << "a change clears the current list's bit";
}

} // namespace
} // namespace velmora
