/*
 * Measures DMA throughput in bytes per second, 64 KiB an iteration: through SCU channel 0 between
 * two pairs of memories, and through a CPU channel inside work RAM. Both engines reach memory
 * through the same block-searching class, so the cost of finding the block is part of the result.
 * Memory and controllers are set up before the timed loop.
 */
#include "aot/big_endian.hpp"
#include "boot/native_platform.hpp"
#include "devices/dma_memory.hpp"
#include "devices/onchip/cpu_dma.hpp"
#include "devices/scu/scu_dma.hpp"
#include "devices/scu/scu_registers.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace velmora;

// DMA memory shaped like the session's direct blocks: work RAM, VDP1 memory, VDP2 VRAM and a
// cartridge window, found by address range on every access, with the range check.
class BoardMemory : public NativeDmaMemory {
public:
    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        const std::uint8_t* p = at(address, width);
        return loadBe(p, width);
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        std::uint8_t* p = at(address, width);
        storeBe(p, width, value);
    }

    // Uses the lookup only for its check: a span that does not fit in one block throws. The
    // address comes back unchanged, as no mirrors are folded here.
    std::uint32_t validateRange(std::uint32_t address, std::uint64_t length, bool) override {
        at(address, length);
        return address;
    }

private:
    struct Block {
        std::uint32_t base;
        std::vector<std::uint8_t> bytes;
    };

    // Searches the blocks in order, so work RAM is found first and the cartridge last. For
    // example, 0x05E00010 lies below work RAM and past the VDP1 block's end at 0x05CC0000, so it
    // gives offset 0x10 in the third block. The end is summed in 64 bits, so an address near
    // 0xFFFFFFFF cannot wrap round into a block.
    std::uint8_t* at(std::uint32_t address, std::uint64_t length) {
        for (Block& block : blocks_) {
            if (address >= block.base &&
                address + length <= std::uint64_t{block.base} + block.bytes.size()) {
                return block.bytes.data() + (address - block.base);
            }
        }
        throw std::runtime_error("no memory");
    }

    std::array<Block, 4> blocks_{{{0x06000000, std::vector<std::uint8_t>(0x100000)},
                                  {0x05C00000, std::vector<std::uint8_t>(0xC0000)},
                                  {0x05E00000, std::vector<std::uint8_t>(0x80000)},
                                  {0x02000000, std::vector<std::uint8_t>(0x100000)}}};
};

constexpr std::uint32_t kBytes = 0x10000;

void scuDirect(benchmark::State& state, std::uint32_t source, std::uint32_t destination) {
    BoardMemory memory;
    NativePlatform platform;
    std::uint32_t posted = 0;
    const ScuDma::HostClock clock = [] { return std::uint64_t{0}; };
    std::uint64_t cost = 0;
    ScuDma dma(platform, posted, memory, clock, cost);
    platform.scuRegisters[scuChannelIndex(0, kScuReadAddress)] = source;
    platform.scuRegisters[scuChannelIndex(0, kScuWriteAddress)] = destination;
    platform.scuRegisters[scuChannelIndex(0, kScuByteCount)] = kBytes;
    platform.scuRegisters[scuChannelIndex(0, kScuAddressAdd)] = 0x101;
    for (auto _ : state) {
        dma.run(0, true);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}

void scuWorkRamToVdp2Vram(benchmark::State& state) {
    scuDirect(state, 0x06000000, 0x05E00000);
}
BENCHMARK(scuWorkRamToVdp2Vram);

void scuCartridgeToVdp1(benchmark::State& state) {
    scuDirect(state, 0x02000000, 0x05C00000);
}
BENCHMARK(scuCartridgeToVdp1);

void cpuDmaWorkRamToWorkRam(benchmark::State& state) {
    BoardMemory memory;
    // Bits 14 and 12 make destination and source count up, and 2 at bit 10 selects four-byte
    // units: 0x5800 together.
    constexpr std::uint32_t kLongwordIncrement = 1u << 14 | 1u << 12 | 2u << 10;
    for (auto _ : state) {
        // Built anew in each iteration, so that every transfer starts from the same addresses and
        // count. The count is in longwords, 0x10000 / 4 = 0x4000, and the destination lies 0x80000
        // above the source, so the two spans do not overlap.
        CpuDmaChannel channel{0x06000000, 0x06080000, kBytes / 4,
                              kLongwordIncrement | kChcrAutoRequest | kChcrEnable};
        transfer_cpu_dma(memory, channel, kDmaorEnable);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(cpuDmaWorkRamToWorkRam);

} // namespace

BENCHMARK_MAIN();
