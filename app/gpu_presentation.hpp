#pragma once

#include "app/shown_frames.hpp"

#include <cstdint>

// The UI loop's Direct3D step, over any presenter with ready, draw and present: a picture is
// drawn once, and presented again without a new draw only when a present was refused.
namespace velmora {

// The sequences of the picture last drawn into the back buffer and last presented.
struct GpuSequences {
    std::uint64_t drawn = 0;
    std::uint64_t presented = 0;

    // A picture is shown that has not been presented yet.
    bool due(const ShownFrames& shown) const {
        return shown.frame.width != 0 && presented != shown.visibleSequence;
    }
};

enum class GpuStep { notReady, drawRefused, presentRefused, presented };

struct GpuOutcome {
    GpuStep step = GpuStep::notReady;
    SteadyTime start; // taken once the presenter was ready
};

template <typename Presenter, typename Clock>
GpuOutcome presentShownFrame(Presenter& presenter, const ShownFrames& shown,
                             GpuSequences& sequences, bool stretch, int filter, Clock now) {
    if (!presenter.ready()) {
        return {};
    }
    const SteadyTime start = now();
    if (sequences.drawn != shown.visibleSequence) {
        if (!presenter.draw(shown.frame, stretch, filter)) {
            return {GpuStep::drawRefused, start};
        }
        sequences.drawn = shown.visibleSequence;
    }
    if (!presenter.present()) {
        return {GpuStep::presentRefused, start};
    }
    sequences.presented = shown.visibleSequence;
    return {GpuStep::presented, start};
}

} // namespace velmora
