/*
 * Follows the audio stream through its life on a scripted wave device, mostly by the order of the
 * device calls it makes. The device is opened paused, blocks queue up, and the eighth starts
 * playback. Each submission first takes back finished blocks from the front of the queue and, if a
 * playing stream has run dry, pauses it to fill up again. Other tests cover the cutting of samples
 * into blocks, the gain, and what stays listed after a failure until destruction releases it.
 */
#include "tests/audio/audio_rig.hpp"
#include "tests/support/error_text.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using test::AudioRig;
using test::errorOf;
using test::FakeWaveOut;
using test::samples;
using test::WaveOutScript;
using testing::ElementsAre;

constexpr std::size_t kBlock = Audio::kBlockSamples;

// Keeps the calls' order. Only the start of a call is compared, so "write" finds all writes, and
// "write 3" would also find "write 30".
std::vector<std::string> only(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> matching;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(matching),
                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return matching;
}

TEST(AudioConstruction, OpensThePcmFormatPausedAndNamesTheDevice) {
    WaveOutScript script;
    script.name = "Null Output";
    testing::internal::CaptureStdout();
    const Audio audio(std::make_unique<FakeWaveOut>(script), 1.0, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Audio output: Null Output (44100 Hz, stereo PCM16)\n");
    // The pause comes directly after opening, so that blocks written later wait in the queue
    // instead of playing at once.
    EXPECT_THAT(script.calls, ElementsAre("open", "pause", "name"));
    const WaveFormat& format = script.format;
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSecond, 44100u);
    // 44,100 frames of 4 bytes, two channels of 16 bits.
    EXPECT_EQ(format.averageBytesPerSecond, 176400u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_FALSE(audio.playing());
}

TEST(AudioConstruction, AFailedNameQueryPrintsNothing) {
    WaveOutScript script;
    testing::internal::CaptureStdout();
    // The script is given no device name here, and the stream is still constructed.
    const Audio audio(std::make_unique<FakeWaveOut>(script), 1.0, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(AudioConstruction, FailuresLeaveNothingOpen) {
    struct Case {
        bool openSucceeds;
        std::string message;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, "Cannot open Windows PCM audio output", {"open"}},
        {true, "Cannot prime Windows PCM output", {"open", "pause", "close"}},
    };
    for (const Case& c : cases) {
        WaveOutScript script;
        script.openSucceeds = c.openSucceeds;
        // The first pause is the one made during construction. In the case where opening fails it
        // is not reached.
        script.failingPause = 1;
        EXPECT_EQ(errorOf([&] { Audio(std::make_unique<FakeWaveOut>(script), 1.0, false); }),
                  c.message);
        // A device that failed to open is not closed, while one that opened but could not be
        // paused is.
        EXPECT_EQ(script.calls, c.calls) << c.message;
    }
}

TEST(AudioStart, TheEighthBlockStartsPlaybackAndBlocksQueueWhilePaused) {
    AudioRig rig;
    rig.feedBlocks(7);
    EXPECT_FALSE(rig.audio->playing());
    // 7 * 441 = 3,087 frames, one block short of the 3,528 needed to start.
    EXPECT_EQ(rig.audio->queuedFrames(), 3087u);
    EXPECT_TRUE(only(rig.script.calls, "restart").empty());
    rig.feedBlocks(1);
    EXPECT_TRUE(rig.audio->playing());
    EXPECT_EQ(rig.audio->queuedFrames(), 3528u);
    // The block is written before the restart, so playback begins with all eight in the device's
    // queue.
    EXPECT_THAT(rig.script.callsSince(rig.script.calls.size() - 2),
                ElementsAre("write 8", "restart"));
    rig.feedBlocks(3);
    EXPECT_EQ(only(rig.script.calls, "restart").size(), 1u) << "started once";
}

TEST(AudioStart, OneSubmissionOfEightBlocksStartsOnce) {
    AudioRig rig;
    // The six extra samples are too few for a block and must not cause a ninth write.
    rig.audio->submit(samples(8 * kBlock + 6, 1));
    EXPECT_TRUE(rig.audio->playing());
    EXPECT_EQ(only(rig.script.calls, "write").size(), 8u);
    EXPECT_EQ(rig.script.calls.back(), "restart");
}

TEST(AudioStart, AFailedRestartStaysPausedAndTheNextCallTriesAgain) {
    AudioRig rig;
    rig.script.restartSucceeds = false;
    rig.feedBlocks(7);
    // The restart fails after the eighth block has been written, so that block counts as submitted
    // although the call throws.
    EXPECT_EQ(errorOf([&] { rig.feedBlocks(1); }), "Cannot start buffered Windows PCM output");
    EXPECT_FALSE(rig.audio->playing());
    EXPECT_EQ(rig.audio->submittedFrames(), 3528u);

    rig.script.restartSucceeds = true;
    // No new block is needed to try again; the eight already queued are enough.
    rig.audio->submit({});
    EXPECT_TRUE(rig.audio->playing()) << "an empty submission starts a full queue";
}

TEST(AudioUnderrun, AnEmptySubmissionReclaimsCountsTheUnderrunAndRebuffers) {
    AudioRig rig;
    // An empty queue is normal before playback has started, so these calls must not count as
    // underruns.
    rig.audio->submit({});
    rig.audio->submit({});
    EXPECT_EQ(rig.audio->underruns(), 0u) << "not playing yet";

    rig.feedBlocks(8);
    // Three of eight finished leaves five. A queue that is short but not empty keeps playing.
    rig.script.finish(3);
    rig.audio->submit({});
    EXPECT_EQ(rig.audio->queuedFrames(), 5 * 441u);
    EXPECT_EQ(rig.audio->underruns(), 0u);

    rig.script.finishAll();
    const std::size_t mark = rig.script.calls.size();
    rig.audio->submit({});
    EXPECT_EQ(rig.audio->queuedFrames(), 0u);
    EXPECT_EQ(rig.audio->underruns(), 1u);
    EXPECT_FALSE(rig.audio->playing());
    // Blocks are taken back one at a time from the front, each asked about and then unprepared.
    // The pause comes last, once the queue is known to be empty.
    EXPECT_THAT(rig.script.callsSince(mark),
                ElementsAre("done 4", "unprepare 4", "done 5", "unprepare 5", "done 6",
                            "unprepare 6", "done 7", "unprepare 7", "done 8", "unprepare 8",
                            "pause"));

    rig.audio->submit({});
    EXPECT_EQ(rig.audio->underruns(), 1u) << "rebuffering is no second underrun";
    // After an underrun the full eight blocks are required again, so seven do not restart
    // playback.
    rig.feedBlocks(7);
    EXPECT_FALSE(rig.audio->playing());
    rig.feedBlocks(1);
    EXPECT_TRUE(rig.audio->playing());
    EXPECT_EQ(only(rig.script.calls, "restart").size(), 2u);
    // Eight blocks from each of the two starts; the count is not reset by an underrun.
    EXPECT_EQ(rig.audio->submittedFrames(), 16 * 441u);
}

TEST(AudioUnderrun, AFailedRebufferPauseHasCountedTheUnderrun) {
    AudioRig rig;
    // Pause 1 belongs to construction, so pause 2 is the one that follows the underrun.
    rig.script.failingPause = 2;
    rig.feedBlocks(8);
    rig.script.finishAll();
    EXPECT_EQ(errorOf([&] { rig.audio->submit({}); }), "Cannot rebuffer Windows PCM output");
    // The underrun is counted and playback marked as stopped even though the pause throws, so the
    // state is already consistent for the caller.
    EXPECT_EQ(rig.audio->underruns(), 1u);
    EXPECT_FALSE(rig.audio->playing());
}

TEST(AudioReclaim, OnlyTheFrontBlockIsPolled) {
    AudioRig rig;
    rig.feedBlocks(8);
    // Block 2 is done but block 1 in front of it is not, so the search stops after one question
    // and nothing is released.
    rig.script.finishOnly(2);
    std::size_t mark = rig.script.calls.size();
    rig.audio->submit({});
    EXPECT_THAT(rig.script.callsSince(mark), ElementsAre("done 1"));
    EXPECT_EQ(rig.audio->queuedFrames(), 3528u);

    // With block 1 done as well, both are released in one call and block 3 ends the search,
    // leaving six of eight.
    rig.script.finishOnly(1);
    mark = rig.script.calls.size();
    rig.audio->submit({});
    EXPECT_THAT(only(rig.script.callsSince(mark), "done"),
                ElementsAre("done 1", "done 2", "done 3"));
    EXPECT_EQ(rig.audio->queuedFrames(), 6 * 441u);
    EXPECT_EQ(rig.audio->underruns(), 0u);
}

// Samples numbered in the order they arrive, so that a block shows which ones it took.
std::vector<std::int16_t> numbered(int first, int count) {
    // The largest number used is 2,655, well within 16 bits.
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(first + i);
    }
    return values;
}

TEST(AudioBlocks, AShortSubmissionWaitsForTheNextOneAndIsNeverCountedAsQueued) {
    AudioRig rig;
    rig.audio->submit(numbered(0, 500));
    EXPECT_TRUE(only(rig.script.calls, "prepare").empty());
    EXPECT_EQ(rig.audio->submittedFrames(), 0u);

    // 1,000 samples are now on hand: one block of 882 goes out and 118 samples, 59 frames, wait.
    rig.audio->submit(numbered(500, 500));
    ASSERT_EQ(rig.script.written.size(), 1u);
    EXPECT_EQ(rig.script.written[0], numbered(0, 882));
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 441u) << "the 59 waiting frames are not queued";

    rig.audio->submit(numbered(1000, 1656)); // with the 118 waiting: two blocks and 10 over
    ASSERT_EQ(rig.script.written.size(), 3u);
    EXPECT_EQ(rig.script.written[1], numbered(882, 882));
    EXPECT_EQ(rig.script.written[2], numbered(1764, 882));
    EXPECT_EQ(rig.audio->submittedFrames(), 3 * 441u);
    EXPECT_EQ(rig.audio->peakQueuedFrames(), 3 * 441u);
}

