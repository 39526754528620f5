/*
 * Places the guest clock at chosen dots of the raster, polls the session and compares the blanking
 * events, interrupt sources and published views with what that position calls for. A poll raises
 * whatever became due since the previous one, so the first poll, or the first after a timing
 * restart, serves as a reference and raises no blanking events. Restarts come from a changed TVMD,
 * whether written by the CPU or by DMA, and from the system-clock select; the raster's generation
 * counts them. Counter reads need no poll, as they follow the guest clock directly.
 */
#include "tests/session/video_rig.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::BlankingLog;
using test::VideoRig;

// Holds plain values, so it can be checked after the callback has returned. The sizes stand in the
// order display, draw, VDP2 VRAM, colour RAM, VDP1 registers, VDP2 registers.
struct Publication {
    std::uint64_t gameNs;
    std::uint64_t sourceFrame;
    std::size_t sizes[6];
    std::uint8_t displayFirstByte;
};

// Records every publication, with what the views showed during the call.
struct Recorder {
    std::vector<Publication> calls;
    // The callback keeps a pointer to this recorder, which must therefore stay alive and in place
    // for as long as the session may publish. Attaching again replaces the callback.
    void attach(NativeSession& session) {
        session.videoCallback = [this](const NativeVideoView& view, std::uint64_t gameNs,
                                       std::uint64_t sourceFrame) {
            calls.push_back(
                {gameNs,
                 sourceFrame,
                 {view.displayFramebuffer.size(), view.drawFramebuffer.size(), view.vdp2Vram.size(),
                  view.colorRam.size(), view.vdp1Registers.size(), view.vdp2Registers.size()},
                 view.displayFramebuffer[0]});
        };
    }
};

// `frames` whole frames from line 0, then the H-blanks of `lines` more lines: each frame's
// H-blanks, then its V-blank-IN, then V-blank-OUT before the next frame's first H-blank.
BlankingLog framesFromLineZero(std::uint32_t visibleHeight, std::uint32_t frames,
                               std::uint32_t lines = 0) {
    BlankingLog log;
    log.hblanks = frames * visibleHeight + lines;
    log.sources = (log.hblanks ? test::kHblankInBit : 0) |
                  (frames ? test::kVblankInBit | test::kVblankOutBit : 0);
    for (std::uint32_t frame = 1; frame <= frames; ++frame) {
        log.vblankIns.push_back(frame * visibleHeight);
        log.vblankOuts.emplace_back(frame * visibleHeight, frame);
    }
    return log;
}

TEST(VideoPolling, FirstPollOnlyResynchronises) {
    VideoRig rig;
    rig.recordBlanking();
    Recorder recorder;
    recorder.attach(*rig.session);
    // Three whole frames lie behind this first poll. The sample reports them, but they raise no
    // event, publish nothing and leave sourceVideoFrames at 0.
    rig.toDots(3 * 427 * 263 + 10);
    const RasterSample first = rig.session->pollVideo();
    EXPECT_EQ(first.frames, 3u);
    EXPECT_EQ(rig.takeBlanking(), BlankingLog{});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(rig.session->sourceVideoFrames, 0u);

    rig.toDots(3 * 427 * 263 + 319);
    rig.session->pollVideo();
    EXPECT_EQ(rig.takeBlanking(), BlankingLog{}) << "within one line, before its H-blank";
    rig.toDots(3 * 427 * 263 + 320);
    rig.session->pollVideo();
    EXPECT_EQ(rig.takeBlanking(), framesFromLineZero(224, 0, 1))
        << "H-blank starts at the visible width";
}

