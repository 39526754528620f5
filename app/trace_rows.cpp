/*
 * Measures pictures by sampling their pixels and formats the rows of the four CSV files. The
 * writers keep no state and open no file; their column order must match the header constants
 * declared beside them. Only MotionSampler remembers anything between calls, namely the samples of
 * the previous picture.
 */
#include "app/trace_rows.hpp"

namespace velmora {
namespace {

constexpr std::size_t kBlackStride = 29;
constexpr std::size_t kMotionStride = 67;
constexpr std::uint32_t kColourBits = 0x00FFFFFF;

std::int64_t nanoseconds(SteadyTime time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Goes through whole nanoseconds to keep the fraction: 1,500,000 ns becomes 1.5.
double milliseconds(SteadyTime::duration duration) {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) /
           1e6;
}

} // namespace

double blackFraction(const NativeFrame& frame) {
    std::size_t sampled = 0;
    std::size_t black = 0;
    // 58 pixels give two samples, at 0 and 29.
    for (std::size_t i = 0; i < frame.pixels.size(); i += kBlackStride) {
        ++sampled;
        // The mask ignores the top byte, so 0xFF000000 counts as black.
        black += (frame.pixels[i] & kColourBits) == 0;
    }
    return sampled == 0 ? 1.0 : static_cast<double>(black) / static_cast<double>(sampled);
}

double MotionSampler::next(const NativeFrame& picture) {
    std::vector<std::uint32_t> samples;
    // The extra one covers the last partial stride: 135 pixels are sampled at 0, 67 and 134, and
    // 135 / 67 + 1 is 3.
    samples.reserve(picture.pixels.size() / kMotionStride + 1);
    for (std::size_t i = 0; i < picture.pixels.size(); i += kMotionStride) {
        samples.push_back(picture.pixels[i]);
    }
    double fraction = 0;
    if (!samples.empty() && samples.size() == previous_.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Compares the whole 32-bit word, top byte included, unlike the black test.
            changed += samples[i] != previous_[i];
        }
        fraction = static_cast<double>(changed) / static_cast<double>(samples.size());
    }
    // Kept even when the sizes differed, so that after a change of picture size the next call
    // compares like with like again.
    previous_ = std::move(samples);
    return fraction;
}

void writeVideoRow(std::ostream& out, const NativeFrameComposer::Result& result,
                   double blackFraction, std::uint32_t mainPc) {
    out << result.sequence << ',' << result.gameNs << ',' << result.videoMode << ','
        << result.layers << ',' << blackFraction << ',' << mainPc << '\n';
}

void writePerformanceRow(std::ostream& out, SteadyTime now,
                         const NativeFrameComposer::Result& result, std::uint64_t drawLists,
                         double coreMaxMs, double motionFraction) {
    out << nanoseconds(now) << ',' << result.sequence << ',' << result.gameNs << ',' << drawLists
        << ',' << result.composeMs << ',' << result.filterMs << ',' << result.queueMs << ','
        << result.submitMs << ',' << coreMaxMs << ',' << motionFraction << ',' << result.sourceFrame
        << '\n';
}

void writePaintRow(std::ostream& out, SteadyTime start, SteadyTime end,
                   std::uint64_t visibleSequence, std::optional<SteadyTime> visibleSubmitted) {
    // Age is taken at the start of the paint, so the paint's own duration is not part of it.
    const double frameAge = visibleSubmitted ? milliseconds(start - *visibleSubmitted) : 0.0;
    out << nanoseconds(start) << ',' << visibleSequence << ',' << milliseconds(end - start) << ','
        << frameAge << '\n';
}

void writeDxgiRow(std::ostream& out, const DxgiFrame& frame) {
    // The flag is its own column, which lets a reader tell missing statistics from real zeros.
    // lastPresent does not depend on it.
    const bool valid = frame.statsValid;
    out << nanoseconds(frame.start) << ',' << frame.visibleSequence << ','
        << frame.visibleSourceFrame << ',' << frame.lastPresent << ',' << (valid ? 1 : 0) << ','
        << (valid ? frame.presentCount : 0) << ',' << (valid ? frame.presentRefreshCount : 0) << ','
        << (valid ? frame.syncRefreshCount : 0) << ',' << (valid ? frame.syncQpcTime : 0) << '\n';
}

} // namespace velmora
