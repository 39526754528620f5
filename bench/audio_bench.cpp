#include "audio/audio.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A device that keeps pace with the stream: a block is done once nine newer ones are written,
// so the queue stays at about 90 ms and the stream keeps playing.
class SteadyDevice final : public velmora::WaveOutDevice {
public:
    bool open(const velmora::WaveFormat&) override { return true; }
    bool pause() override { return true; }
    bool restart() override { return true; }
    void reset() override {}
    void close() override {}
    std::optional<std::string> productName() override { return std::nullopt; }
    bool prepare(velmora::WaveHeader& header) override {
        header.reserved = ++written;
        return true;
    }
    bool write(velmora::WaveHeader&) override { return true; }
    void unprepare(velmora::WaveHeader&) override {}
    bool done(const velmora::WaveHeader& header) override {
        return written - header.reserved >= kQueuedBlocks;
    }

private:
    static constexpr std::uintptr_t kQueuedBlocks = 9;
    std::uintptr_t written = 0;
};

// One game-thread service of state.range(0) ms at gain 0.7: the frames the chip renders in that
// time, a varying tone, handed over as a new array as the chip's queue hands it over.
void submitService(benchmark::State& state) {
    const auto milliseconds = static_cast<std::uint64_t>(state.range(0));
    velmora::Audio audio(std::make_unique<SteadyDevice>(), 0.7, false);
    std::vector<std::int16_t> tone(2 * 4410);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<std::int16_t>((i * 2654435761u) >> 16);
    }
    std::uint64_t service = 0;
    for (auto _ : state) {
        // Frames due by the end of this service less those due by its start: 220 or 221 for 5 ms.
        const std::uint64_t first = service * milliseconds * 441 / 10;
        const std::uint64_t last = (service + 1) * milliseconds * 441 / 10;
        ++service;
        const auto begin = tone.begin() + static_cast<std::ptrdiff_t>(2 * (first % 4410));
        audio.submit(std::vector<std::int16_t>(
            begin, begin + static_cast<std::ptrdiff_t>(2 * (last - first))));
    }
    if (audio.underruns() != 0 || audio.droppedFrames() != 0) {
        state.SkipWithError("the queue did not stay steady");
    }
    state.counters["queued_ms"] = static_cast<double>(audio.queuedFrames()) * 1000.0 / 44100.0;
}
BENCHMARK(submitService)->ArgName("ms")->Arg(5)->Arg(10);

} // namespace

BENCHMARK_MAIN();
