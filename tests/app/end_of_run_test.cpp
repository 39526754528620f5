/*
 * Puts known values into the session's memories, calls finishRun and checks the files, the error
 * lines and the summary that it leaves. The composer delivers the final frame first; the memory
 * dumps, the recorded sound and the gate text follow, and the JSON line goes to the given stream.
 * A file that cannot be written costs one line on standard error, whereas a failed or late frame
 * raises an exception to the caller. Two tests replace the composer's renderer with a callback to
 * force those failures, and the last one calls summarizeRun directly to check its unit
 * conversions.
 */
#include "app/end_of_run.hpp"
#include "app/replay.hpp"
#include "tests/app/player_session.hpp"
#include "tests/app/unwritable_names.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/stream_capture.hpp"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <stdexcept>

// The end of a clean run on the player tests' session with a real frame composer.
namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::errorOf;
using test::readFile;
using test::readText;

class EndOfRun : public test::PlayerSessionTest {
protected:
    void SetUp() override {
        // A picture of one back-screen colour per row, written through the guest bus.
        session->write(0x05F80000, 2, 0x8000); // TVMD: display on, 320 x 224
        session->write(0x05F800AC, 2, 0x8000); // BKTAU: a colour per row from VRAM 0
        for (std::uint32_t row = 0; row < 224; ++row) {
            // 0x0421 has a one in each of the three 5-bit colour fields, so the rows start as a
            // grey ramp: row 1 is 0x0421 and row 31 is 0x7FFF.
            session->write(0x05E00000 + 2 * row, 2, row * 0x0421);
        }
        session->write(0x05A00010, 1, 0x77);   // sound RAM
        session->write(0x05C00004, 4, 0x1234); // VDP1 memory
        statistics.gameStartNs = 1'000'000;
        // The game started at 1 ms and the clock now stands at 3,001 ms, which gives the 3 game
        // seconds expected in the summaries.
        clock.advance(3'001'000'000);
    }

    // The names come back in the order of this list, whatever order the files were written in.
    std::vector<const char*> writtenFiles() const {
        std::vector<const char*> found;
        for (const char* name :
             {"native-frame.bmp", "native-display.bin", "native-vdp2-regs.bin",
              "native-workram.bin", "native-vdp1-source.bin", "native-audio.wav",
              "native-soundram.bin", "native-scsp.bin", "native-frame-gates.txt"}) {
            if (fs::exists(name)) {
                found.push_back(name);
            }
        }
        return found;
    }

    RunStatistics statistics;
    NativeFrame frame;
    std::ostringstream out;
};

TEST_F(EndOfRun, ASmokeRunWritesEveryFileAndTheSummaryLineLast) {
    installTrace({.gates = true});
    // Stores to this address are what the gate trace records; without one the gate file would be
    // empty.
    session->write(0x060FFC10, 4, 0x2);
    statistics.smokeRun = true;
    statistics.gpuCapture = true;
    const std::vector<std::int16_t> recorded(2 * 441, 5);
    NativeFrameComposer composer(0);
    finishRun(*session, composer, trace, statistics, frame, recorded, out);

    EXPECT_EQ(writtenFiles().size(), 9u);
    EXPECT_EQ(frame.width, 320u);
    EXPECT_EQ(fs::file_size("native-frame.bmp"), 286'774u);
    EXPECT_EQ(fs::file_size("native-workram.bin"), 1'048'576u);
    EXPECT_EQ(fs::file_size("native-vdp1-source.bin"), 524'288u);
    // 441 stereo frames of two 16-bit samples take 4 bytes each, after a 44-byte WAVE header.
    EXPECT_EQ(fs::file_size("native-audio.wav"), 44u + 4 * 441);
    EXPECT_EQ(fs::file_size("native-scsp.bin"), 4096u);
    EXPECT_EQ(readFile("native-soundram.bin").at(0x10), 0x77);
    // The 4-byte write of 0x1234 at offset 4 fills bytes 4 to 7 with 00 00 12 34.
    EXPECT_EQ(readFile("native-vdp1-source.bin").at(7), 0x34);
    // The master has not run yet, so the line carries its start address, 0x06004108, as the place
    // of the store.
    EXPECT_EQ(readText("native-frame-gates.txt"), "M 6004108 60ffc10 4 2\n");

    const std::string line = out.str();
    EXPECT_EQ(line.find("{\"gpu_presents\":0,"), 0u);
    EXPECT_NE(line.find(",\"game_seconds\":3,"), std::string::npos);
    EXPECT_NE(line.find(",\"composed_frames\":1,"), std::string::npos);
    // The first newline is also the last character, so the output is exactly one complete line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);

    // The dump composes again into the same picture.
    EXPECT_EQ(runReplay(frame), 0);
    EXPECT_EQ(readFile(kReplayedFrameFile), readFile("native-frame.bmp"));
}

TEST_F(EndOfRun, TheSoundChipIsDumpedAsAGuestReadSeesItNow) {
    // Timer A from 0x80 by 8 ticks a count: it reaches 255 after 1,016 ticks, about 23 ms, and
    // nothing has polled the chip since it was written.
    session->write(0x05B00418, 2, 0x0380);
    // 30 ms is longer than the 23 ms the timer needs, so a dump of the registers as they were last
    // written would still show 0x80 and no pending interrupt.
    clock.advance(30'000'000);
    statistics.smokeRun = true;
    NativeFrameComposer composer(0);
    finishRun(*session, composer, trace, statistics, frame, {}, out);

    const std::vector<std::uint8_t> registers = readFile("native-scsp.bin");
    ASSERT_EQ(registers.size(), 4096u);
    EXPECT_EQ(registers[0x418], 0x03);
    EXPECT_EQ(registers[0x419], 0xFF) << "the timer ran to its overflow";
    EXPECT_EQ(registers[0x421], 0x40) << "SCIPD: timer A pending";
    EXPECT_EQ(registers[0x42D], 0x40) << "MCIPD: timer A pending";
}

TEST_F(EndOfRun, AFileNotWrittenWholeCostsALineAndTheRunStillEndsWithItsSummary) {
    installTrace({.gates = true});
    session->write(0x060FFC10, 4, 0x2); // a gate line for the text file
    statistics.smokeRun = true;
    const char* unwritable[] = {"native-workram.bin", "native-audio.wav", "native-frame-gates.txt"};
    for (const test::Unwritable kind : test::unwritableKinds()) {
        SCOPED_TRACE(test::describe(kind));
        for (const char* name : unwritable) {
            test::makeUnwritable(name, kind);
        }
        // A stream for each kind keeps the earlier summaries out, so finding the text at position
        // 0 speaks for this run.
        std::ostringstream summary;
        NativeFrameComposer composer(0);
        const test::StreamCapture errors(std::cerr);
        finishRun(*session, composer, trace, statistics, frame, {}, summary);

        // The text is compared whole, which fixes both the order of the three files and that no
        // other file fails.
        EXPECT_EQ(errors.text(), "Cannot write native-workram.bin\n"
                                 "Cannot write native-audio.wav\n"
                                 "Cannot write native-frame-gates.txt\n");
        EXPECT_EQ(summary.str().find("{\"gpu_presents\":"), 0u);
        for (const char* name : unwritable) {
            EXPECT_TRUE(test::leftAlone(name, kind)) << name;
            // remove_all takes away a directory and its contents as well as a plain file, so the
            // next kind starts with the names free.
            fs::remove_all(name);
        }
        EXPECT_EQ(fs::file_size("native-soundram.bin"), 1'048'576u) << "the files after go on";
    }
}

TEST_F(EndOfRun, OutsideSmokeRunsTheSoundFilesStayAwayAndTheGatesAreWrittenEmpty) {
    NativeFrameComposer composer(0);
    finishRun(*session, composer, trace, statistics, frame, {}, out);
    EXPECT_EQ(writtenFiles(), (std::vector<const char*>{
                                  "native-frame.bmp", "native-display.bin", "native-vdp2-regs.bin",
                                  "native-workram.bin", "native-frame-gates.txt"}));
    EXPECT_EQ(readText("native-frame-gates.txt"), "");
}

TEST_F(EndOfRun, AFailedFinalFrameWritesNothingAndPrintsNoLine) {
    // This callback stands in for the renderer. Its exception has to come out of finishRun before
    // the first file is written, which is why composing must stay the first step.
    NativeFrameComposer composer(0, [](const NativeVideoView&, NativeFrame&) {
        throw std::runtime_error("VDP2 test layer pending");
    });
    EXPECT_EQ(errorOf([&] { finishRun(*session, composer, trace, statistics, frame, {}, out); }),
              "VDP2 test layer pending");
    EXPECT_TRUE(writtenFiles().empty());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(frame.width, 0u);
}

TEST_F(EndOfRun, AFinalFrameThatDoesNotArriveInTimeIsAnError) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // The callback holds its own copy of the shared future and blocks until the test releases it,
    // so the frame cannot arrive within the 20 ms.
    NativeFrameComposer composer(
        0, [released](const NativeVideoView&, NativeFrame&) { released.wait(); });
    EXPECT_EQ(errorOf([&] { composeFinalFrame(*session, composer, frame, 20ms); }),
              "Final native frame composition timed out");
    // The callback may still be waiting here. The promise is declared before the composer and so
    // is destroyed after it; it has to be fulfilled while the composer is still alive.
    release.set_value();
    EXPECT_FALSE(fs::exists("native-frame.bmp"));
}

TEST_F(EndOfRun, TheSummaryTakesTheSessionsCountersAndTheRunsStatistics) {
    session->masterContext.pc = test::kChipLoop;
    session->runCooperative(64);
    statistics.elapsedSeconds = 12.5;
    statistics.coreNs = 2'500'000'000;
    statistics.audioPeakQueuedFrames = 4410;
    statistics.serviceGapMaxMs = 31.5;
    NativeFrameComposer idle(0);
    RunSummary summary = summarizeRun(*session, idle, statistics, 16.5);
    EXPECT_EQ(summary.mainPc, session->masterContext.pc);
    EXPECT_EQ(summary.mainInstructions, 64u);
    EXPECT_EQ(summary.seconds, 12.5);
    EXPECT_EQ(summary.gameSeconds, 3.0);
    EXPECT_EQ(summary.coreSeconds, 2.5);
    // 4,410 queued frames at 44,100 frames a second are 100 ms.
    EXPECT_EQ(summary.audioPeakQueueMs, 100.0);
    EXPECT_EQ(summary.paintIntervalP95Ms, 16.5);
    EXPECT_EQ(summary.inputServiceGapMaxMs, 31.5);
    // With no composed frame the average has to be 0, not the result of a division by zero.
    EXPECT_EQ(summary.compositionMsAverage, 0.0) << "nothing composed";
    EXPECT_EQ(summary.composedFrames, 0u);
    EXPECT_EQ(summary.presentedFrames, 0u);
    EXPECT_EQ(summary.audioUnderruns, 0u) << "no audio output";

    composeFinalFrame(*session, idle, frame);
    summary = summarizeRun(*session, idle, statistics, 0);
    EXPECT_EQ(summary.composedFrames, 1u);
    EXPECT_GT(summary.compositionMsAverage, 0.0);
}

} // namespace
} // namespace velmora
