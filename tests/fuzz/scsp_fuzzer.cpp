#include "sound/native_scsp.hpp"
#include "tests/fuzz/harness.hpp"

#include <vector>

// The sound chip under arbitrary register writes over arbitrary sound RAM: a count of writes,
// each an offset, a value and the frames rendered before it, then the sound RAM's bytes,
// repeated over all of it. At most a second of sound is rendered.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {
    "SCSP register read alignment/range",
    "SCSP register write alignment/range",
    "SCSP internal DMA engine pending",
    "SCSP DSP signal processing pending",
    "SCSP PCM has no attached sample RAM",
    "SCSP internal waveform synthesis pending at slot ",
    "SCSP phase modulation pending at slot ",
    "SCSP LFO modulation pending at slot ",
    "SCSP inverted loop interval",
    "SCSP active waveform/modulation pending",
    "SCSP monotonic audio clock moved backwards",
    "SCSP audio backlog exceeds ten seconds",
};

constexpr std::size_t kSoundRamBytes = 0x100000;
constexpr std::uint64_t kFrameRate = 44'100;
constexpr std::uint64_t kMostFrames = kFrameRate;
// A wait of 0xFF stands for eleven seconds: more than the chip renders at once.
constexpr std::uint8_t kLongWait = 0xFF;
constexpr std::uint64_t kLongWaitFrames = 11 * kFrameRate;
constexpr std::uint32_t kOffsetMask = 0x1FFF; // the register window and beyond it, odd included

std::uint64_t frameTime(std::uint64_t frames) {
    return (frames * 1'000'000'000 + kFrameRate - 1) / kFrameRate;
}

struct Write {
    std::uint32_t offset;
    std::uint16_t value;
    std::uint8_t wait;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        std::vector<Write> writes(input.take<std::uint8_t>());
        for (Write& write : writes) {
            write.offset = input.take<std::uint16_t>() & kOffsetMask;
            write.value = input.take<std::uint16_t>();
            write.wait = input.take<std::uint8_t>();
        }
        std::vector<std::uint8_t> ram(kSoundRamBytes);
        const std::span<const std::uint8_t> pattern = input.rest();
        for (std::size_t i = 0; i < ram.size() && !pattern.empty(); ++i) {
            ram[i] = pattern[i % pattern.size()];
        }
        velmora::NativeScsp chip;
        chip.attachSampleRam(ram);
        std::uint64_t frames = 0;
        for (const Write& write : writes) {
            frames = write.wait == kLongWait ? frames + kLongWaitFrames
                                             : std::min(frames + write.wait, kMostFrames);
            chip.write(write.offset, write.value, frameTime(frames));
            chip.read(write.offset);
        }
        chip.poll(frameTime(kMostFrames));
        chip.takeAudio();
    });
}
