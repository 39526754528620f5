/*
 * Moves composition results into what the UI thread shows and counts its paints. A failed result
 * changes only the error state; a good one updates the visible identifiers, writes its rows, and
 * trades its buffers for the old ones, which return to the composer for reuse.
 */
#include "app/shown_frames.hpp"

#include "app/bitmap_file.hpp"
#include "app/snapshot_names.hpp"

#include <chrono>
#include <utility>

namespace velmora {

void PaintTimes::count(SteadyTime at) {
    // The first paint has no predecessor and adds no interval. Once the list is full, later
    // intervals are dropped while paintedFrames goes on counting.
    if (lastPaint && intervals.size() < kMaxIntervals) {
        intervals.push_back(std::chrono::duration<double, std::milli>(at - *lastPaint).count());
    }
    lastPaint = at;
    ++paintedFrames;
}

void takeFrameResult(ShownFrames& shown, NativeFrameComposer::Result result,
                     NativeFrameComposer& composer, FrameTraceFiles& files, GameResults& game,
                     SteadyTime now, double elapsedSeconds, std::ostream& errors) {
    const bool valid = result.error.empty();
    shown.lastResultValid = valid;
    if (!valid) {
        if (result.error != shown.lastCompositionError) {
            errors << "Composition: " << result.error << '\n';
        }
        shown.lastCompositionError = std::move(result.error);
        return;
    }
    shown.visibleSequence = result.sequence;
    shown.visibleSourceFrame = result.sourceFrame;
    shown.visibleSubmitted = result.submitted;
    if (files.performanceFrames.is_open()) {
        // Must come before the swap, while result.frame is still the new picture. The exchange
        // resets the maximum, so each row covers the time since the previous row.
        writePerformanceRow(files.performanceFrames, now, result, game.publishedDrawLists.load(),
                            game.coreMaxMs.exchange(0), files.motion.next(result.frame));
    }
    std::swap(shown.frame, result.frame);
    std::swap(shown.presentationFrame, result.presentationFrame);
    composer.recycleFrames(std::move(result.frame), std::move(result.presentationFrame));
    // An error that returns after a good picture is therefore printed again.
    shown.lastCompositionError.clear();
    ++shown.presentedFrames;
    if (files.videoFrames.is_open()) {
        // Reads shown.frame because result.frame has been moved away by now.
        const double black = blackFraction(shown.frame);
        writeVideoRow(files.videoFrames, result, black, game.publishedMainPc.load());
        if (nearBlackSnapshotDue(elapsedSeconds, black)) {
            saveBitmap(shown.frame, nearBlackSnapshotName(result.sequence));
        }
    }
}

} // namespace velmora
