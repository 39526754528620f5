/*
 * Checks how NativeFrameComposer takes snapshots, composes them on a worker thread and hands
 * results back. In most tests a ScriptedCompose replaces the real composition: it turns a tag in
 * the first buffer into a tiny picture, records what it was given and can hold the worker at a
 * chosen tag. Holding makes the thread timing repeatable, as a test can submit, take or destroy
 * while the worker is known to be busy. The composer has room for one pending snapshot and one
 * ready result, each replaced by a newer one.
 */
#include "video/frame_composer.hpp"
#include "video/scale2x.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Tags that steer ScriptedCompose: this one makes the composition throw kFailure, and the next
// gives a picture of width 0, which the enlargement refuses.
constexpr std::uint32_t kFailingTag = 0xBAD0BAD;
constexpr std::uint32_t kEmptyPictureTag = 0xE0E0E0;
constexpr const char* kFailure = "VDP2 test layer pending";

// A sleep the timings must show, and the least they may report for it (timers under Wine round
// to the millisecond).
constexpr auto kMeasuredSleep = 20ms;
constexpr double kLeastMeasuredMs = 19.0;

double milliseconds(NativeFrameComposer::Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// The six buffers behind a view. The first four bytes of the display framebuffer are a tag that
// the scripted composition turns into its picture.
struct VideoState {
    std::array<std::vector<std::uint8_t>, 6> buffers;

    // Each buffer is filled with its own value, 0x10 to 0x60, so that mixed-up spans would show.
    // The first buffer needs at least the 4 bytes of the tag, and the last has to reach byte 33
    // for the composer to report mode and layers.
    explicit VideoState(std::uint32_t tag, std::array<std::size_t, 6> sizes = {8, 8, 8, 8, 8, 64}) {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            buffers[i].assign(sizes[i], static_cast<std::uint8_t>(0x10 * (i + 1)));
        }
        std::memcpy(buffers[0].data(), &tag, sizeof tag);
    }

    NativeVideoView view() const {
        const auto& b = buffers;
        return NativeVideoView{b[0], b[1], b[2], b[3], b[4], b[5]};
    }
};

std::uint32_t tag_of(const NativeVideoView& view) {
    std::uint32_t tag = 0;
    std::memcpy(&tag, view.displayFramebuffer.data(), sizeof tag);
    return tag;
}

// A stand-in for the compositor: a 2 x 2 picture made from the tag, with hooks to hold the worker
// inside a composition and to record what it was given.
class ScriptedCompose {
public:
    // The storage pointers are kept for comparing addresses, not for reading through. The buffers
    // are full copies, because the view merely refers to data that may change after the call.
    struct Call {
        std::uint32_t tag;
        const std::uint32_t* storageIn;
        const std::uint32_t* storageOut;
        std::array<std::vector<std::uint8_t>, 6> buffers;
    };

    // The returned function refers to this object, which must therefore outlive the composer that
    // calls it.
    NativeFrameComposer::ComposeFunction function() {
        return [this](const NativeVideoView& view, NativeFrame& frame) { compose(view, frame); };
    }