TEST(VideoPolling, EachFrameRaisesItsHblanksThenVblankInThenVblankOut) {
    struct Case {
        std::uint16_t tvmd;
        std::uint32_t visibleHeight;
        std::uint64_t dotsPerFrame;
    };
    const Case cases[] = {
        {0x0000, 224, 427 * 263}, // display off: the events still run
        {0x8010, 240, 427 * 263}, {0x8003, 224, 910 * 263}, {0x80D0, 480, 427 * 526},
        {0x8090, 240, 427 * 263}, // single-density interlace times as non-interlaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tvmd);
        VideoRig rig;
        rig.recordBlanking();
        Recorder recorder;
        recorder.attach(*rig.session);
        // The poll straight after this write absorbs the restart, so that exactly one frame of the
        // new timing lies before the next poll.
        rig.session->write(0x05F80000, 2, c.tvmd);
        rig.session->pollVideo();
        EXPECT_EQ(rig.takeBlanking(), BlankingLog{}) << "the mode change resynchronises";

        rig.toDots(c.dotsPerFrame);
        const RasterSample sample = rig.session->pollVideo();
        EXPECT_EQ(sample.visibleHeight, c.visibleHeight);
        EXPECT_EQ(rig.takeBlanking(), framesFromLineZero(c.visibleHeight, 1));
        EXPECT_EQ(rig.session->sourceVideoFrames, 1u);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].sourceFrame, 1u);
        // The clock stands still during the poll, so the published time can be compared for
        // equality.
        EXPECT_EQ(recorder.calls[0].gameNs, Access::guestTime(*rig.session));
    }
}

// A scheduler pass polls at its own guest time and leaves out the raster walk until an event
// can be due: passes a few microseconds apart raise each event at the same step as full polls.
TEST(VideoPolling, PassPollsRaiseWhatFullPollsRaiseWhenTheyRaiseIt) {
    VideoRig passes;
    VideoRig polls;
    // Both rigs take their reference poll at the same clock value and then advance in step, so any
    // difference comes from the kind of poll alone.
    for (VideoRig* rig : {&passes, &polls}) {
        rig->recordBlanking();
        rig->session->pollVideo();
    }
    constexpr std::uint64_t kStepNs = 3'100;      // a twentieth of a line
    constexpr std::uint64_t kSpanNs = 17'000'000; // a frame and a few lines
    for (std::uint64_t ns = 0; ns < kSpanNs; ns += kStepNs) {
        passes.clock.advance(kStepNs);
        polls.clock.advance(kStepNs);
        passes.session->pollVideo(Access::guestTime(*passes.session));
        polls.session->pollVideo();
        // A step is far shorter than a line, so an event raised one pass late shows up in the very
        // step where it happens. The blanking logs compared at the end add counts and order, which
        // the source bits can't show.
        ASSERT_EQ(passes.takeSources(), polls.takeSources()) << ns;
    }
    EXPECT_EQ(passes.session->sourceVideoFrames, 1u);
    EXPECT_EQ(passes.takeBlanking(), polls.takeBlanking());
}

TEST(VideoPolling, APollAcrossSeveralFramesPublishesOnceAfterTheLast) {
    VideoRig rig;
    rig.recordBlanking();
    Recorder recorder;
    recorder.attach(*rig.session);
    rig.session->pollVideo();
    // Mode 0 exchanges at every boundary: after three the marker is in the display framebuffer.
    Access::vdp1Memory(*rig.session)[0x80000] = 0x5A;
    // Three frames, two full lines and 320 dots: just far enough for the H-blank of the third
    // line.
    rig.toDots(3 * 427 * 263 + 427 * 2 + 320);
    rig.session->pollVideo();

    EXPECT_EQ(rig.takeBlanking(), framesFromLineZero(224, 3, 3)) << "lines 0 to 2 of the fourth";

    ASSERT_EQ(recorder.calls.size(), 1u);
    const Publication& p = recorder.calls[0];
    EXPECT_EQ(p.sourceFrame, 3u);
    EXPECT_EQ(p.gameNs, Access::guestTime(*rig.session));
    const std::size_t sizes[6] = {0x40000, 0x40000, 0x80000, 0x1000, 32, 512};
    EXPECT_TRUE(std::equal(sizes, sizes + 6, p.sizes));
    EXPECT_EQ(p.displayFirstByte, 0x5A) << "the state after the last boundary";

    rig.toDots(4 * 427 * 263 - 1);
    rig.session->pollVideo();
    EXPECT_EQ(recorder.calls.size(), 1u) << "no boundary, no publication";
}

