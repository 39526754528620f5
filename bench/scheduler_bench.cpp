#include "bench/two_cpu_session.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace {

namespace bench = velmora::bench;

// Arg 0: a clock that stands still; 1: the steady clock.
std::unique_ptr<velmora::NativeSession> twoCpuSession(bool steadyClock) {
    velmora::NativeSession::Clock clock;
    if (!steadyClock) {
        clock = [] { return std::uint64_t{0}; };
    }
    return bench::twoCpuSession(VELMORA_BOARD_DIR, VELMORA_SCHEDULER_EPROM, std::move(clock));
}

// Whole calls as the game thread makes them: guest units per host second.
void runCooperative(benchmark::State& state) {
    auto session = twoCpuSession(state.range(0) != 0);
    std::uint64_t units = 0;
    for (auto _ : state) {
        units += session->runCooperative(bench::kBudget);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
}
BENCHMARK(runCooperative)->Arg(0)->Arg(1);

// The same calls as the player makes them: the steady clock and the two observers it always
// installs.
void playerConfiguration(benchmark::State& state) {
    auto session = twoCpuSession(true);
    bench::PlayerCounters counters;
    bench::installPlayerObservers(*session, counters);
    std::uint64_t units = 0;
    for (auto _ : state) {
        units += session->runCooperative(bench::kBudget);
    }
    benchmark::DoNotOptimize(counters);
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
}
BENCHMARK(playerConfiguration);

// The same slices straight through the dispatcher: what the passes cost beyond it.
void slicesAlone(benchmark::State& state) {
    auto session = twoCpuSession(false);
    std::uint64_t units = 0;
    for (auto _ : state) {
        units += bench::runSlicesAlone(*session, 1);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
}
BENCHMARK(slicesAlone);

} // namespace

BENCHMARK_MAIN();