    // The composition of `tag` waits inside until release().
    void holdAt(std::uint32_t tag) {
        // Set this before submitting the tag, or the worker may be past the check already. A held
        // composition must be released before the composer is destroyed, as the destructor waits
        // for the worker.
        std::lock_guard lock(mutex_);
        heldTag_ = tag;
    }

    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, 10s, [this] { return held_; }));
    }

    void release() {
        std::lock_guard lock(mutex_);
        heldTag_.reset();
        held_ = false;
        changed_.notify_all();
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::vector<std::uint32_t> tags() const {
        std::vector<std::uint32_t> tags;
        for (const Call& call : calls()) {
            tags.push_back(call.tag);
        }
        return tags;
    }

private:
    void compose(const NativeVideoView& view, NativeFrame& frame) {
        const std::uint32_t tag = tag_of(view);
        // Taken before the picture is assigned, this shows which recycled storage the composer
        // passed in, if any.
        Call call{tag, frame.pixels.data(), nullptr, {}};
        const std::span<const std::uint8_t> spans[] = {
            view.displayFramebuffer, view.drawFramebuffer, view.vdp2Vram,
            view.colorRam,           view.vdp1Registers,   view.vdp2Registers};
        for (std::size_t i = 0; i < call.buffers.size(); ++i) {
            call.buffers[i].assign(spans[i].begin(), spans[i].end());
        }
        {
            std::unique_lock lock(mutex_);
            // An empty heldTag_ equals no tag. While waiting, the lock is given up, so release can
            // get in to clear it.
            if (heldTag_ == tag) {
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !heldTag_; });
            }
        }
        if (tag == kFailingTag) {
            // The sleep gives a failed composition at least 1 ms of work, which the test of
            // busyNanoseconds relies on. The call is recorded before the throw, with storageOut
            // still null.
            std::this_thread::sleep_for(1ms);
            record(call);
            throw std::runtime_error(kFailure);
        }
        frame.width = tag == kEmptyPictureTag ? 0 : 2;
        frame.height = 2;
        // The last pixel differs from the rest, so the enlarged picture has an edge to get right.
        // assign reuses the vector's storage when it has room for four pixels, which keeps its
        // address the same from one round to the next.
        frame.pixels.assign({tag, tag, tag, ~tag});
        call.storageOut = frame.pixels.data();
        record(call);
    }

    void record(Call call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::uint32_t> heldTag_;
    bool held_ = false;
    std::vector<Call> calls_;
};

