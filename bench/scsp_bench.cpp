#include "sound/native_scsp.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kBlockFrames = 441; // 10 ms of output per iteration

std::uint64_t frameTime(std::uint64_t n) {
    return (n * 1'000'000'000 + 44099) / 44100;
}

// Held levels; decaying levels keyed on together, so that all voices share one level; decaying
// levels keyed on a frame apart, so that every voice has its own.
enum class Envelope { Held, Decaying, DecayingApart };

// A chip with `voices` looped 16-bit voices keyed on, each through its own envelope, TL and pan.
struct Board {
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x100000);
    velmora::NativeScsp chip;
    bool apart;

    Board(int voices, Envelope envelope) : apart(envelope == Envelope::DecayingApart) {
        for (std::uint32_t i = 0; i < ram.size(); ++i) {
            ram[i] = static_cast<std::uint8_t>(i * 37u);
        }
        chip.attachSampleRam(ram);
        chip.write(0x400, 0x000F, 0);
        for (int s = 0; s < voices; ++s) {
            const auto base = static_cast<std::uint32_t>(s) * 0x20;
            chip.write(base + 0x02, static_cast<std::uint16_t>(s * 0x800), 0); // SA
            chip.write(base + 0x04, 0x0100, 0);                                // LSA
            chip.write(base + 0x06, 0x1F00, 0);                                // LEA
            // AR 31, D1R 0 (held) or 4, DL 0, D2R 0 (held) or 1; KRS 15.
            chip.write(base + 0x08, envelope == Envelope::Held ? 0x001F : 0x091F, 0);
            chip.write(base + 0x0A, 0x3C00, 0);
            chip.write(base + 0x0C, static_cast<std::uint16_t>(s & 7), 0);  // TL
            chip.write(base + 0x10, static_cast<std::uint16_t>(s * 19), 0); // OCT 0, FNS
            chip.write(base + 0x16, static_cast<std::uint16_t>(0xE000 | (s & 0x1F) << 8), 0);
        }
        keyOn(voices);
    }

    void keyOn(int voices) {
        for (int s = 0; s < voices; ++s) {
            chip.write(static_cast<std::uint32_t>(s) * 0x20, 0x1000, chip.renderedFrames);
        }
        const std::uint64_t first = chip.renderedFrames;
        for (int s = 0; s < voices; ++s) {
            chip.write(static_cast<std::uint32_t>(s) * 0x20, 0x1820,
                       frameTime(apart ? first + static_cast<std::uint64_t>(s) : first));
        }
    }
};

// Render cost per output frame, draining the queue as the game thread does.
void renderFrames(benchmark::State& state, Envelope envelope) {
    const int voices = static_cast<int>(state.range(0));
    Board board(voices, envelope);
    velmora::NativeScsp& chip = board.chip;
    const std::uint64_t first = chip.renderedFrames;
    for (auto _ : state) {
        chip.poll(frameTime(chip.renderedFrames + kBlockFrames));
        benchmark::DoNotOptimize(chip.takeAudio());
        if (voices > 0 && !chip.voices[0].active) {
            board.keyOn(voices);
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(chip.renderedFrames - first),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderHeld(benchmark::State& state) {
    renderFrames(state, Envelope::Held);
}
void renderDecaying(benchmark::State& state) {
    renderFrames(state, Envelope::Decaying);
}
BENCHMARK(renderHeld)->Arg(0)->Arg(1)->Arg(8)->Arg(32);
void renderDecayingApart(benchmark::State& state) {
    renderFrames(state, Envelope::DecayingApart);
}
BENCHMARK(renderDecaying)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(renderDecayingApart)->Arg(32);

// A poll whose time has made no frame due, with timer A counting.
void pollNothingDue(benchmark::State& state) {
    velmora::NativeScsp chip;
    chip.write(0x418, 0x0700, 0);
    const std::uint64_t now = frameTime(1) - 1;
    for (auto _ : state) {
        chip.poll(now);
    }
    benchmark::DoNotOptimize(chip.registers);
}
BENCHMARK(pollNothingDue);

} // namespace

BENCHMARK_MAIN();
