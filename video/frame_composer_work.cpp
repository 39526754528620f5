/*
 * Holds the worker's side of the composer: a loop takes the pending snapshot and the recycled
 * storage under the mutex, composes without it, then publishes the result and wakes the waiters.
 * The two frames travel from the recycled slots through composeSnapshot into the result, so pixel
 * storage circulates between compositions. A composition that throws a standard exception still
 * produces a result, with its message in `error`.
 */
#include "video/frame_composer.hpp"
#include "video/presentation_filter.hpp"
#include "video/scale2x.hpp"

#include <exception>
#include <utility>

namespace velmora {
namespace {

// Where Result::videoMode (TVMD) and Result::layers (BGON) come from in the VDP2 registers.
constexpr std::size_t kVdp2RegistersBuffer = 5;
constexpr std::size_t kTvmdOffset = 0x00;
constexpr std::size_t kBgonOffset = 0x20;

// The high byte comes first: 0x80, 0x10 reads as 0x8010. The caller must make sure that offset + 1
// is inside the buffer.
std::uint16_t big_endian_word(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

double milliseconds(NativeFrameComposer::Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A picture that is not there, keeping its storage for the next one.
void clear_keeping_storage(NativeFrame& frame) {
    frame.width = 0;
    frame.height = 0;
    frame.pixels.clear();
}

} // namespace

void NativeFrameComposer::work() {
    for (;;) {
        Snapshot snapshot;
        NativeFrame picture;
        NativeFrame enlargement;
        {
            std::unique_lock lock(mutex_);
            // The predicate is tested before sleeping, so a snapshot submitted while the worker
            // was composing is picked up without another notification.
            condition_.wait(lock, [this] { return stopping_ || pendingSnapshot_.has_value(); });
            if (stopping_) {
                return;
            }
            snapshot = std::move(*pendingSnapshot_);
            // A moved-from optional stays engaged; without the reset the next pass would compose
            // an emptied snapshot.
            pendingSnapshot_.reset();
            // The slots are left empty, so a frame found there after the composition was handed
            // back in the meantime.
            picture = std::exchange(recycledFrame_, {});
            enlargement = std::exchange(recycledPresentationFrame_, {});
        }
        Result result = composeSnapshot(snapshot, std::move(picture), std::move(enlargement));
        {
            std::lock_guard lock(mutex_);
            if (readyResult_) {
                // Nobody took it: its storage serves a later composition.
                if (recycledFrame_.pixels.empty()) {
                    recycledFrame_ = std::move(readyResult_->frame);
                }
                // A frame handed back meanwhile stays in its slot; the untaken one is then freed
                // with its result.
                if (recycledPresentationFrame_.pixels.empty()) {
                    recycledPresentationFrame_ = std::move(readyResult_->presentationFrame);
                }
            }
            readyResult_ = std::move(result);
        }
        condition_.notify_all();
    }
}

NativeFrameComposer::Result NativeFrameComposer::composeSnapshot(const Snapshot& snapshot,
                                                                 NativeFrame picture,
                                                                 NativeFrame enlargement) {
    const Clock::time_point t0 = Clock::now();
    Result result;
    result.sequence = snapshot.sequence;
    result.gameNs = snapshot.gameNs;
    result.sourceFrame = snapshot.sourceFrame;
    result.submitted = snapshot.submitted;
    result.submitMs = snapshot.submitMs;
    result.queueMs = milliseconds(t0 - snapshot.submitted);
    // Read once, so a filter change during the composition waits for the next one.
    const int filter = presentationFilter_.load();
    const std::vector<std::uint8_t>& registers = snapshot.buffers[kVdp2RegistersBuffer];
    // A custom compose function may accept shorter buffers, and then both fields stay 0. BGON ends
    // at byte 0x21, so 34 bytes are needed.
    if (registers.size() >= kBgonOffset + 2) {
        result.videoMode = big_endian_word(registers, kTvmdOffset);
        result.layers = big_endian_word(registers, kBgonOffset);
    }
    const auto& b = snapshot.buffers;
    // The view points into the snapshot's buffers, which work() keeps alive during this call.
    const NativeVideoView view{b[0], b[1], b[2], b[3], b[4], b[5]};

    try {
        compose_(view, picture);
        const Clock::time_point t1 = Clock::now();
        result.composeMs = milliseconds(t1 - t0);
        if (filter == static_cast<int>(PresentationFilter::scale2x)) {
            scale2x(picture, enlargement);
        } else {
            clear_keeping_storage(enlargement);
        }
        result.filterMs = milliseconds(Clock::now() - t1);
    } catch (const std::exception& error) {
        result.error = error.what();
        // No enlargement goes out with a failure, not even a stale one.
        clear_keeping_storage(enlargement);
    }
    // Failed compositions count in both totals as well.
    busyNanoseconds_.fetch_add(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
    composedFrames_.fetch_add(1);
    // The picture is moved out even after a failure, which keeps its storage in circulation;
    // readers must look at `error` first.
    result.frame = std::move(picture);
    result.presentationFrame = std::move(enlargement);
    return result;
}

} // namespace velmora
