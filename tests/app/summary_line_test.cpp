/*
 * Pins the exact text of the run summary and the rule that picks the 95th-percentile paint
 * interval. The first test compares a whole line character by character, so a change to a key, its
 * order or the number format fails it; the second runs a table of interval lists of different
 * lengths.
 */
#include "app/paint_percentile.hpp"
#include "app/summary_line.hpp"

#include <gtest/gtest.h>
#include <numeric>

namespace velmora {
namespace {

TEST(SummaryLine, EveryValueInItsPlaceWithoutSpaces) {
    // No two fields share a value, so a number printed under another field's key changes the text.
    // The program counter comes out in decimal: 0x06004108 is 100679944.
    const RunSummary summary{.gpuPresents = 1,
                             .sourceVideoFrames = 2,
                             .seconds = 12.5,
                             .drawLists = 4,
                             .mainPc = 0x06004108,
                             .nonzeroAudioFrames = 6,
                             .mainInstructions = 7,
                             .slaveInstructions = 8,
                             .soundInstructions = 9,
                             .soundPc = 10,
                             .zeroVectorAngleFixes = 11,
                             .gameSeconds = 1.23456789e6,
                             .coreSeconds = 0.000123,
                             .vdp1Seconds = 14.0,
                             .dmaSeconds = 15.25,
                             .compositionMsAverage = 0.5,
                             .composedFrames = 0,
                             .presentedFrames = 17,
                             .audioUnderruns = 18,
                             .audioSubmittedFrames = 19,
                             .audioPeakQueueMs = 20.0,
                             .bufferedPresentations = 21,
                             .presentationAllocations = 22,
                             .paintedFrames = 23,
                             .paintIntervalP95Ms = 24.0,
                             .inputServiceGapMaxMs = 250.125,
                             .inputPacketAgeMaxMs = 26,
                             .inputPackets = 27,
                             .recoveredTaps = 28};
    // Floating-point values follow the default stream format of six significant digits:
    // 1.23456789e6 becomes 1.23457e+06, 14.0 loses its point, and 0.000123 is still written
    // without an exponent. The closing playable_validated has no value set above and is expected
    // as false.
    EXPECT_EQ(summaryLine(summary),
              "{\"gpu_presents\":1,\"source_video_frames\":2,\"seconds\":12.5,\"draw_lists\":4,"
              "\"main_pc\":100679944,\"nonzero_audio_frames\":6,\"main_instructions\":7,"
              "\"slave_instructions\":8,\"sound_instructions\":9,\"sound_pc\":10,"
              "\"zero_vector_angle_fixes\":11,\"game_seconds\":1.23457e+06,"
              "\"core_seconds\":0.000123,\"vdp1_seconds\":14,\"dma_seconds\":15.25,"
              "\"composition_ms_average\":0.5,\"composed_frames\":0,\"presented_frames\":17,"
              "\"audio_underruns\":18,\"audio_submitted_frames\":19,\"audio_peak_queue_ms\":20,"
              "\"buffered_presentations\":21,\"presentation_allocations\":22,"
              "\"painted_frames\":23,\"paint_interval_p95_ms\":24,"
              "\"input_service_gap_max_ms\":250.125,\"input_packet_age_max_ms\":26,"
              "\"input_packets\":27,\"recovered_taps\":28,\"playable_validated\":false}\n");
}

TEST(PaintPercentile, TheElementAtNinetyFivePercentOfTheSortedIntervals) {
    std::vector<double> hundred(100);
    // Filling through reverse iterators gives a descending list, so the function has to sort
    // before it picks.
    std::iota(hundred.rbegin(), hundred.rend(), 1.0); // 100 down to 1
    // The index is 95 percent of the count rounded down, capped at the last element: 3 intervals
    // give 2.85, so 2; 10 give 9.5, so 9; 100 give 95, which holds 96 because the values start at
    // 1. An empty list has no element to pick and yields 0.
    const std::pair<std::vector<double>, double> cases[] = {
        {{}, 0.0},
        {{7.5}, 7.5},
        {{3, 1, 2}, 3},                        // index min(2, 2)
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10}, // index min(9, 9)
        {hundred, 96},                         // index 95
    };
    for (const auto& [intervals, p95] : cases) {
        // The list's length labels a failure, since each case has a different one.
        EXPECT_EQ(paintIntervalP95(intervals), p95) << intervals.size();
    }
}

} // namespace
} // namespace velmora
