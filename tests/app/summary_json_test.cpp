/*
 * Checks that the run summary can be read by other programs. The test fills three fields with
 * values that are awkward to print, leaves the others at their defaults, and compares the parsed
 * keys and values with what it expects. The raw text is checked before parsing, because the parser
 * drops whitespace.
 */
#include "app/summary_line.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The summary line through a real JSON parser that keeps the members' order.
namespace velmora {
namespace {

TEST(SummaryJson, TheLineIsOneObjectWithItsKeysInOrderEndingInPlayableValidatedFalse) {
    RunSummary summary;
    // The top bit is set, so printing this as a signed 32-bit number would give -2.
    summary.mainPc = 0xFFFFFFFE;
    // Has more digits than the line keeps: six significant digits leave 1.23457e-07, the value
    // expected at the end.
    summary.gameSeconds = 1.23456789e-7;
    // 2 to the power 40 does not fit in 32 bits, so a narrowed counter would show.
    summary.mainInstructions = 1ull << 40;
    const std::string line = summaryLine(summary);
    // Stops the test here if the newline is missing; the line carries its own ending.
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find(' '), std::string::npos);

    const auto json = nlohmann::ordered_json::parse(line);
    // The lookups by key below throw on anything but an object, so the test must not go on without
    // one.
    ASSERT_TRUE(json.is_object());
    std::vector<std::string> keys;
    for (const auto& member : json.items()) {
        keys.push_back(member.key());
    }
    // The order counts: ordered_json keeps the members as written, where the plain json type would
    // sort them by name and hide a swap. A new summary field has to be added here at its place in
    // the line.
    const std::vector<std::string> expected = {"gpu_presents",
                                               "source_video_frames",
                                               "seconds",
                                               "draw_lists",
                                               "main_pc",
                                               "nonzero_audio_frames",
                                               "main_instructions",
                                               "slave_instructions",
                                               "sound_instructions",
                                               "sound_pc",
                                               "zero_vector_angle_fixes",
                                               "game_seconds",
                                               "core_seconds",
                                               "vdp1_seconds",
                                               "dma_seconds",
                                               "composition_ms_average",
                                               "composed_frames",
                                               "presented_frames",
                                               "audio_underruns",
                                               "audio_submitted_frames",
                                               "audio_peak_queue_ms",
                                               "buffered_presentations",
                                               "presentation_allocations",
                                               "painted_frames",
                                               "paint_interval_p95_ms",
                                               "input_service_gap_max_ms",
                                               "input_packet_age_max_ms",
                                               "input_packets",
                                               "recovered_taps",
                                               "playable_validated"};
    EXPECT_EQ(keys, expected);
    // A bare false is wanted, not the word in quotes.
    EXPECT_TRUE(json["playable_validated"].is_boolean());
    EXPECT_EQ(json["playable_validated"], false);
    EXPECT_EQ(json["main_pc"], 0xFFFFFFFEu);
    EXPECT_EQ(json["main_instructions"], 1ull << 40);
    EXPECT_DOUBLE_EQ(json["game_seconds"].get<double>(), 1.23457e-07);
}

} // namespace
} // namespace velmora
