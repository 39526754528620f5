#pragma once

#include "app/summary_line.hpp"
#include "host/trace_state.hpp"
#include "session/native_session.hpp"
#include "video/frame_composer.hpp"
#include "video/native_frame.hpp"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <span>
#include <vector>

// What a clean game run writes after its threads have been joined: the final frame, the
// video-state and memory dumps, the smoke run's sound files, the frame gates and the JSON
// summary line.
namespace velmora {

inline constexpr std::chrono::milliseconds kFinalFrameTimeout{3000};
inline constexpr const char* kFinalFrameFile = "native-frame.bmp";

// The run's figures that neither the session nor the composer holds.
struct RunStatistics {
    bool smokeRun = false;
    bool gpuCapture = false; // "VELMORA_GPU_CAPTURE" present
    std::uint64_t gameStartNs = 0;
    double elapsedSeconds = 0;
    std::uint64_t coreNs = 0;
    double serviceGapMaxMs = 0;
    std::uint64_t presentedFrames = 0;
    std::uint64_t paintedFrames = 0;
    std::vector<double> paintIntervals;
    std::uint64_t gpuPresents = 0; // 0 without a Direct3D presenter at the end
    std::uint64_t gdiPaints = 0;
    std::uint64_t gdiAllocations = 0;
    // The audio output's counters; 0 without one.
    std::uint64_t audioUnderruns = 0;
    std::uint64_t audioSubmittedFrames = 0;
    std::uint64_t audioPeakQueuedFrames = 0;
    // The launcher input's statistics.
    std::uint64_t inputPackets = 0;
    std::uint64_t inputPacketAgeMaxMs = 0;
    std::uint64_t recoveredTaps = 0;
};

// Composes the session's current video state (guest time now, source frame 0) and waits up to
// `timeout` for it: no result raises "Final native frame composition timed out", a result with
// an error raises its text; otherwise the picture replaces `frame` and is saved as
// "native-frame.bmp".
void composeFinalFrame(NativeSession& session, NativeFrameComposer& composer, NativeFrame& frame,
                       std::chrono::milliseconds timeout = kFinalFrameTimeout);

// The summary line's values; the guest time is read now.
RunSummary summarizeRun(NativeSession& session, const NativeFrameComposer& composer,
                        const RunStatistics& statistics, double paintIntervalP95Ms);

// The whole sequence, in order: the final frame, the video-state dump, the work RAM, the VDP1
// memory with "VELMORA_GPU_CAPTURE", the paint percentile, in a smoke run the WAV file with
// the sound RAM and sound-chip registers, "native-frame-gates.txt", then the summary line on
// `out`. A failure of the final frame raises before anything else is written.
void finishRun(NativeSession& session, NativeFrameComposer& composer, const TraceState& trace,
               const RunStatistics& statistics, NativeFrame& frame,
               std::span<const std::int16_t> recorded, std::ostream& out = std::cout);

} // namespace velmora
