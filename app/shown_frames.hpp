#pragma once

#include "app/game_thread.hpp"
#include "app/trace_rows.hpp"
#include "video/frame_composer.hpp"
#include "video/native_frame.hpp"

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the UI thread shows and what it keeps of the composition results and of the presents and
// paints it makes. It all belongs to the UI thread.
namespace velmora {

struct ShownFrames {
    NativeFrame frame;             // the picture now shown; saved as "native-frame.bmp"
    NativeFrame presentationFrame; // its Scale2x form for GDI, width 0 when none
    std::uint64_t visibleSequence = 0;
    std::uint64_t visibleSourceFrame = 0;
    std::optional<SteadyTime> visibleSubmitted; // none until a picture has been shown
    std::uint64_t presentedFrames = 0;          // successful results taken
    bool lastResultValid = false;               // the newest result carried no error
    std::string lastCompositionError;           // printed once while it repeats
};

// The presents and paints, with the intervals between them for the summary's percentile.
struct PaintTimes {
    static constexpr std::size_t kMaxIntervals = 30'000;

    std::optional<SteadyTime> lastPaint;
    std::vector<double> intervals; // ms
    std::uint64_t paintedFrames = 0;

    // One present or paint at `at`.
    void count(SteadyTime at);
};

// The UI thread's CSV files; each one stays closed unless its variable was present at start-up.
struct FrameTraceFiles {
    std::ofstream videoFrames;
    std::ofstream performanceFrames;
    std::ofstream performancePaints;
    std::ofstream dxgiFrames;
    MotionSampler motion;
};

// One result taken from the composer: a good one becomes the shown picture (the replaced
// pictures go back to the composer) and gets its performance and video rows; an error keeps the
// last good picture, and its text goes to `errors` as "Composition: <text>" unless it repeats
// the previous result's. `now` is the performance row's time.
void takeFrameResult(ShownFrames& shown, NativeFrameComposer::Result result,
                     NativeFrameComposer& composer, FrameTraceFiles& files, GameResults& game,
                     SteadyTime now, double elapsedSeconds, std::ostream& errors);

} // namespace velmora
