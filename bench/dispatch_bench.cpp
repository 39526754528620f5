#include "aot/dispatch.hpp"
#include "bench/flat_bus.hpp"

#include <benchmark/benchmark.h>
#include <span>

extern const unsigned char dispatchProgram[];
extern const std::size_t dispatchProgramSize;

namespace {

constexpr std::uint32_t kBase = 0x06004000u;
constexpr std::uint32_t kBenchLoop = 0x06004500u; // add, add, bra/nop: three units a pass
constexpr std::uint64_t kSlice = 64;

// Units per second of an in-page loop run in scheduler-sized slices against a flat bus.
void inPageLoop(benchmark::State& state) {
    velmora::bench::FlatBus bus(kBase, std::span(dispatchProgram, dispatchProgramSize));
    velmora::aot::Context c{};
    c.pc = kBenchLoop;
    for (auto _ : state) {
        velmora::aot::run(c, bus, kSlice);
    }
    benchmark::DoNotOptimize(c.registers);
    state.counters["units/s"] =
        benchmark::Counter(static_cast<double>(c.retired), benchmark::Counter::kIsRate);
}
BENCHMARK(inPageLoop);

} // namespace

BENCHMARK_MAIN();
