/*
 * Measures how many translated units per second the dispatcher retires on three guest loops. Each
 * benchmark starts a zeroed Context at its loop's address, sets the registers it wants and passes
 * it to runLoop, which builds the bus before timing begins and then runs slice after slice.
 */
#include "aot/dispatch.hpp"
#include "bench/flat_bus.hpp"

#include <benchmark/benchmark.h>
#include <span>

extern const unsigned char sh2BenchProgram[];
extern const std::size_t sh2BenchProgramSize;

namespace {

using velmora::aot::Context;

// The loops of guest/tests/sh2/bench.s.
constexpr std::uint32_t kBase = 0x06015000u;
constexpr std::uint32_t kAlu = 0x06015000u;
constexpr std::uint32_t kMemory = 0x06015100u;
constexpr std::uint32_t kCalls = 0x06015200u;
constexpr std::uint32_t kNested = 0x06015400u;
constexpr std::uint64_t kSlice = 64; // a scheduler quantum

// Units per second of a loop run in scheduler-sized slices against a flat bus.
void runLoop(benchmark::State& state, Context& c) {
    velmora::bench::FlatBus bus(kBase, std::span(sh2BenchProgram, sh2BenchProgramSize));
    for (auto _ : state) {
        // The same context goes into each call, so a slice resumes where the last one stopped.
        velmora::aot::run(c, bus, kSlice);
    }
    benchmark::DoNotOptimize(c.registers);
    // kIsRate divides by elapsed time alone, so c.retired must be the total of all slices, not of
    // one.
    state.counters["units/s"] =
        benchmark::Counter(static_cast<double>(c.retired), benchmark::Counter::kIsRate);
}

void straightLineAlu(benchmark::State& state) {
    Context c{};
    c.pc = kAlu;
    runLoop(state, c);
}
BENCHMARK(straightLineAlu);

void loadsAndStores(benchmark::State& state) {
    Context c{};
    c.pc = kMemory;
    c.reg(0, 0x20);
    c.reg(8, 0x06040000u);
    c.reg(9, 0x06048000u);
    c.reg(15, 0x06030000u);
    runLoop(state, c);
}
BENCHMARK(loadsAndStores);

void crossPageCalls(benchmark::State& state) {
    Context c{};
    c.pc = kCalls;
    c.reg(10, kNested);
    c.reg(15, 0x06030000u);
    runLoop(state, c);
}
BENCHMARK(crossPageCalls);

} // namespace

BENCHMARK_MAIN();
