#pragma once

#include "app/shown_frames.hpp"
#include "host/launch_settings.hpp"
#include "video/frame_composer.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>

// The UI loop's Direct3D step, over any presenter with ready, draw and present: a picture is
// drawn once, and presented again without a new draw only when a present was refused. A
// presenter that fails hands presentation over to GDI for the rest of the run.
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

// What a switch to GDI touches besides the presenter: the fallback line goes to `errors`, the
// composer takes the launcher filter over (Scale2x becomes its work again) and `repaint` asks
// the window for a GDI paint.
struct GpuFallback {
    std::ostream& errors;
    NativeFrameComposer& composer;
    std::function<void()> repaint;
};

// One Direct3D pass: presentShownFrame, then `presented(start)` after a successful present. A
// standard exception from either destroys the presenter (it is null afterwards) and falls back.
template <typename Presenter, typename Clock, typename Presented>
void presentOrFallBack(std::unique_ptr<Presenter>& presenter, const ShownFrames& shown,
                       GpuSequences& sequences, const LaunchSettings& settings, Clock now,
                       Presented&& presented, const GpuFallback& fallback) {
    try {
        const GpuOutcome outcome = presentShownFrame(*presenter, shown, sequences,
                                                     settings.stretch != 0, settings.filter, now);
        if (outcome.step == GpuStep::presented) {
            presented(outcome.start);
        }
    } catch (const std::exception& error) {
        fallback.errors << "GPU presentation fallback to GDI: " << error.what() << '\n';
        presenter.reset();
        fallback.composer.setPresentationFilter(settings.filter);
        fallback.repaint();
    }
}

} // namespace velmora