// Polls until the worker has finished `count` compositions.
void wait_for_compositions(const NativeFrameComposer& composer, std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (composer.composedFrames() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(composer.composedFrames(), count);
}

class FrameComposer : public testing::Test {
protected:
    // script is declared before composer and so destroyed after it, as the worker may still be
    // calling it until then.
    ScriptedCompose script;
    std::unique_ptr<NativeFrameComposer> composer =
        std::make_unique<NativeFrameComposer>(0, script.function());

    std::uint64_t submit(std::uint32_t tag, std::uint64_t gameNs = 0, std::uint64_t frame = 0) {
        // The temporary state is gone when this statement ends, so it depends on submit copying
        // the buffers before it returns.
        return composer->submit(VideoState(tag).view(), gameNs, frame);
    }

    // Returns once the result of `tag` is ready and untaken: the worker has then published it and
    // is held in the composition of `nextTag`, submitted behind it, until script.release().
    void submitReadyThenHold(std::uint32_t tag, std::uint32_t nextTag) {
        const std::uint64_t composed = composer->composedFrames();
        // The hold is set before tag is submitted, so there is no gap in which nextTag could pass.
        // The two tags must differ, or the first composition would be held and the wait below
        // would fail.
        script.holdAt(nextTag);
        submit(tag);
        wait_for_compositions(*composer, composed + 1);
        submit(nextTag); // the worker has taken `tag`, so this replaces nothing
        script.waitUntilHeld();
    }
};

TEST_F(FrameComposer, NewerSnapshotReplacesThePendingOne) {
    script.holdAt(1);
    EXPECT_EQ(submit(1), 1u);
    script.waitUntilHeld();
    EXPECT_EQ(submit(2), 2u);
    EXPECT_EQ(submit(3), 3u);
    // Snapshot 1 is with the worker and 2 is waiting, so 3 takes the place of 2. The replaced one
    // keeps its sequence number, which is why the last result has sequence 3 after just two
    // compositions.
    EXPECT_EQ(composer->replacedSnapshots(), 1u);
    script.release();
    const auto result = composer->waitFor(3, 10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sequence, 3u);
    EXPECT_EQ(result->frame.pixels[0], 3u);
    EXPECT_EQ(script.tags(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(composer->composedFrames(), 2u);
    EXPECT_EQ(composer->replacedSnapshots(), 1u);
}

TEST_F(FrameComposer, SubmitCopiesAllSixSpansInViewOrder) {
    script.holdAt(1);
    submit(1);
    script.waitUntilHeld();
    VideoState state(2, {0x40000, 0x40000, 0x80000, 0x1000, 32, 512});
    const auto before = state.buffers;
    composer->submit(state.view(), 0, 0);
    // With the worker held, snapshot 2 is still pending here. Overwriting the source shows that
    // the composition works from a copy made inside submit.
    for (auto& buffer : state.buffers) {
        std::fill(buffer.begin(), buffer.end(), 0xEE);
    }
    script.release();
    ASSERT_TRUE(composer->waitFor(2, 10s));
    const auto calls = script.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].buffers, before);
}

TEST_F(FrameComposer, ResultCarriesTheSnapshotsFields) {
    VideoState state(7);
    // Registers are read high byte first: 0x80, 0xD3 at offset 0 give the mode 0x80D3, and 0x00,
    // 0x13 at offset 32 give the layers 0x0013.
    state.buffers[5][0] = 0x80; // TVMD
    state.buffers[5][1] = 0xD3;
    state.buffers[5][32] = 0x00; // BGON
    state.buffers[5][33] = 0x13;
    const auto beforeSubmit = NativeFrameComposer::Clock::now();
    EXPECT_EQ(composer->submit(state.view(), 123'456'789'000, 42), 1u);
    const auto afterSubmit = NativeFrameComposer::Clock::now();
    const auto result = composer->waitFor(1, 10s);
    const auto afterResult = NativeFrameComposer::Clock::now();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "");
    EXPECT_EQ(result->sequence, 1u);
    EXPECT_EQ(result->gameNs, 123'456'789'000u);
    EXPECT_EQ(result->sourceFrame, 42u);
    EXPECT_EQ(result->videoMode, 0x80D3);
    EXPECT_EQ(result->layers, 0x0013);
    EXPECT_GE(result->submitted, beforeSubmit);
    EXPECT_LE(result->submitted, afterSubmit);
    // The copy happens inside submit, and queueing, composition and filter follow each other
    // between the submission and the result.
    EXPECT_GE(result->submitMs, 0.0);
    EXPECT_LE(result->submitMs, milliseconds(afterSubmit - result->submitted));
    EXPECT_GE(std::min({result->queueMs, result->composeMs, result->filterMs}), 0.0);
    EXPECT_LE(result->queueMs + result->composeMs + result->filterMs,
              milliseconds(afterResult - result->submitted));
    EXPECT_EQ(result->frame.width, 2u);
    EXPECT_EQ(result->frame.pixels, (std::vector<std::uint32_t>{7, 7, 7, ~7u}));
    EXPECT_EQ(result->presentationFrame.width, 0u);
    EXPECT_TRUE(result->presentationFrame.pixels.empty());
}

TEST_F(FrameComposer, QueueTimeCoversTheWaitBehindTheWorker) {
    script.holdAt(1);
    submit(1);
    script.waitUntilHeld();
    // This snapshot waits while the worker is held, so the sleep counts as queue time and not as
    // compose time.
    submit(2);
    std::this_thread::sleep_for(kMeasuredSleep);
    script.release();
    const auto result = composer->waitFor(2, 10s);
    ASSERT_TRUE(result);
    EXPECT_GE(result->queueMs, kLeastMeasuredMs);
    EXPECT_LT(result->composeMs, result->queueMs) << "the scripted composition itself is quick";
}

TEST(FrameComposerTimes, ComposeTimeCoversTheComposition) {
    NativeFrameComposer composer(0, [](const NativeVideoView& view, NativeFrame& frame) {
        std::this_thread::sleep_for(kMeasuredSleep);
        frame.width = 1;
        frame.height = 1;
        frame.pixels.assign({tag_of(view)});
    });
    composer.submit(VideoState(5).view(), 0, 0);
    const auto result = composer.waitFor(1, 10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "");
    EXPECT_GE(result->composeMs, kLeastMeasuredMs);
    EXPECT_LT(result->filterMs, result->composeMs);
}

TEST_F(FrameComposer, ShortRegisterCopyGivesNoModeOrLayers) {
    // The layers word ends at byte 33, so 34 bytes are the least that give both fields. With 33
    // the mode bytes are there, yet the mode is reported as 0 too.
    for (const std::size_t size : {std::size_t{0}, std::size_t{33}, std::size_t{34}}) {
        VideoState state(1, {8, 8, 8, 8, 8, size});
        std::fill(state.buffers[5].begin(), state.buffers[5].end(), 0xFF);
        const std::uint64_t sequence = composer->submit(state.view(), 0, 0);
        const auto result = composer->waitFor(sequence, 10s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->videoMode, size < 34 ? 0 : 0xFFFF) << size;
        EXPECT_EQ(result->layers, size < 34 ? 0 : 0xFFFF) << size;
    }
}

TEST_F(FrameComposer, TakeNeverWaitsAndTakesOnce) {
    EXPECT_FALSE(composer->take());
    // Leaves result 1 ready while the worker is held in tag 6, so no second result can arrive
    // between the two calls of take.
    submitReadyThenHold(5, 6);
    const auto result = composer->take();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sequence, 1u);
    EXPECT_FALSE(composer->take());
    script.release();
    ASSERT_TRUE(composer->waitFor(2, 10s));
    EXPECT_FALSE(composer->waitFor(2, 0ms)) << "nothing is ready once taken";
}

TEST_F(FrameComposer, WaitForLeavesAnOlderResultInPlace) {
    submitReadyThenHold(1, 2);
    const auto start = std::chrono::steady_clock::now();
    // Result 1 is ready but too old for this request, so the call neither returns it nor drops it,
    // and take still finds it below.
    EXPECT_FALSE(composer->waitFor(2, 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "waits out the timeout";
    const auto older = composer->take();
    ASSERT_TRUE(older);
    EXPECT_EQ(older->sequence, 1u);
    script.release();
}

TEST_F(FrameComposer, WaitForReturnsAResultThatArrivesWhileWaiting) {
    script.holdAt(1);
    submit(1);
    script.waitUntilHeld();
    std::thread releaser([this] {
        std::this_thread::sleep_for(20ms);
        script.release();
    });
    const auto result = composer->waitFor(1, 10s);
    releaser.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sequence, 1u);
}

TEST_F(FrameComposer, UntakenResultLendsItsStorageToALaterComposition) {
    submit(1);
    // Without this wait, submitting 2 could replace snapshot 1 before it was composed, and the
    // count of three calls would be off.
    wait_for_compositions(*composer, 1);
    submit(2); // replaces result 1, whose storage goes back to the composer
    wait_for_compositions(*composer, 2);
    submit(3);
    ASSERT_TRUE(composer->waitFor(3, 10s));
    const auto calls = script.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].storageIn, nullptr) << "nothing to reuse yet";
    // Result 1 still owned its pixels when composition 2 began. Publishing result 2 freed them,
    // and composition 3 gets them at the same address.
    EXPECT_EQ(calls[2].storageIn, calls[0].storageOut);
}

TEST_F(FrameComposer, RecycledFramesAreComposedInto) {
    submit(1);
    auto first = composer->waitFor(1, 10s);
    ASSERT_TRUE(first);
    const std::uint32_t* storage = first->frame.pixels.data();
    // Moving a frame hands over its pixel buffer without copying, so the address noted above stays
    // the one to look for.
    composer->recycleFrames(std::move(first->frame), NativeFrame{});
    submit(2);
    ASSERT_TRUE(composer->waitFor(2, 10s));
    EXPECT_EQ(script.calls()[1].storageIn, storage);

    // Frames without pixels replace nothing.
    NativeFrame kept{1, 1, {9}};
    const std::uint32_t* keptStorage = kept.pixels.data();
    composer->recycleFrames(std::move(kept), NativeFrame{});
    composer->recycleFrames(NativeFrame{}, NativeFrame{});
    submit(3);
    ASSERT_TRUE(composer->waitFor(3, 10s));
    EXPECT_EQ(script.calls()[2].storageIn, keptStorage);
}

TEST_F(FrameComposer, FailuresTravelInTheResult) {
    submit(kFailingTag);
    const auto failed = composer->waitFor(1, 10s);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, kFailure);
    EXPECT_EQ(failed->composeMs, 0.0);
    EXPECT_EQ(failed->filterMs, 0.0);
    EXPECT_TRUE(failed->presentationFrame.pixels.empty());
    EXPECT_EQ(composer->composedFrames(), 1u);
    EXPECT_GE(composer->busyNanoseconds(), 1'000'000u) << "the failed composition's time counts";

    // An enlargement failure: the picture is composed but cannot be doubled.
    composer->setPresentationFilter(2);
    // The compose step succeeds with width 0; the failure comes from the enlargement that filter 2
    // asks for, and it reaches the caller in error as well.
    submit(kEmptyPictureTag);
    const auto unscalable = composer->waitFor(2, 10s);
    ASSERT_TRUE(unscalable);
    EXPECT_EQ(unscalable->error, "Invalid source for pixel scaling");
    EXPECT_EQ(unscalable->filterMs, 0.0);
    EXPECT_TRUE(unscalable->presentationFrame.pixels.empty());

    submit(4);
    const auto next = composer->waitFor(3, 10s);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->error, "") << "the worker goes on";
    // Failed compositions count too: one threw, one could not be enlarged and one succeeded.
    EXPECT_EQ(composer->composedFrames(), 3u);
}

