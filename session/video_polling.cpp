#include "aot/big_endian.hpp"
#include "devices/scu/scu_dma.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "session/native_session.hpp"
#include "video/compose_frame.hpp"

// The raster events: blanking interrupts, DMA start factors, frame boundaries and the
// publication of each new frame.
namespace velmora {
namespace {

constexpr std::uint32_t kTvmd = 0x00;
constexpr std::size_t kDrawFramebuffer = 0x80000;

// start lies in (after, upTo].
bool crossed(std::uint64_t start, std::uint64_t after, std::uint64_t upTo) {
    return start > after && start <= upTo;
}

} // namespace

RasterSample NativeSession::pollVideo() {
    return sampleVideo(pollGpuThenTime(guestClock()));
}

void NativeSession::advanceVideo(std::uint64_t now) {
    now = pollGpuThenTime(now);
    if (configureRaster(now) == lastRasterGeneration && now < rasterDueNs) {
        return;
    }
    sampleVideo(now);
}

// The end of a list starts the DMA channels waiting for it, and one that writes TVMD restarts
// the raster timing at the guest time of that write, after `now`: the raster is then sampled at
// the guest time read again. Where nothing restarted, `now` still serves.
std::uint64_t NativeSession::pollGpuThenTime(std::uint64_t now) {
    const std::uint64_t generation = rasterClock.generation();
    pollGpu(now);
    return rasterClock.generation() == generation ? now : guestClock();
}

std::uint64_t NativeSession::configureRaster(std::uint64_t now) {
    return rasterClock.configure(loadBe16(&vdp2Registers[kTvmd]), clock28(workRam->bytes), now);
}

RasterSample NativeSession::sampleVideo(std::uint64_t now) {
    const std::uint64_t framesBefore = sourceVideoFrames;
    const std::uint64_t generation = configureRaster(now);
    const RasterSample sample = rasterClock.sample(now);
    const std::uint64_t lineStart = sample.lines * sample.dotsPerLine;
    const std::uint64_t hblankStart = lineStart + sample.visibleWidth;
    rasterDueNs = rasterClock.timeOfDot(sample.dots < hblankStart ? hblankStart
                                                                  : lineStart + sample.dotsPerLine);
    if (generation != lastRasterGeneration) {
        // A restart of the timing only resynchronises.
        lastRasterGeneration = generation;
        lastRasterDots = sample.dots;
        return sample;
    }

    const std::uint64_t after = lastRasterDots;
    for (std::uint64_t line = after / sample.dotsPerLine; line <= sample.lines; ++line) {
        const std::uint64_t start = line * sample.dotsPerLine;
        const std::uint64_t lineInFrame = line % sample.linesPerFrame;
        if (crossed(start, after, sample.dots)) {
            if (lineInFrame == 0) {
                raiseScuSource(kScuVblankOut, ScuDma::kFactorVblankOut);
                frameBoundary();
            } else if (lineInFrame == sample.visibleHeight) {
                raiseScuSource(kScuVblankIn, ScuDma::kFactorVblankIn);
            }
        }
        if (lineInFrame < sample.visibleHeight &&
            crossed(start + sample.visibleWidth, after, sample.dots)) {
            raiseScuSource(kScuHblankIn, ScuDma::kFactorHblankIn);
        }
    }
    lastRasterDots = sample.dots;

    if (sourceVideoFrames != framesBefore && videoCallback) {
        videoCallback(videoView(), guestClock(), sourceVideoFrames);
    }
    return sample;
}

std::span<std::uint8_t> NativeSession::drawFramebuffer() {
    return std::span(vdp1Memory).subspan(kDrawFramebuffer, NativeVideoView::kFramebufferBytes);
}

NativeVideoView NativeSession::videoView() const {
    return {displayFramebuffer,
            std::span(vdp1Memory).subspan(kDrawFramebuffer, NativeVideoView::kFramebufferBytes),
            vdp2Vram,
            colorRam,
            vdp1Registers,
            vdp2Registers};
}

NativeFrame NativeSession::composeFrame() {
    const HostWorkScope work(*this, kFrameCompositionCost);
    return compose_native_frame(videoView());
}

void NativeSession::raiseScuSource(std::uint32_t source, std::uint32_t factor) {
    postScu(source);
    triggerScuDma(factor);
}

} // namespace velmora
