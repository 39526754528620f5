#include "tests/audio/audio_rig.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace velmora {
namespace {

using test::AudioRig;
using test::samples;

constexpr const char* kDropped = "Audio output: dropped 10 ms to keep latency under 500 ms\n";

TEST(AudioLatency, ABlockDueBeyond500MsIsDroppedAndReportedOncePerEpisode) {
    AudioRig rig;
    testing::internal::CaptureStderr();
    rig.feedBlocks(50);
    EXPECT_EQ(rig.audio->queuedFrames(), 22050u);
    rig.feedBlocks(1, 50);
    EXPECT_EQ(rig.audio->queuedFrames(), 22491u) << "22,050 queued still takes a block";

    rig.feedBlocks(1, 51);
    rig.audio->submit(samples(2 * Audio::kBlockSamples, 52));
    EXPECT_EQ(rig.audio->droppedFrames(), 3 * 441u);
    EXPECT_EQ(rig.audio->queuedFrames(), 22491u);
    EXPECT_EQ(rig.audio->submittedFrames(), 22491u);
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 22491u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kDropped);

    // The device catches up by one block: the next block is written, which ends the episode.
    testing::internal::CaptureStderr();
    rig.script.finish();
    rig.feedBlocks(1, 53);
    ASSERT_EQ(rig.script.written.size(), 52u);
    EXPECT_EQ(rig.script.written.back(), samples(Audio::kBlockSamples, 53));
    rig.feedBlocks(1, 54);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kDropped);
    EXPECT_EQ(rig.audio->droppedFrames(), 4 * 441u);
    EXPECT_EQ(rig.audio->underruns(), 0u);
    EXPECT_TRUE(rig.audio->playing());
}

// A device about 5 % slower than the chip: every 20th service finds no block finished.
TEST(AudioLatency, ADeviceThatFallsBehindKeepsPlayingWithBoundedLatency) {
    AudioRig rig;
    testing::internal::CaptureStderr();
    constexpr int kServices = 3000;
    rig.feedBlocks(8);
    for (int service = 0; service < kServices; ++service) {
        if (service % 20 != 0) {
            rig.script.finish();
        }
        rig.feedBlocks(1, static_cast<std::int16_t>(service));
        ASSERT_LE(rig.audio->queuedFrames(), 22491u) << "service " << service;
    }
    const std::string lines = testing::internal::GetCapturedStderr();

    EXPECT_EQ(rig.audio->submittedFrames() + rig.audio->droppedFrames(), (kServices + 8) * 441u);
    EXPECT_GT(rig.audio->droppedFrames(), 0u);
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 22491u);
    EXPECT_EQ(rig.audio->underruns(), 0u);
    EXPECT_TRUE(rig.audio->playing());
    std::istringstream stream(lines);
    int count = 0;
    for (std::string line; std::getline(stream, line); ++count) {
        EXPECT_EQ(line + "\n", kDropped);
    }
    EXPECT_GT(count, 0);
}

} // namespace
} // namespace velmora
