#include "video/scale2x.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>

namespace {

constexpr std::uint32_t kWidth = 352;
constexpr std::uint32_t kHeight = 240;

// A game-like picture: large areas of few colours with edges between them.
velmora::NativeFrame few_colour_frame() {
    const std::uint32_t palette[] = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    std::mt19937 random(352240);
    std::uniform_int_distribution<unsigned> pick(0, 3);
    velmora::NativeFrame frame{kWidth, kHeight, {}};
    frame.pixels.resize(std::size_t{kWidth} * kHeight);
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        const std::uint32_t colour = palette[pick(random)];
        for (std::size_t j = i; j < i + 4; ++j) {
            frame.pixels[j] = colour;
        }
    }
    return frame;
}

template <void (*Scale)(const velmora::NativeFrame&, velmora::NativeFrame&)>
void scale352x240(benchmark::State& state) {
    const velmora::NativeFrame source = few_colour_frame();
    velmora::NativeFrame target;
    for (auto _ : state) {
        Scale(source, target);
        benchmark::DoNotOptimize(target.pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(scale352x240<velmora::scale2x>)->Name("scale2x_352x240")->Unit(benchmark::kMillisecond);
BENCHMARK(scale352x240<velmora::scale2x_scalar>)
    ->Name("scale2x_scalar_352x240")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
