#pragma once

#include "video/native_frame.hpp"
#include "video/native_video_view.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

// Composes published video states on a worker thread of its own. The game thread hands over
// copies (`submit`), the main thread picks finished pictures up without waiting (`take`) and
// hands presented ones back for their storage (`recycleFrames`). At most one snapshot waits and
// one result is ready; a newer one replaces an older one.
class NativeFrameComposer {
public:
    using Clock = std::chrono::steady_clock;

    // One submitted video state; `buffers` are the six view spans in view order.
    struct Snapshot {
        std::array<std::vector<std::uint8_t>, 6> buffers;
        std::uint64_t sequence = 0;
        std::uint64_t gameNs = 0;
        std::uint64_t sourceFrame = 0;
        Clock::time_point submitted;
        double submitMs = 0;
    };

    // One finished composition. `frame` is undefined when `error` is not empty;
    // `presentationFrame` is empty unless the filter was Scale2x and everything succeeded.
    struct Result {
        NativeFrame frame;
        NativeFrame presentationFrame;
        std::string error;
        std::uint64_t sequence = 0;
        std::uint64_t gameNs = 0;
        std::uint64_t sourceFrame = 0;
        std::uint16_t videoMode = 0; // TVMD of the snapshot
        std::uint16_t layers = 0;    // BGON of the snapshot
        Clock::time_point submitted;
        double queueMs = 0;
        double composeMs = 0;
        double filterMs = 0;
        double submitMs = 0;
    };

    using ComposeFunction = std::function<void(const NativeVideoView&, NativeFrame&)>;

    // Composes with compose_native_frame_into. The filter is stored unchecked.
    explicit NativeFrameComposer(int presentationFilter);
    NativeFrameComposer(int presentationFilter, ComposeFunction compose);
    ~NativeFrameComposer();

    NativeFrameComposer(const NativeFrameComposer&) = delete;
    NativeFrameComposer& operator=(const NativeFrameComposer&) = delete;

    // Copies the view and returns its sequence number, 1 for the first. Never waits for a
    // composition. Only one thread may submit at a time.
    std::uint64_t submit(const NativeVideoView& view, std::uint64_t gameNs,
                         std::uint64_t sourceFrame);

    // The ready result, if there is one; never waits.
    std::optional<Result> take();

    // Waits up to `timeout` for a ready result of at least `sequence`; an older ready result is
    // left in place.
    std::optional<Result> waitFor(std::uint64_t sequence, std::chrono::milliseconds timeout);

    // Gives presented pictures back so that later compositions write into their storage; frames
    // without pixels are ignored.
    void recycleFrames(NativeFrame frame, NativeFrame presentationFrame);

    // A value outside 0..2 raises "Invalid presentation filter"; applies from the next
    // composition.
    void setPresentationFilter(int filter);

    int presentationFilter() const { return presentationFilter_.load(); }
    std::uint64_t composedFrames() const { return composedFrames_.load(); }
    std::uint64_t busyNanoseconds() const { return busyNanoseconds_.load(); }
    std::uint64_t replacedSnapshots() const { return replacedSnapshots_.load(); }

private:
    void work();
    Result composeSnapshot(const Snapshot& snapshot, NativeFrame picture, NativeFrame enlargement);

    const ComposeFunction compose_;
    std::mutex mutex_;
    // Both the worker and waitFor wait here, so every notification wakes all waiters.
    std::condition_variable condition_;
    std::optional<Snapshot> pendingSnapshot_;
    std::optional<Result> readyResult_;
    bool stopping_ = false;
    std::atomic<int> presentationFilter_;
    NativeFrame recycledFrame_;
    NativeFrame recycledPresentationFrame_;
    std::uint64_t nextSequence_ = 0;
    std::atomic<std::uint64_t> composedFrames_{0};
    std::atomic<std::uint64_t> busyNanoseconds_{0};
    std::atomic<std::uint64_t> replacedSnapshots_{0};
    std::thread worker_; // last, so that it starts after everything it uses
};

} // namespace velmora
