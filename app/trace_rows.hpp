#pragma once

#include "video/frame_composer.hpp"
#include "video/native_frame.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

// The CSV files of video frames and performance that the UI thread writes: names, headers and
// one row each. Numbers use the stream's default formatting.
namespace velmora {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr const char* kVideoFramesFile = "native-video-frames.csv";
inline constexpr const char* kVideoFramesHeader =
    "sequence,game_ns,video_mode,layers,black_fraction,main_pc\n";
inline constexpr const char* kPerformanceFramesFile = "native-performance-frames.csv";
inline constexpr const char* kPerformanceFramesHeader =
    "host_ns,sequence,game_ns,draw_lists,compose_ms,filter_ms,queue_ms,submit_ms,core_max_ms,"
    "motion_fraction,source_frame\n";
inline constexpr const char* kPerformancePaintsFile = "native-performance-paints.csv";
inline constexpr const char* kPerformancePaintsHeader = "host_ns,sequence,paint_ms,frame_age_ms\n";
inline constexpr const char* kDxgiFramesFile = "native-dxgi-frames.csv";
inline constexpr const char* kDxgiFramesHeader =
    "host_ns,sequence,source_frame,last_present,stats_valid,displayed_present,displayed_refresh,"
    "sync_refresh,sync_qpc\n";

// The share of black pixels (low 24 bits 0) among every 29th pixel; 1 for a picture without
// pixels.
double blackFraction(const NativeFrame& frame);

// The share of every 67th pixel that changed since the previous picture it was given; 0 when
// the two sample lists differ in length or are empty.
class MotionSampler {
public:
    double next(const NativeFrame& picture);

private:
    std::vector<std::uint32_t> previous_;
};

// One row per successful composition result taken; `frame` already holds its picture.
void writeVideoRow(std::ostream& out, const NativeFrameComposer::Result& result,
                   double blackFraction, std::uint32_t mainPc);

// One row per successful composition result, before its picture is shown.
void writePerformanceRow(std::ostream& out, SteadyTime now,
                         const NativeFrameComposer::Result& result, std::uint64_t drawLists,
                         double coreMaxMs, double motionFraction);

// One row per paint or present: `start` just before the paint (or after the presenter was
// ready), `end` after it; the frame age counts from when the visible picture was submitted,
// 0 while none has been shown.
void writePaintRow(std::ostream& out, SteadyTime start, SteadyTime end,
                   std::uint64_t visibleSequence, std::optional<SteadyTime> visibleSubmitted);

// The swap chain's view of one successful present. Without valid statistics their four fields
// are written as 0.
struct DxgiFrame {
    SteadyTime start;
    std::uint64_t visibleSequence = 0;
    std::uint64_t visibleSourceFrame = 0;
    std::uint32_t lastPresent = 0; // 0 when the query failed
    bool statsValid = false;
    std::uint32_t presentCount = 0;
    std::uint32_t presentRefreshCount = 0;
    std::uint32_t syncRefreshCount = 0;
    std::int64_t syncQpcTime = 0;
};
void writeDxgiRow(std::ostream& out, const DxgiFrame& frame);

} // namespace velmora
