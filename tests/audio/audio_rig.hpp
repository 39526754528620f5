#pragma once

#include "audio/audio.hpp"
#include "tests/audio/fake_wave_out.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::test {

// `count` samples of one value.
inline std::vector<std::int16_t> samples(std::size_t count, std::int16_t value) {
    return std::vector<std::int16_t>(count, value);
}

// A stream over the scripted device; the script outlives the stream.
struct AudioRig {
    WaveOutScript script;
    std::unique_ptr<Audio> audio;

    explicit AudioRig(double gain = 1.0, bool mute = false)
        : audio(std::make_unique<Audio>(std::make_unique<FakeWaveOut>(script), gain, mute)) {}

    // One submission per block, block i holding the value first + i.
    void feedBlocks(int count, std::int16_t first = 0) {
        for (int i = 0; i < count; ++i) {
            audio->submit(samples(Audio::kBlockSamples, static_cast<std::int16_t>(first + i)));
        }
    }
};

} // namespace velmora::test
