#include "aot/data_bus.hpp"
#include "bench/two_cpu_session.hpp"
#include "session/native_session.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>

namespace {

// The board images of this build; VELMORA_BOARD_DIR is their folder.
std::unique_ptr<velmora::NativeSession> boardSession(velmora::NativeSession::Clock hostClock = {}) {
    const std::string dir = VELMORA_BOARD_DIR "/";
    return std::make_unique<velmora::NativeSession>(dir + "eprom.bin", dir + "bios.bin",
                                                    dir + "cartridge.bin", dir + "resident.bin",
                                                    std::move(hostClock));
}

constexpr std::uint32_t kData = 0x06010000;
constexpr std::uint32_t kWindow = 0xFFC; // a 4 KiB stretch of aligned words

// A translated 32-bit load of work RAM: through the bus interface, as pages call it.
void workRamRead32(benchmark::State& state) {
    auto session = boardSession();
    velmora::aot::DataBus& bus = *session;
    std::uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bus.read(kData + offset, 4));
        offset = (offset + 4) & kWindow;
    }
}
BENCHMARK(workRamRead32);

void workRamWrite32(benchmark::State& state) {
    auto session = boardSession();
    velmora::aot::DataBus& bus = *session;
    std::uint32_t offset = 0;
    for (auto _ : state) {
        bus.write(kData + offset, 4, offset);
        offset = (offset + 4) & kWindow;
    }
    benchmark::ClobberMemory();
}
BENCHMARK(workRamWrite32);

// The guard every translated unit runs: a work-RAM instruction word (arg 0) and a boot-ROM
// pair (arg 1).
void guard(benchmark::State& state, velmora::NativeSession& session) {
    velmora::aot::DataBus& bus = session;
    const bool pair = state.range(0) != 0;
    const std::uint32_t address = pair ? 0x00000200 : 0x06004108;
    const std::uint32_t opcode = pair ? 0xE0017002 : 0x7001;
    const std::uint32_t width = pair ? 4 : 2;
    for (auto _ : state) {
        bus.verifySource(address, opcode, width);
    }
}

void verifySource(benchmark::State& state) {
    guard(state, *boardSession());
}
BENCHMARK(verifySource)->Arg(0)->Arg(1);

// The same guards with the player's observers installed: three address tests and at most one
// increment per unit.
void verifySourceObserved(benchmark::State& state) {
    auto session = boardSession();
    velmora::bench::PlayerCounters counters;
    velmora::bench::installPlayerObservers(*session, counters);
    guard(state, *session);
    benchmark::DoNotOptimize(counters);
}
BENCHMARK(verifySourceObserved)->Arg(0)->Arg(1);

// The video poll of every scheduler pass when no raster event falls due: guest time stands
// still, with no list running.
void pollVideoWithoutEvent(benchmark::State& state) {
    auto session = boardSession([] { return std::uint64_t{5'000'000}; });
    session->pollVideo(); // the first poll only resynchronises
    for (auto _ : state) {
        benchmark::DoNotOptimize(session->pollVideo());
    }
}
BENCHMARK(pollVideoWithoutEvent);
constexpr std::uint32_t kDmaBytes = 0x10000;

// SCU DMA channel 0, direct and immediate, started by its DxEN write through the map as the
// guest starts it.
void scuDma(benchmark::State& state, std::uint32_t source, std::uint32_t destination) {
    auto session = boardSession();
    constexpr std::uint32_t kChannel0 = 0x05FE0000;
    session->write(kChannel0 + 0x00, 4, source);
    session->write(kChannel0 + 0x04, 4, destination);
    session->write(kChannel0 + 0x08, 4, kDmaBytes);
    session->write(kChannel0 + 0x0C, 4, 0x101); // source advances, destination steps by 2
    session->write(kChannel0 + 0x14, 4, 7);     // immediate start
    for (auto _ : state) {
        session->write(kChannel0 + 0x10, 4, 0x101); // EN and GO
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDmaBytes);
}

void scuDmaWorkRamToVdp2Vram(benchmark::State& state) {
    scuDma(state, 0x06000000, 0x05E00000);
}
BENCHMARK(scuDmaWorkRamToVdp2Vram);

void scuDmaCartridgeToVdp1Vram(benchmark::State& state) {
    scuDma(state, 0x02000000, 0x05C00000);
}
BENCHMARK(scuDmaCartridgeToVdp1Vram);

// The master's SH-2 DMA channel 0 in longwords, restarted by its CHCR write.
void cpuDmaWorkRamToWorkRam(benchmark::State& state) {
    auto session = boardSession();
    constexpr std::uint32_t kLongwordCopy = 1u << 14 | 1u << 12 | 2u << 10 | 1u << 9 | 1u;
    session->write(0xFFFFFF80, 4, 0x06000000); // SAR0
    session->write(0xFFFFFF84, 4, 0x06080000); // DAR0
    session->write(0xFFFFFFB0, 4, 1);          // DMAOR: DME
    for (auto _ : state) {
        session->write(0xFFFFFF88, 4, kDmaBytes / 4); // TCR0
        session->write(0xFFFFFF8C, 4, kLongwordCopy); // CHCR0, TE cleared: runs
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDmaBytes);
}
BENCHMARK(cpuDmaWorkRamToWorkRam);

} // namespace

BENCHMARK_MAIN();
