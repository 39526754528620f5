#include "aot/dispatch.hpp"
#include "session/native_session.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Loops of guest/tests/scheduler/eprom.s: two units a pass each.
constexpr std::uint32_t kSlaveLoop = 0x06005000;
constexpr std::uint32_t kSlaveStack = 0x06001000;
constexpr std::uint64_t kBudget = 0x2000; // what the game thread asks for each time
constexpr std::uint64_t kSlice = 64;

// The board images with the scheduler's EPROM; the master loops from its entry point and the
// slave, started, loops on its own. Arg 0: a clock that stands still; 1: the steady clock.
std::unique_ptr<velmora::NativeSession> twoCpuSession(bool steadyClock) {
    const std::string dir = VELMORA_BOARD_DIR "/";
    velmora::NativeSession::Clock clock;
    if (!steadyClock) {
        clock = [] { return std::uint64_t{0}; };
    }
    auto session = std::make_unique<velmora::NativeSession>(VELMORA_SCHEDULER_EPROM,
                                                            dir + "bios.bin", dir + "cartridge.bin",
                                                            dir + "resident.bin", std::move(clock));
    session->startSlave();
    session->slaveContext.pc = kSlaveLoop;
    session->slaveContext.reg(15, kSlaveStack);
    return session;
}

// Whole calls as the game thread makes them: guest units per host second.
void runCooperative(benchmark::State& state) {
    auto session = twoCpuSession(state.range(0) != 0);
    std::uint64_t units = 0;
    for (auto _ : state) {
        units += session->runCooperative(kBudget);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
}
BENCHMARK(runCooperative)->Arg(0)->Arg(1);

// The same slices straight through the dispatcher: what the passes cost beyond it.
void slicesAlone(benchmark::State& state) {
    auto session = twoCpuSession(false);
    std::uint64_t units = 0;
    for (auto _ : state) {
        for (std::uint64_t done = 0; done < kBudget; done += 2 * kSlice) {
            velmora::aot::run(session->masterContext, *session, kSlice);
            velmora::aot::run(session->slaveContext, *session, kSlice);
        }
        units += kBudget;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
}
BENCHMARK(slicesAlone);

} // namespace

BENCHMARK_MAIN();