TEST_F(FrameComposer, Scale2xFilterEnlargesOnTheWorker) {
    const struct {
        int filter;
        bool enlarged;
    } cases[] = {{0, false}, {1, false}, {2, true}, {0, false}};
    std::uint32_t tag = 100;
    for (const auto& c : cases) {
        composer->setPresentationFilter(c.filter);
        EXPECT_EQ(composer->presentationFilter(), c.filter);
        // Waiting for each result before the next filter is set makes sure that the snapshot is
        // handled under the filter of its own case.
        const std::uint64_t sequence = submit(++tag);
        const auto result = composer->waitFor(sequence, 10s);
        ASSERT_TRUE(result);
        if (c.enlarged) {
            NativeFrame expected;
            scale2x_scalar(result->frame, expected);
            EXPECT_EQ(result->presentationFrame.width, 4u);
            EXPECT_EQ(result->presentationFrame.height, 4u);
            EXPECT_EQ(result->presentationFrame.pixels, expected.pixels);
        } else {
            EXPECT_EQ(result->presentationFrame.width, 0u) << c.filter;
            EXPECT_EQ(result->presentationFrame.height, 0u) << c.filter;
            EXPECT_TRUE(result->presentationFrame.pixels.empty()) << c.filter;
        }
    }
}

TEST_F(FrameComposer, InvalidFilterIsRefusedAndTheOldOneKept) {
    composer->setPresentationFilter(2);
    for (const int filter : {3, -1, 1 << 30}) {
        try {
            composer->setPresentationFilter(filter);
            ADD_FAILURE() << filter;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid presentation filter");
        }
        EXPECT_EQ(composer->presentationFilter(), 2);
    }
}

