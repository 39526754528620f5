/*
 * Checks how the audio stream keeps its delay bounded when the device plays more slowly than sound
 * arrives. Blocks of 441 frames, 10 ms each, are submitted to a scripted device that finishes them
 * on command. Once the queue has passed 500 ms, new blocks are dropped until it is back at 80 ms,
 * and each such episode is reported on standard error when it ends. The longer runs check that
 * submitted and dropped frames add up to what was fed.
 */
#include "tests/audio/audio_rig.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace velmora {
namespace {

using test::AudioRig;
using test::samples;

constexpr std::uint64_t kBlockFrames = Audio::kBlockFrames;
constexpr std::uint64_t kLatencyAfterDropping = Audio::kStartFrames + kBlockFrames; // 90 ms

std::string droppedLine(std::uint64_t ms) {
    return "Audio output: dropped " + std::to_string(ms) + " ms after the queue passed 500 ms\n";
}

TEST(AudioLatency, PastTheLimitBlocksAreDroppedUntilTheQueueIsBackAt80Ms) {
    AudioRig rig;
    testing::internal::CaptureStderr();
    // 50 * 441 = 22,050 frames is exactly 500 ms. The limit is tested before a block is added, so
    // the queue can reach 51 blocks, or 22,491 frames, but no more.
    rig.feedBlocks(50);
    EXPECT_EQ(rig.audio->queuedFrames(), 22050u);
    rig.feedBlocks(1, 50);
    EXPECT_EQ(rig.audio->queuedFrames(), 22491u) << "22,050 queued still takes a block";

    // Blocks 51, 52 and 53 are dropped while the queue goes from 51 blocks to 50 and then to 9.
    // Dropping ends at eight blocks and not at the limit, so three blocks, 30 ms, are lost.
    rig.feedBlocks(1, 51);
    rig.script.finish();
    rig.feedBlocks(1, 52);
    EXPECT_EQ(rig.script.written.size(), 51u) << "back under the limit, still dropping";
    rig.script.finish(41);
    rig.feedBlocks(1, 53);
    EXPECT_EQ(rig.audio->queuedFrames(), 9 * kBlockFrames);
    EXPECT_EQ(rig.script.written.size(), 51u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the amount is not known yet";

    // The device plays down to eight blocks: the episode ends without a block due.
    testing::internal::CaptureStderr();
    rig.script.finish();
    // Even an empty submission takes back finished blocks and can so close the episode.
    rig.audio->submit({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), droppedLine(30));
    rig.feedBlocks(1, 54);
    ASSERT_EQ(rig.script.written.size(), 52u);
    EXPECT_EQ(rig.script.written.back(), samples(Audio::kBlockSamples, 54));
    EXPECT_EQ(rig.audio->queuedFrames(), kLatencyAfterDropping);
    EXPECT_EQ(rig.audio->droppedFrames(), 3 * kBlockFrames);
    EXPECT_EQ(rig.audio->submittedFrames(), 52 * kBlockFrames);
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 22491u);
    EXPECT_EQ(rig.audio->underruns(), 0u);
    EXPECT_TRUE(rig.audio->playing());
}

TEST(AudioLatency, AnEpisodeEndsAtAnUnderrunOrAtShutdown) {
    {
        AudioRig rig;
        // 51 blocks are queued and the 52nd is dropped, hence the 10 ms in the report.
        rig.feedBlocks(52);
        testing::internal::CaptureStderr();
        rig.script.finishAll();
        // The queue is found empty before the new blocks are added, so the underrun ends the
        // episode first. All eight blocks are then accepted, 51 + 8 = 59, and that is enough to
        // start playback again.
        rig.audio->submit(samples(8 * Audio::kBlockSamples, 1));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), droppedLine(10));
        EXPECT_EQ(rig.audio->underruns(), 1u);
        EXPECT_EQ(rig.script.written.size(), 59u) << "the stall's blocks refill the queue";
        EXPECT_TRUE(rig.audio->playing());
    }
    {
        AudioRig rig;
        rig.feedBlocks(53);
        testing::internal::CaptureStderr();
        // Destroying the stream reports the two blocks of the episode still open.
        rig.audio.reset();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), droppedLine(20));
    }
}

