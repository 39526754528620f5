// The player's configuration against the same slices alone, timed in the Windows build (run
// under Wine), where Google Benchmark is not built. The cases are timed in alternating rounds and
// each keeps its fastest round, so that all of them see the same machine.
#include "bench/two_cpu_session.hpp"
#include "session/calibrated_steady_clock.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

namespace bench = velmora::bench;

constexpr int kRounds = 200;
constexpr std::uint64_t kCallsPerRound = 64;
constexpr std::uint64_t kClockSpanNs = 1'000'000'000;

// Guest units per host second of one round; `best` keeps the fastest.
template <class Run> void timeRound(Run run, double& best) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t units = run();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(units) / elapsed.count());
}

// Nanoseconds per reading of the steady clock and of the session's default host clock, and how
// far the second strays from the first over `spanNs`: the largest distance of a reading from
// the steady readings taken just before and after it.
void timeClocks(std::uint64_t spanNs) {
    velmora::CalibratedSteadyClock clock;
    constexpr int kReadings = 1'000'000;
    const auto timeReadings = [](auto read) {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sum = 0;
        for (int i = 0; i < kReadings; ++i) {
            sum += read();
        }
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        return sum != 0 ? elapsed.count() / kReadings : 0.0;
    };
    std::uint64_t farthest = 0;
    for (std::uint64_t before = 0; before < spanNs;) {
        before = clock.steadyNow();
        const std::uint64_t now = clock.now();
        const std::uint64_t after = clock.steadyNow();
        farthest =
            std::max({farthest, before > now ? before - now : 0, now > after ? now - after : 0});
    }
    const double steady = timeReadings([&] { return clock.steadyNow(); });
    const double calibrated = timeReadings([&] { return clock.now(); });
    std::printf("steady clock %.1f ns a reading; host clock %.1f ns (%s), at most %llu ns off\n",
                steady, calibrated, clock.counting() ? "time-stamp counter" : "steady clock",
                static_cast<unsigned long long>(farthest));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scheduler_timing BOARD_DIR SCHEDULER_EPROM\n");
        return 2;
    }
    const std::string boardDir = argv[1];
    const std::string eprom = argv[2];
    auto player = bench::twoCpuSession(boardDir, eprom);
    bench::PlayerCounters counters;
    bench::installPlayerObservers(*player, counters);
    auto unobserved = bench::twoCpuSession(boardDir, eprom);
    auto alone = bench::twoCpuSession(boardDir, eprom, [] { return std::uint64_t{0}; });

    double playerBest = 0;
    double unobservedBest = 0;
    double aloneBest = 0;
    for (int round = 0; round < kRounds; ++round) {
        timeRound([&] { return bench::runCalls(*player, kCallsPerRound); }, playerBest);
        timeRound([&] { return bench::runCalls(*unobserved, kCallsPerRound); }, unobservedBest);
        timeRound([&] { return bench::runSlicesAlone(*alone, kCallsPerRound); }, aloneBest);
    }
    std::printf("playerConfiguration %.1f M units/s\n", playerBest / 1e6);
    std::printf("runCooperative, steady clock, no observers %.1f M units/s\n",
                unobservedBest / 1e6);
    std::printf("slicesAlone %.1f M units/s\n", aloneBest / 1e6);
    std::printf("playerConfiguration / slicesAlone %.3f\n", playerBest / aloneBest);
    timeClocks(kClockSpanNs);
    return 0;
}
