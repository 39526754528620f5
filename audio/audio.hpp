#pragma once

#include "audio/wave_out_device.hpp"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace velmora {

// The host's sound output: 44,100 Hz stereo PCM16 through wave-out, in blocks of 10 ms. No
// thread and no callback: each submission reclaims finished blocks by polling the oldest one's
// done bit, writes every whole block it has and starts the device once 80 ms are queued. An
// empty device queue while playing is an underrun: the device pauses until 80 ms are queued again.
// A queue beyond 500 ms drops new blocks until it is back at 80 ms.
class Audio {
public:
    static constexpr std::size_t kBlockSamples = 882;                // stereo interleaved
    static constexpr std::uint64_t kBlockFrames = kBlockSamples / 2; // 10 ms
    static constexpr std::uint32_t kBlockBytes = kBlockSamples * sizeof(std::int16_t);
    static constexpr std::uint64_t kStartFrames = 8 * kBlockFrames;       // 80 ms
    static constexpr std::uint64_t kQueueLimitFrames = 50 * kBlockFrames; // 500 ms

    struct Block {
        WaveHeader header;
        std::array<std::int16_t, kBlockSamples> samples;
    };

    // The system's wave-out device; the Windows build only.
    Audio(double gain, bool mute);
    // Opens and pauses the device. Muted output plays zero samples at the normal rate.
    Audio(std::unique_ptr<WaveOutDevice> device, double gain, bool mute);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // One service's samples, interleaved stereo (an even count, possibly empty).
    void submit(std::vector<std::int16_t> samples);

    std::uint64_t queuedFrames() const { return queuedFrames_; }
    bool playing() const { return playing_; }
    std::uint64_t submittedFrames() const { return submittedFrames_; }
    std::uint64_t underruns() const { return underruns_; }
    std::uint64_t peakQueuedFrames() const { return peakQueuedFrames_; }
    // Frames left out because the device had fallen more than 500 ms behind.
    std::uint64_t droppedFrames() const { return droppedFrames_; }

private:
    void reclaim();
    void writeBlock(const std::int16_t* samples);
    void dropBlock();
    void endDropping();

    std::unique_ptr<WaveOutDevice> device_;
    double gain_;
    std::list<Block> blocks_; // oldest first; nodes never move while queued
    std::vector<std::int16_t> pending_;
    std::uint64_t queuedFrames_ = 0;
    bool playing_ = false;
    std::uint64_t submittedFrames_ = 0;
    std::uint64_t underruns_ = 0;
    std::uint64_t peakQueuedFrames_ = 0;
    std::uint64_t droppedFrames_ = 0;
    std::uint64_t episodeFrames_ = 0; // dropped since the queue passed 500 ms; 0: not dropping
};

} // namespace velmora
