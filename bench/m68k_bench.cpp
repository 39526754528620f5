#include "aot/dispatch.hpp"
#include "aot/m68k/registers.hpp"
#include "bench/flat_bus.hpp"

#include <benchmark/benchmark.h>
#include <span>

extern const unsigned char m68kPrograms[];
extern const std::size_t m68kProgramsSize;

namespace {

constexpr std::uint32_t kBase = 0x1000;
constexpr std::uint32_t kBenchLoop = 0x1500; // addq, add, move to memory, eor, dbra
constexpr std::uint32_t kData = 0x6000;
constexpr std::uint64_t kSlice = 24; // the 68000's scheduler quantum

// 68000 units per second of an in-page loop run in scheduler-sized slices against a flat bus.
void m68kInPageLoop(benchmark::State& state) {
    velmora::bench::FlatBus bus(kBase, std::span(m68kPrograms, m68kProgramsSize));
    velmora::aot_sound::Context c{};
    c.pc = kBenchLoop;
    c.stopPc = 0xFFFFFFFF;
    velmora::aot_sound::m68k::setA(c, 0, kData);
    for (auto _ : state) {
        velmora::aot_sound::run(c, bus, kSlice);
    }
    benchmark::DoNotOptimize(c.registers);
    state.counters["units/s"] =
        benchmark::Counter(static_cast<double>(c.retired), benchmark::Counter::kIsRate);
}
BENCHMARK(m68kInPageLoop);

} // namespace

BENCHMARK_MAIN();
