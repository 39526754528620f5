#include "session/native_session.hpp"
#include "tests/support/session_test_access.hpp"
#include "tests/support/video_state.hpp"
#include "video/compose_frame.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The demo's picture at frame 48, composed as the frame composer's worker composes it.
void demoComposeFrame(benchmark::State& state) {
    constexpr std::uint64_t kFrame = 48;
    const std::string dir = VELMORA_DEMO_DIR "/";
    auto now = std::make_shared<std::uint64_t>(0);
    velmora::NativeSession session(dir + "eprom.bin", dir + "bios.bin", dir + "cartridge.bin",
                                   dir + "resident.bin", [now] { return *now += 500; });
    velmora::test::VideoState video;
    session.videoCallback = [&video](const velmora::NativeVideoView& view, std::uint64_t,
                                     std::uint64_t sourceFrame) {
        if (sourceFrame == kFrame) {
            const auto copy = [](auto from, std::vector<std::uint8_t>& to) {
                to.assign(from.begin(), from.end());
            };
            copy(view.displayFramebuffer, video.displayFramebuffer);
            copy(view.vdp2Vram, video.vram);
            copy(view.colorRam, video.colorRam);
            copy(view.vdp1Registers, video.vdp1Registers);
            copy(view.vdp2Registers, video.vdp2Registers);
        }
    };
    while (session.sourceVideoFrames < kFrame) {
        session.runCooperative(kBudget);
        Access::scsp(session).takeAudio();
    }
    velmora::NativeFrame frame;
    for (auto _ : state) {
        velmora::compose_native_frame_into(video.view(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(demoComposeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
