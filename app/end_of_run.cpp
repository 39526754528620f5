/*
 * Closes a run by composing one last picture, writing the diagnostic files and printing the
 * summary. finishRun sets the order, and composeFinalFrame goes first because its errors must stop
 * the rest. summarizeRun merges three sources, the session, the composer and the collected
 * statistics, and converts nanoseconds and queue lengths to seconds and milliseconds on the way.
 */
#include "app/end_of_run.hpp"

#include "app/bitmap_file.hpp"
#include "app/memory_dumps.hpp"
#include "app/paint_percentile.hpp"
#include "app/trace_dumps.hpp"
#include "app/video_dump.hpp"
#include "app/wave_file.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kFinalFrameTimedOut = "Final native frame composition timed out";
constexpr double kAudioFramesPerSecond = 44'100;

double seconds(std::uint64_t ns) {
    return static_cast<double>(ns) / 1e9;
}

} // namespace

void composeFinalFrame(NativeSession& session, NativeFrameComposer& composer, NativeFrame& frame,
                       std::chrono::milliseconds timeout) {
    // The sequence number ties the wait to this submission, so an earlier frame's result is not
    // taken for the final one.
    const std::uint64_t sequence = composer.submit(session.videoView(), session.guestClock(), 0);
    std::optional<NativeFrameComposer::Result> result = composer.waitFor(sequence, timeout);
    if (!result) {
        throw std::runtime_error(kFinalFrameTimedOut);
    }
    if (!result->error.empty()) {
        throw std::runtime_error(result->error);
    }
    // Reached only on success: after a timeout or a composition error, the caller's frame still
    // holds its earlier picture.
    frame = std::move(result->frame);
    saveBitmap(frame, kFinalFrameFile);
}

RunSummary summarizeRun(NativeSession& session, const NativeFrameComposer& composer,
                        const RunStatistics& statistics, double paintIntervalP95Ms) {
    // Read once, so that the average's divisor and the reported frame count agree.
    const std::uint64_t composed = composer.composedFrames();
    RunSummary s;
    s.gpuPresents = statistics.gpuPresents;
    s.sourceVideoFrames = session.sourceVideoFrames;
    s.seconds = statistics.elapsedSeconds;
    s.drawLists = session.drawLists;
    s.mainPc = session.masterContext.pc;
    s.nonzeroAudioFrames = session.scsp.nonzeroFrames;
    s.mainInstructions = session.masterContext.retired;
    s.slaveInstructions = session.slaveContext.retired;
    s.soundInstructions = session.soundContext.retired;
    s.soundPc = session.soundContext.pc;
    s.zeroVectorAngleFixes = session.zeroVectorAngleFixes;
    // Both readings come from the guest clock, so this is emulated time and can differ from the
    // host's elapsed seconds.
    s.gameSeconds = seconds(session.guestClock() - statistics.gameStartNs);
    s.coreSeconds = seconds(statistics.coreNs);
    s.vdp1Seconds = seconds(session.hostCost[NativeSession::kVdp1DrawingCost]);
    s.dmaSeconds = seconds(session.hostCost[NativeSession::kScuDmaCost]);
    // Busy time of 50,000,000 ns over 20 frames gives 2.5 ms; with no frames the average is 0
    // instead of a division by zero.
    s.compositionMsAverage = composed == 0 ? 0.0
                                           : static_cast<double>(composer.busyNanoseconds()) /
                                                 static_cast<double>(composed) / 1e6;
    s.composedFrames = composed;
    s.presentedFrames = statistics.presentedFrames;
    s.audioUnderruns = statistics.audioUnderruns;
    s.audioSubmittedFrames = statistics.audioSubmittedFrames;
    // The peak is counted in stereo frames, not single samples: 4410 queued frames are 100 ms.
    s.audioPeakQueueMs =
        static_cast<double>(statistics.audioPeakQueuedFrames) * 1000 / kAudioFramesPerSecond;
    s.bufferedPresentations = statistics.gdiPaints;
    s.presentationAllocations = statistics.gdiAllocations;
    s.paintedFrames = statistics.paintedFrames;
    s.paintIntervalP95Ms = paintIntervalP95Ms;
    s.inputServiceGapMaxMs = statistics.serviceGapMaxMs;
    s.inputPacketAgeMaxMs = statistics.inputPacketAgeMaxMs;
    s.inputPackets = statistics.inputPackets;
    s.recoveredTaps = statistics.recoveredTaps;
    return s;
}

void finishRun(NativeSession& session, NativeFrameComposer& composer, const TraceState& trace,
               const RunStatistics& statistics, NativeFrame& frame,
               std::span<const std::int16_t> recorded, std::ostream& out) {
    composeFinalFrame(session, composer, frame);
    dumpVideo(session.videoView());
    dumpWorkRam(session);
    if (statistics.gpuCapture) {
        dumpVdp1Source(session);
    }
    const double p95 = paintIntervalP95(statistics.paintIntervals);
    if (statistics.smokeRun) {
        // The game thread records samples only in smoke runs, so other runs have nothing to save
        // here.
        saveWave(recorded);
        dumpSoundRam(session);
        dumpScspRegisters(session);
    }
    writeFrameGates(trace);
    // The flush pushes the line out at once, so a reader on a pipe need not wait for the stream to
    // close.
    out << summaryLine(summarizeRun(session, composer, statistics, p95)) << std::flush;
}

} // namespace velmora