TEST(FrameComposerConstruction, InitialFilterIsStoredUnchecked) {
    ScriptedCompose script;
    // The constructor takes 7 as it is, while setPresentationFilter throws for values such as 3 or
    // -1.
    NativeFrameComposer composer(7, script.function());
    EXPECT_EQ(composer.presentationFilter(), 7);
    composer.submit(VideoState(1).view(), 0, 0);
    const auto result = composer.waitFor(1, 10s);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->presentationFrame.pixels.empty()) << "only 2 enlarges";
    EXPECT_EQ(composer.composedFrames(), 1u);
    EXPECT_EQ(composer.replacedSnapshots(), 0u);
}

TEST_F(FrameComposer, DestructionDropsThePendingSnapshot) {
    script.holdAt(1);
    submit(1);
    script.waitUntilHeld();
    submit(2);
    // Destruction needs its own thread, because it blocks until the worker is released further
    // down.
    std::thread destroyer([this] { composer.reset(); });
    // The destructor cannot finish while the worker is held; give it the time to ask for the stop
    // before the worker comes back for the pending snapshot.
    std::this_thread::sleep_for(100ms);
    script.release();
    destroyer.join();
    EXPECT_EQ(script.tags(), std::vector<std::uint32_t>{1});
}

// submit must reach the worker even while other threads wait for results on the same condition.
TEST_F(FrameComposer, WaitersCannotStealTheWorkersWakeUp) {
    std::atomic<bool> done = false;
    std::vector<std::thread> waiters;
    // The waiters ask for a sequence that is not going to come, so they take no result but keep
    // waiting on the condition. A wake-up meant for the worker that reached one of them instead
    // would leave a round uncomposed.
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            while (!done) {
                (void)composer->waitFor(std::numeric_limits<std::uint64_t>::max(), 20ms);
            }
        });
    }
    std::this_thread::sleep_for(30ms);
    for (std::uint32_t round = 1; round <= 100; ++round) {
        const std::uint64_t sequence = submit(round);
        const auto result = composer->waitFor(sequence, 2s);
        if (!result) {
            ADD_FAILURE() << "round " << round << " was never composed";
            // Leaves the loop rather than the test, so that the waiters are still told to stop and
            // joined; destroying a std::thread that is still joinable would end the program.
            break;
        }
        std::this_thread::sleep_for(1ms); // let the worker wait again among the waiters
    }
    done = true;
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
}

