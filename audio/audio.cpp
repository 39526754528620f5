#include "audio/audio.hpp"

#include "sound/sample_clock.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kCannotOpen = "Cannot open Windows PCM audio output";
constexpr const char* kCannotPrime = "Cannot prime Windows PCM output";
constexpr const char* kCannotRebuffer = "Cannot rebuffer Windows PCM output";
constexpr const char* kSubmissionFailed = "Windows PCM audio submission failed";
constexpr const char* kCannotStart = "Cannot start buffered Windows PCM output";
constexpr const char* kDroppedBefore = "Audio output: dropped ";
constexpr const char* kDroppedAfter = " ms after the queue passed 500 ms";

constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kFrameBytes = kChannels * sizeof(std::int16_t);
constexpr WaveFormat kFormat{.formatTag = 1, // PCM
                             .channels = kChannels,
                             .samplesPerSecond = audioSampleRate,
                             .averageBytesPerSecond = audioSampleRate * kFrameBytes,
                             .blockAlign = kFrameBytes,
                             .bitsPerSample = 16};

// The largest double below one half. Truncating after adding it rounds halves away from zero
// exactly, where adding one half itself would round 0.49999999999999994 up to 1.
constexpr double kBelowHalf = 0x1.fffffffffffffp-2;

std::int16_t scaled(std::int16_t sample, double gain) {
    const double product = sample * gain;
    return static_cast<std::int16_t>(
        static_cast<std::int32_t>(product + std::copysign(kBelowHalf, product)));
}

} // namespace

Audio::Audio(std::unique_ptr<WaveOutDevice> device, double gain, bool mute)
    : device_(std::move(device)), gain_(mute ? 0.0 : gain) {
    if (!device_->open(kFormat)) {
        throw std::runtime_error(kCannotOpen);
    }
    // Paused from the start, so that blocks queue without playing until 80 ms are there.
    if (!device_->pause()) {
        device_->close();
        device_.reset();
        throw std::runtime_error(kCannotPrime);
    }
    if (const auto name = device_->productName()) {
        std::cout << "Audio output: " << *name << " (44100 Hz, stereo PCM16)" << std::endl;
    }
}

Audio::~Audio() {
    if (episodeFrames_ != 0) {
        endDropping();
    }
    device_->reset();
    for (Block& block : blocks_) {
        device_->unprepare(block.header);
    }
    device_->close();
}

void Audio::submit(std::vector<std::int16_t> samples) {
    reclaim();
    if (episodeFrames_ != 0 && queuedFrames_ <= kStartFrames) {
        endDropping();
    }
    if (blocks_.empty() && playing_) {
        ++underruns_;
        playing_ = false;
        if (!device_->pause()) {
            throw std::runtime_error(kCannotRebuffer);
        }
    }

    if (gain_ != 1.0) {
        for (std::int16_t& sample : samples) {
            sample = scaled(sample, gain_);
        }
    }
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    std::size_t consumed = 0;
    for (; pending_.size() - consumed >= kBlockSamples; consumed += kBlockSamples) {
        if (episodeFrames_ != 0 || queuedFrames_ > kQueueLimitFrames) {
            dropBlock();
        } else {
            writeBlock(pending_.data() + consumed);
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(consumed));

    if (!playing_ && queuedFrames_ >= kStartFrames) {
        if (!device_->restart()) {
            throw std::runtime_error(kCannotStart);
        }
        playing_ = true;
    }
}

// Blocks finish in the order written, so only the oldest one is polled.
void Audio::reclaim() {
    while (!blocks_.empty() && device_->done(blocks_.front().header)) {
        queuedFrames_ -= kBlockFrames;
        device_->unprepare(blocks_.front().header);
        blocks_.pop_front();
    }
}

void Audio::writeBlock(const std::int16_t* samples) {
    Block& block = blocks_.emplace_back();
    std::copy_n(samples, kBlockSamples, block.samples.begin());
    block.header.data = reinterpret_cast<char*>(block.samples.data());
    block.header.bufferLength = kBlockBytes;
    if (!device_->prepare(block.header) || !device_->write(block.header)) {
        throw std::runtime_error(kSubmissionFailed);
    }
    queuedFrames_ += kBlockFrames;
    submittedFrames_ += kBlockFrames;
    peakQueuedFrames_ = std::max(peakQueuedFrames_, queuedFrames_);
}

// The chip renders by the host's clock and the device plays by its own crystal, so a device a
// little slower than 44,100 Hz falls behind without end. Leaving a block out keeps the latency
// bounded, where stopping the run would lose the game to an ordinary property of sound hardware.
// Once past the limit the stream keeps dropping until the queue is down to the start level: a
// queue left near the limit would keep the sound half a second behind the picture for good.
void Audio::dropBlock() {
    droppedFrames_ += kBlockFrames;
    episodeFrames_ += kBlockFrames;
}

// One line per episode, once its amount is known: when the queue is back at the start level, or
// at shutdown.
void Audio::endDropping() {
    std::cerr << kDroppedBefore << episodeFrames_ * 1000 / audioSampleRate << kDroppedAfter
              << std::endl;
    episodeFrames_ = 0;
}

} // namespace velmora