TEST(VideoPolling, ModeAndClockSelectChangesOnlyResynchronise) {
    VideoRig rig;
    rig.recordBlanking();
    Recorder recorder;
    recorder.attach(*rig.session);
    rig.session->pollVideo();
    const std::uint64_t generation = rig.raster().generation();

    rig.toDots(427 * 263 / 2);
    // TVMD already holds 0, so the write must not restart the frame that is half over.
    rig.session->write(0x05F80000, 2, 0x0000);
    EXPECT_EQ(rig.raster().generation(), generation) << "the same mode runs on";
    rig.session->write(0x05F80000, 2, 0x8000);
    // More than a frame after the restart made by the write above, yet this poll only takes the
    // new reference and nothing is raised or published.
    rig.toDots(427 * 263 + 5);
    rig.session->pollVideo();
    EXPECT_EQ(rig.takeBlanking(), BlankingLog{});
    EXPECT_TRUE(recorder.calls.empty());

    const bool select = rig.raster().clock28();
    // Writes the opposite of the current select, so that it is a change whichever way the rig
    // starts.
    rig.session->write(0x06000324, 4, select ? 0 : 1); // the system-clock select
    rig.toDots(2 * 427 * 263);
    rig.session->pollVideo();
    EXPECT_EQ(rig.raster().generation(), generation + 2);
    EXPECT_NE(rig.raster().clock28(), select);
    EXPECT_EQ(rig.takeBlanking(), BlankingLog{});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(rig.session->sourceVideoFrames, 0u);

    // Counted from the restart that the last poll picked up, hence a smaller number than the one
    // before it.
    rig.toDots(427 * 263);
    rig.session->pollVideo();
    EXPECT_EQ(rig.takeBlanking(), framesFromLineZero(224, 1)) << "then the timing runs on";
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST(VideoPolling, VblankInRunsItsDmaAndAwaitsTheInterruptEntryWhenUnmasked) {
    constexpr std::uint32_t kSource = 0x06020000; // high work RAM
    constexpr std::uint32_t kTarget = 0x05E10000; // VDP2 VRAM
    constexpr std::uint32_t kBytes = 0x100;
    VideoRig rig;
    NativeSession& s = *rig.session;
    for (std::uint32_t i = 0; i < kBytes; i += 4) {
        // Each long word holds its own offset, so a word that is missing, repeated or misplaced
        // shows up in the count below.
        rig.write32(kSource + i, 0xA5000000 | i);
    }
    rig.program(0, kSource, kTarget, kBytes, test::kDxSourceAddsStepTwo, test::kFactorVblankIn);
    // A set bit masks its source, so V-blank-IN is the one source left unmasked.
    rig.write32(test::kScuIms, ~test::kVblankInBit);
    s.pollVideo();

    rig.toDots(224 * 427 - 1);
    s.pollVideo();
    EXPECT_EQ(rig.read32(kTarget), 0u) << "nothing moves before V-blank-IN";
    EXPECT_EQ(Access::postedInterrupts(s), 0u);

    rig.toDots(224 * 427);
    s.pollVideo();
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < kBytes; i += 4) {
        wrong += rig.read32(kTarget + i) != (0xA5000000 | i);
    }
    EXPECT_EQ(wrong, 0u) << "moved within the poll";
    // The unmasked source has left IST and is posted, while the masked H-blank and DMA end stay
    // behind in IST.
    EXPECT_EQ(Access::postedInterrupts(s), test::kVblankInBit) << "pending for the interrupt entry";
    EXPECT_EQ(rig.read32(test::kScuIst), test::kHblankInBit | test::kLevel0DmaEndBit)
        << "the masked sources wait in IST";
}

