#include "session/native_session.hpp"
#include "tests/demo/demo_run.hpp"
#include "tests/support/session_test_access.hpp"
#include "video/compose_frame.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using Access = velmora::NativeSessionTestAccess;

constexpr std::uint64_t kBudget = 0x2000; // what the game thread asks for each time
// Past the set-up: the slave and the 68000 run, frames come out.
constexpr std::uint64_t kWarmUpCalls = 200;

// The demo's image set with the steady host clock, past its set-up.
std::unique_ptr<velmora::NativeSession> demoSession() {
    const std::string dir = VELMORA_DEMO_DIR "/";
    auto session = std::make_unique<velmora::NativeSession>(
        dir + "eprom.bin", dir + "bios.bin", dir + "cartridge.bin", dir + "resident.bin");
    for (std::uint64_t i = 0; i < kWarmUpCalls; ++i) {
        session->runCooperative(kBudget);
        Access::scsp(*session).takeAudio();
    }
    return session;
}

// Whole calls as the game thread makes them: guest units of the three CPUs per host second.
void demoRunCooperative(benchmark::State& state) {
    auto session = demoSession();
    const std::uint64_t master = session->masterContext.retired;
    const std::uint64_t slave = session->slaveContext.retired;
    const std::uint64_t sound = session->soundContext.retired;
    std::uint64_t units = 0;
    for (auto _ : state) {
        units += session->runCooperative(kBudget);
        benchmark::DoNotOptimize(Access::scsp(*session).takeAudio());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(units));
    const auto share = [units](std::uint64_t retired) {
        return benchmark::Counter(static_cast<double>(retired) / static_cast<double>(units));
    };
    state.counters["master"] = share(session->masterContext.retired - master);
    state.counters["slave"] = share(session->slaveContext.retired - slave);
    state.counters["sound"] = share(session->soundContext.retired - sound);
}
BENCHMARK(demoRunCooperative);

// The device polls one pass makes before its slice, alone: multiplied by the passes of a call
// (about 0x2000 / 50 units a pass with full quanta) against a call's time, their share of it.
void demoPassPolls(benchmark::State& state) {
    auto session = demoSession();
    for (auto _ : state) {
        Access::pollSmpc(*session);
        Access::pollVideo(*session);
        session->pollScsp();
        session->updateSoundRequest();
    }
    Access::scsp(*session).takeAudio();
}
BENCHMARK(demoPassPolls);

// The demo's picture at its golden frame, composed as the frame composer's worker composes it.
void demoComposeFrame(benchmark::State& state) {
    const velmora::test::VideoState video = velmora::test::runDemo(VELMORA_DEMO_DIR "/").golden;
    velmora::NativeFrame frame;
    for (auto _ : state) {
        velmora::compose_native_frame_into(video.view(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(demoComposeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
