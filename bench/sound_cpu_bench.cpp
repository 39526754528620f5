#include "session/native_session.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

extern const unsigned char soundDriver[];
extern const std::size_t soundDriverSize;

namespace {

constexpr std::uint32_t kSoundRam = 0x05A00000;
constexpr std::uint64_t kSoundQuantum = 24; // the scheduler's 68000 turn

// The board session with the test driver copied in and released, idling in its loop.
std::unique_ptr<velmora::NativeSession> runningDriver() {
    const std::string dir = VELMORA_BOARD_DIR "/";
    auto session = std::make_unique<velmora::NativeSession>(
        dir + "eprom.bin", dir + "bios.bin", dir + "cartridge.bin", dir + "resident.bin");
    for (std::size_t i = 0; i < soundDriverSize; ++i) {
        session->write(kSoundRam + static_cast<std::uint32_t>(i), 1, soundDriver[i]);
    }
    session->resetSoundPort(0);
    return session;
}

// One 68000 turn: the interrupt check with its chip poll, then the translated pages.
void soundTurn(benchmark::State& state) {
    auto session = runningDriver();
    for (auto _ : state) {
        benchmark::DoNotOptimize(session->runSound(kSoundQuantum));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSoundQuantum));
}
BENCHMARK(soundTurn);

} // namespace

BENCHMARK_MAIN();