// Producer and consumer at full speed, with the filter changing underneath: every snapshot is
// composed or replaced, results arrive in order with their own pictures, and storage circulates.
TEST_F(FrameComposer, ProducerAndConsumerStress) {
    constexpr std::uint32_t kSnapshots = 2000;
    std::jthread producer([&] {
        for (std::uint32_t tag = 1; tag <= kSnapshots; ++tag) {
            // There is one producer, so sequence, tag, game time and source frame are the same
            // number, which lets the consumer check them against each other.
            EXPECT_EQ(submit(tag, tag, tag), tag);
        }
    });
    std::uint64_t last = 0;
    std::uint64_t taken = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // The last snapshot has no successor to replace it, so its result stays until it is taken and
    // ends the loop.
    while (last < kSnapshots && std::chrono::steady_clock::now() < deadline) {
        composer->setPresentationFilter(taken % 3 == 0 ? 2 : 0);
        auto result = composer->take();
        if (!result) {
            std::this_thread::yield();
            continue;
        }
        ++taken;
        // Numbers may be skipped, as snapshots and untaken results get replaced, but they may not
        // repeat or go back.
        ASSERT_GT(result->sequence, last);
        last = result->sequence;
        ASSERT_EQ(result->error, "");
        ASSERT_EQ(result->frame.pixels[0], result->sequence);
        ASSERT_EQ(result->sourceFrame, result->sequence);
        // The filter may change between submission and composition, so both enlarged and plain
        // results are right here.
        if (!result->presentationFrame.pixels.empty()) {
            ASSERT_EQ(result->presentationFrame.width, 4u);
            ASSERT_EQ(result->presentationFrame.pixels[0], result->sequence);
        }
        composer->recycleFrames(std::move(result->frame), std::move(result->presentationFrame));
    }
    producer.join();
    EXPECT_EQ(last, kSnapshots);
    EXPECT_EQ(composer->composedFrames() + composer->replacedSnapshots(), kSnapshots);
    // A result replaced before it was taken counts as composed but not as taken.
    EXPECT_LE(taken, composer->composedFrames());
}

} // namespace
} // namespace velmora