// The device plays by a clock of its own that moves 5 ms between two services, as the null sink
// does under Wine: at half speed for its first second of playing, then in real time. The chip
// delivers each service the frames due by the service's time.
TEST(AudioLatency, ASlowStartCostsOneEpisodeAndTheLatencyComesBackTo80Ms) {
    AudioRig rig;
    testing::internal::CaptureStderr();
    constexpr std::uint64_t kServiceMs = 5;
    constexpr std::uint64_t kRunMs = 10'000;
    std::uint64_t fed = 0;
    std::uint64_t playingMs = 0;
    std::uint64_t played = 0; // frames the device has played or, idle, could have
    std::uint64_t worstLateLatency = 0;
    for (std::uint64_t ms = kServiceMs; ms <= kRunMs; ms += kServiceMs) {
        if (rig.audio->playing()) {
            playingMs += kServiceMs;
            // Worked out from the total playing time on each pass, so rounding does not build up.
            // The second branch continues from the 22,050 frames of the slow first second.
            const std::uint64_t playable = playingMs <= 1000
                                               ? playingMs * 22'050 / 1000
                                               : 22'050 + (playingMs - 1000) * 441 / 10;
            for (; played + kBlockFrames <= playable; played += kBlockFrames) {
                if (rig.script.queue.empty()) {
                    // An idle device loses this time; without the jump it would later play a burst
                    // to catch up.
                    played = playable;
                    break;
                }
                rig.script.finish();
            }
        }
        // A 5 ms service brings 220 or 221 frames, less than a block, so the stream has to join
        // submissions together.
        const std::uint64_t due = ms * 441 / 10;
        rig.audio->submit(samples(2 * (due - fed), 1));
        fed = due;
        // By two seconds the slow start and its episode are over, so only the settled delay is
        // measured.
        if (ms >= 2000) {
            worstLateLatency = std::max(worstLateLatency, rig.audio->queuedFrames());
        }
    }
    const Audio& audio = *rig.audio;
    EXPECT_LE(worstLateLatency, kLatencyAfterDropping) << "after the episode, in frames";
    EXPECT_GE(audio.peakQueuedFrames(), 22050u);
    EXPECT_LE(audio.peakQueuedFrames(), 22491u);
    EXPECT_EQ(audio.underruns(), 0u);
    EXPECT_EQ(audio.submittedFrames() + audio.droppedFrames(), fed / kBlockFrames * kBlockFrames);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              droppedLine(audio.droppedFrames() * 1000 / 44'100));
}

// A device about 5 % slower than the chip: every 20th service finds no block finished.
TEST(AudioLatency, ADeviceThatFallsBehindDropsInEpisodesEachReportedWithItsAmount) {
    AudioRig rig;
    testing::internal::CaptureStderr();
    constexpr int kServices = 3000;
    rig.feedBlocks(8);
    for (int service = 0; service < kServices; ++service) {
        // The queue gains one block in 20 services, so rising from 8 blocks to 51 takes 43 gains,
        // roughly 860 services. The 3,000 services therefore hold several episodes.
        if (service % 20 != 0) {
            rig.script.finish();
        }
        rig.feedBlocks(1, static_cast<std::int16_t>(service));
        ASSERT_LE(rig.audio->queuedFrames(), 22491u) << "service " << service;
    }
    EXPECT_EQ(rig.audio->submittedFrames() + rig.audio->droppedFrames(), (kServices + 8) * 441u);
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 22491u);
    EXPECT_EQ(rig.audio->underruns(), 0u);
    EXPECT_TRUE(rig.audio->playing());
    const std::uint64_t dropped = rig.audio->droppedFrames();
    // Destroyed before the output is read, so that an episode still open is reported too.
    rig.audio.reset();

    std::istringstream stream(testing::internal::GetCapturedStderr());
    const std::regex line("Audio output: dropped ([0-9]+) ms after the queue passed 500 ms");
    int episodes = 0;
    std::uint64_t reportedMs = 0;
    for (std::string text; std::getline(stream, text); ++episodes) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        reportedMs += std::stoull(match[1]);
    }
    EXPECT_GT(episodes, 1);
    // A block is exactly 10 ms, so the separate reports add up without rounding loss.
    EXPECT_EQ(reportedMs, dropped * 1000 / 44'100);
}

} // namespace
} // namespace velmora