// The VDP2 registers are no plain memory: a transfer into them goes unit by unit through the
// register writes, so that a TVMD word restarts the timing at the time of the transfer.
TEST(VideoPolling, ADmaIntoTheVdp2RegistersWritesEachRegister) {
    constexpr std::uint32_t kSource = 0x06020000;
    constexpr std::uint32_t kImmediate = 7;
    constexpr std::uint32_t kGo = 0x101;
    VideoRig rig;
    NativeSession& s = *rig.session;
    s.pollVideo();
    const std::uint64_t generation = rig.raster().generation();
    rig.write32(kSource, 0x80000200); // TVMD 0x8000, EXTEN 0x0200
    // Moves the clock off the old origin, so that the origin check below can tell a restart at the
    // transfer from no restart.
    rig.clock.advance(123'456);
    rig.program(0, kSource, 0x05F80000, 4, test::kDxSourceAddsStepTwo, kImmediate);
    // Starts the transfer at once; no poll follows, so the checks see what this write alone did.
    // One long word makes two register writes, of which only the TVMD one moves the generation.
    rig.write32(test::scuChannel(0, test::kDxEn), kGo);

    EXPECT_EQ(s.read(0x05F80000, 4), 0x80000200u);
    EXPECT_EQ(rig.raster().tvmd(), 0x8000u);
    EXPECT_EQ(rig.raster().generation(), generation + 1);
    EXPECT_EQ(rig.raster().origin(), Access::guestTime(s)) << "restarted by the transfer";
    EXPECT_EQ(rig.read32(test::kScuIst) & test::kLevel0DmaEndBit, test::kLevel0DmaEndBit);
}

// The end of a list starts the DMA waiting for it, here one that writes TVMD; the restart it
// makes is later than the poll's first reading of the clock, which moves on at every reading.
TEST(VideoPolling, AListEndWhoseTransferRestartsTheTimingSamplesAfterTheRestart) {
    constexpr std::uint32_t kSource = 0x06020000;
    // Runs once for each form of pollVideo, as both must take their raster sample after the list
    // has run.
    for (const bool pass : {false, true}) {
        VideoRig rig;
        NativeSession& s = *rig.session;
        s.pollVideo();
        rig.write32(kSource, 0x80000000); // TVMD 0x8000
        rig.program(0, kSource, 0x05F80000, 2, test::kDxSourceAddsStepTwo, test::kFactorDrawEnd);
        s.write(0x05C00000, 2, 0x8000); // an END table
        s.write(0x05D00004, 2, 0x0001); // PTMR 1: the list starts now
        const std::uint64_t generation = rig.raster().generation();
        // At the list's pace 1,000 ns pay for one table, which is the END.
        rig.clock.advance(1'000); // time for a table
        // From here each reading is 1,000 ns later than the last, so the restart's origin lies
        // after the time the poll began with. A sample at that earlier time would fall before the
        // origin.
        rig.clock.moveAtEveryReading(1'000);
        if (pass) {
            s.pollVideo(Access::guestTime(s));
        } else {
            s.pollVideo();
        }
        rig.clock.moveAtEveryReading(0);
        EXPECT_EQ(rig.raster().tvmd(), 0x8000u) << pass;
        EXPECT_EQ(rig.raster().generation(), generation + 1) << pass;
        EXPECT_EQ(rig.takeSources(), test::kDrawEndBit) << "the restart raised nothing";

        // One full line after the restart passes dot 320 once, so a single H-blank is due.
        rig.toDots(427);
        s.pollVideo();
        EXPECT_EQ(rig.takeSources(), test::kHblankInBit) << "the new timing runs on";
    }
}

TEST(VideoCounters, ExtenReadLatchesTheCountersAndFlagsTvstatOnce) {
    VideoRig rig;
    rig.session->write(0x05F80000, 2, 0x8000);
    rig.toDots(10 * 427 + 100); // line 10, dot 100
    EXPECT_EQ(rig.session->read(0x05F80002, 2), 0u) << "EXTEN reads its stored word";
    rig.toDots(10 * 427 + 400);
    EXPECT_EQ(rig.session->read(0x05F80008, 2), 200u) << "HCNT counts half dots";
    EXPECT_EQ(rig.session->read(0x05F8000A, 2), 10u);
    EXPECT_EQ(rig.session->read(0x05F80004, 2), 0x0206u) << "latch flag, H-blank, odd frame 0";
    EXPECT_EQ(rig.session->read(0x05F80004, 2), 0x0006u);

    rig.session->write(0x05F80002, 2, 0x0200);
    rig.toDots(230 * 427);
    EXPECT_EQ(rig.session->read(0x05F80002, 2), 0x0200u);
    EXPECT_EQ(rig.session->read(0x05F80004, 2), 0x000Au) << "no latch; V-blank";
    EXPECT_EQ(rig.session->read(0x05F80008, 4), 200u << 16 | 10u) << "still the old latch";

    rig.session->write(0x05F80002, 2, 0x0000);
    rig.toDots(427 * 263 + 240 * 427);
    EXPECT_EQ(rig.session->read(0x05F80002, 2), 0u);
    // The skip of 249 is 512 less 263 lines, so the last line, 262, would read 511.
    EXPECT_EQ(rig.session->read(0x05F8000A, 2), 240u + 249u) << "VCNT skips after line 236";
    EXPECT_EQ(rig.session->read(0x05F80004, 2) & 0x020Au, 0x0208u) << "frame 1 is even";
}

TEST(VideoCounters, EveryByteReadIsAFullRegisterRead) {
    VideoRig rig;
    rig.session->write(0x05F80000, 2, 0x8000);
    rig.toDots(5 * 427 + 300);
    EXPECT_EQ(rig.session->readByte(0x05F80003), 0u) << "EXTEN low byte latches";
    EXPECT_EQ(rig.session->readByte(0x05F80004), 0x02u) << "TVSTAT bit 9 in its high byte";
    EXPECT_EQ(rig.session->readByte(0x05F80004), 0x00u) << "and cleared by that read";
    EXPECT_EQ(rig.session->readByte(0x05F80008), 0x02u);
    // HCNT is 600, or 0x258, at dot 300: 0x02 in the high byte, 0x58 in the low one. The address
    // is the same register in the SH-2's cache-through area.
    EXPECT_EQ(rig.session->readByte(0x25F80009), 600u & 0xFF);
    EXPECT_EQ(rig.session->readByte(0x05F8000B), 5u);
    // Reading the high byte latches as well and raises the flag again. The read of TVSTAT's low
    // byte then clears it, although the flag itself lies in the high byte.
    rig.session->readByte(0x05F80002);
    EXPECT_EQ(rig.session->readByte(0x05F80005), 0x02u) << "the low byte clears the flag too";
    EXPECT_EQ(rig.session->read(0x05F80004, 2), 0x0002u);
}

TEST(VideoRegisters, WritesOfTheVdp2Window) {
    VideoRig rig;
    rig.session->write(0x05F80004, 4, 0xFFFF1234); // TVSTAT ignored, VRSIZE stored
    rig.session->write(0x05F80008, 4, 0xFFFFFFFF); // HCNT, VCNT ignored
    rig.session->write(0x05F8000E, 2, 0xBEEF);
    rig.session->write(0x05F801FE, 2, 0xCAFE);
    EXPECT_EQ(rig.session->read(0x05F80006, 2), 0x1234u);
    EXPECT_EQ(rig.session->read(0x05F80008, 4), 0u);
    EXPECT_EQ(rig.session->read(0x05F8000E, 2), 0xBEEFu);
    EXPECT_EQ(rig.session->read(0x05F801FE, 2), 0xCAFEu);

    // TVMD byte writes join the stored other byte; the raster clock hears every one.
    rig.session->writeByte(0x05F80000, 0x80);
    EXPECT_EQ(rig.raster().tvmd(), 0x8000u);
    rig.session->writeByte(0x25F80001, 0x10);
    EXPECT_EQ(rig.raster().tvmd(), 0x8010u);
    EXPECT_EQ(rig.session->read(0x05F80000, 2), 0x8010u);

    const std::uint64_t generation = rig.raster().generation();
    struct Refused {
        std::uint32_t address, width, value;
        const char* message;
    };
    // The second case is a byte write: 0x14 joins the stored high byte 0x80 to make 0x8014, or
    // 32788, so the refusal judges the whole word.
    const Refused refused[] = {
        {0x05F80000, 2, 0x8004, "Exclusive-monitor video timing pending: TVMD=32772"},
        {0x05F80001, 1, 0x14, "Exclusive-monitor video timing pending: TVMD=32788"},
    };
    for (const Refused& r : refused) {
        try {
            rig.session->write(r.address, r.width, r.value);
            // Reached only if the write did not throw; ADD_FAILURE records the failure and the
            // loop goes on.
            ADD_FAILURE() << "accepted " << r.value;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), r.message);
        }
    }
    EXPECT_EQ(rig.session->read(0x05F80000, 2), 0x8010u) << "a refused mode is not stored";
    EXPECT_EQ(rig.raster().generation(), generation);
}

TEST(VideoComposition, ComposesTheCurrentStateOutsideGuestTime) {
    // A host clock that moves on every reading, so that composition takes time.
    auto ticks = std::make_shared<std::uint64_t>(0);
    NativeSession session(test::kEprom, test::kBios, test::kCartridge, test::kResident,
                          [ticks] { return *ticks += 1000; });
    const NativeFrame frame = session.composeFrame();
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(frame.height, 224u);
    EXPECT_GT(session.hostCost[0], 0u);
    // The host time spent composing is kept out of guest time, so the amount left out must equal
    // the measured cost exactly.
    EXPECT_EQ(Access::excludedHostTime(session), session.hostCost[0]) << "guest time stood still";
}

} // namespace
} // namespace velmora
