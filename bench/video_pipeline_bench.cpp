/*
 * Times two frame scalers, scale2x and scale2x_scalar, through one template, so that both run the
 * same loop and report frames per second.
 */
#include "bench/few_colour_frame.hpp"
#include "video/scale2x.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

template <void (*Scale)(const velmora::NativeFrame&, velmora::NativeFrame&)>
void scale352x240(benchmark::State& state) {
    const velmora::NativeFrame source = velmora::bench::few_colour_frame();
    velmora::NativeFrame target;
    for (auto _ : state) {
        Scale(source, target);
        // The pointer escapes here and the clobber counts as a read of its memory, so the compiler
        // must keep the pixel writes of each pass.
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