TEST(AudioGain, ScalesRoundingHalvesAwayFromZero) {
    struct Case {
        double gain;
        bool mute;
        std::vector<std::int16_t> in;
        std::vector<std::int16_t> out;
    };
    // Halves go away from zero: 3 * 0.5 = 1.5 becomes 2 and -1.5 becomes -2. In the third case
    // 32,767 * 0.7 = 22,936.9 becomes 22,937.
    const Case cases[] = {
        {0.5, false, {3, -3, 1, -1, 2, -32768, 32767}, {2, -2, 1, -1, 1, -16384, 16384}},
        {1.0, false, {-32768, 32767, 1, -1, 12345, 0}, {-32768, 32767, 1, -1, 12345, 0}},
        {0.7, false, {10, 32767, -32768}, {7, 22937, -22938}},
        // Just below one half: adding 0.5 before truncating would make it 1.
        {0.49999999999999994, false, {1, -1, 3}, {0, 0, 1}},
        {0.8, true, {32767, -32768, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        AudioRig rig(c.gain, c.mute);
        std::vector<std::int16_t> in;
        std::vector<std::int16_t> out;
        // The pattern is repeated to fill exactly one block, as fewer samples would wait and not
        // be written.
        for (std::size_t i = 0; i < kBlock; ++i) {
            in.push_back(c.in[i % c.in.size()]);
            out.push_back(c.out[i % c.out.size()]);
        }
        rig.audio->submit(in);
        ASSERT_EQ(rig.script.written.size(), 1u);
        EXPECT_EQ(rig.script.written[0], out) << "gain " << c.gain << " mute " << c.mute;
        // A muted block is still written, as silence, and counts like the others.
        EXPECT_EQ(rig.audio->submittedFrames(), 441u);
    }
}

TEST(AudioSubmissionFailure, TheFailedBlockStaysListed) {
    for (const bool prepareFails : {true, false}) {
        AudioRig rig;
        rig.feedBlocks(2);
        // One of the two steps fails in each round. If preparing fails, the write is not tried,
        // which the count of "write 3" confirms.
        rig.script.prepareSucceeds = !prepareFails;
        rig.script.writeSucceeds = prepareFails;
        EXPECT_EQ(errorOf([&] { rig.feedBlocks(1); }), "Windows PCM audio submission failed");
        // Two blocks of 441 frames: the failed third is in neither count.
        EXPECT_EQ(rig.audio->queuedFrames(), 882u);
        EXPECT_EQ(rig.audio->submittedFrames(), 882u);
        EXPECT_EQ(only(rig.script.calls, "write 3").size(), prepareFails ? 0u : 1u);
        rig.audio.reset();
        // Destruction also unprepares block 3, which shows that it was kept in the list in both
        // rounds.
        EXPECT_THAT(only(rig.script.calls, "unprepare"),
                    ElementsAre("unprepare 1", "unprepare 2", "unprepare 3"));
    }
}

TEST(AudioDestruction, ResetsUnpreparesInListOrderAndCloses) {
    AudioRig rig;
    rig.feedBlocks(10);
    rig.script.finish(3);
    rig.audio->submit({});
    // Blocks 4 and 5 finish but no submission follows to take them back, so they are left to the
    // destructor.
    rig.script.finish(2);
    const std::size_t mark = rig.script.calls.size();
    rig.audio.reset();
    // The reset comes first, so that the device gives up its blocks before they are unprepared,
    // and closing comes last. No block is asked whether it is done.
    EXPECT_THAT(rig.script.callsSince(mark),
                ElementsAre("reset", "unprepare 4", "unprepare 5", "unprepare 6", "unprepare 7",
                            "unprepare 8", "unprepare 9", "unprepare 10", "close"));
}

} // namespace
} // namespace velmora
