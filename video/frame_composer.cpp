/*
 * Holds the callers' side of the composer: snapshots go in, results come out and presented frames
 * return, while a worker thread runs work(). mutex_ guards the pending snapshot, the ready result,
 * the recycled frames and the stop flag. Video memory is copied before the lock is taken, so a
 * submission holds it just long enough to swap or move.
 */
#include "video/frame_composer.hpp"

#include <stdexcept>
#include <utility>

namespace velmora {
namespace {

double milliseconds(NativeFrameComposer::Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr unsigned kLastFilter = 2;

} // namespace

NativeFrameComposer::NativeFrameComposer(int presentationFilter, ComposeFunction compose)
    : compose_(std::move(compose)), presentationFilter_(presentationFilter),
      worker_([this] { work(); }) {}

NativeFrameComposer::~NativeFrameComposer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A waiting snapshot is dropped, but a composition already running is finished before the
        // join returns.
        pendingSnapshot_.reset();
    }
    condition_.notify_all();
    worker_.join();
}

std::uint64_t NativeFrameComposer::submit(const NativeVideoView& view, std::uint64_t gameNs,
                                          std::uint64_t sourceFrame) {
    Snapshot snapshot;
    snapshot.submitted = Clock::now();
    // This counter is neither atomic nor under the mutex, which is why submissions must not
    // overlap.
    snapshot.sequence = ++nextSequence_;
    snapshot.gameNs = gameNs;
    snapshot.sourceFrame = sourceFrame;
    const auto spans = viewSpans(view);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        snapshot.buffers[i].assign(spans[i].begin(), spans[i].end());
    }
    snapshot.submitMs = milliseconds(Clock::now() - snapshot.submitted);
    // Kept apart because `snapshot` is swapped or moved away below.
    const std::uint64_t sequence = snapshot.sequence;
    {
        std::lock_guard lock(mutex_);
        if (pendingSnapshot_) {
            replacedSnapshots_.fetch_add(1);
            // The replaced copy is freed after the lock is released.
            std::swap(*pendingSnapshot_, snapshot);
        } else {
            pendingSnapshot_ = std::move(snapshot);
        }
    }
    // Waking only one waiter could wake a thread in waitFor instead of the worker.
    condition_.notify_all();
    return sequence;
}

std::optional<NativeFrameComposer::Result> NativeFrameComposer::take() {
    std::lock_guard lock(mutex_);
    // The exchange also empties the slot; moving out of the optional alone would leave it engaged,
    // and the same result would seem ready again.
    return std::exchange(readyResult_, std::nullopt);
}

std::optional<NativeFrameComposer::Result>
NativeFrameComposer::waitFor(std::uint64_t sequence, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // The condition is also notified for new snapshots, so the predicate is tested on each wake. A
    // later sequence counts too: if 5 replaced 4 before the worker took it, waiting for 4 ends
    // with result 5.
    const bool arrived = condition_.wait_until(
        lock, deadline, [&] { return readyResult_ && readyResult_->sequence >= sequence; });
    if (!arrived) {
        return std::nullopt;
    }
    return std::exchange(readyResult_, std::nullopt);
}

void NativeFrameComposer::recycleFrames(NativeFrame frame, NativeFrame presentationFrame) {
    std::lock_guard lock(mutex_);
    // Swapped, so that the frames replaced are freed after the lock is released.
    if (!frame.pixels.empty()) {
        std::swap(recycledFrame_, frame);
    }
    if (!presentationFrame.pixels.empty()) {
        std::swap(recycledPresentationFrame_, presentationFrame);
    }
}

void NativeFrameComposer::setPresentationFilter(int filter) {
    // The cast turns negative values into large ones, -1 into 4294967295, so one comparison
    // rejects both sides.
    if (static_cast<unsigned>(filter) > kLastFilter) {
        throw std::invalid_argument("Invalid presentation filter");
    }
    presentationFilter_.store(filter);
}

} // namespace velmora
