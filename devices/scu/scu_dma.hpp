#pragma once

#include "boot/native_platform.hpp"
#include "devices/dma_memory.hpp"

#include <cstdint>
#include <functional>

namespace velmora {

// SCU DMA: each transfer runs whole and at once, in 16-bit units, through the memory map.
// The host time of every run is added once to the caller's cost bucket.
class ScuDma {
public:
    using HostClock = std::function<std::uint64_t()>;

    // Start factors (DxMD bits 2-0).
    static constexpr std::uint32_t kFactorVblankIn = 0;
    static constexpr std::uint32_t kFactorVblankOut = 1;
    static constexpr std::uint32_t kFactorHblankIn = 2;
    static constexpr std::uint32_t kFactorSpriteDrawEnd = 6;
    static constexpr std::uint32_t kFactorImmediate = 7;

    // All references must outlive this object; `hostCost` is the SCU DMA cost bucket. With
    // `blocks`, a transfer between plain memories is copied as one block.
    ScuDma(NativePlatform& platform, std::uint32_t& postedInterrupts, NativeDmaMemory& memory,
           const HostClock& hostClock, std::uint64_t& hostCost, NativeDmaBlocks* blocks = nullptr);

    // One transfer on the channel; returns the host nanoseconds it took (also added to the
    // bucket). An indirect transfer counts its nested direct runs inside its own time.
    std::uint64_t run(std::uint32_t channel, bool endInterrupt);

    // Runs, with end interrupt, every enabled channel whose start factor is `factor`.
    void trigger(std::uint32_t factor);

private:
    struct Entry {
        std::uint32_t source;
        std::uint32_t destination;
        std::uint32_t count;
    };

    void runDirect(std::uint32_t channel, bool endInterrupt);
    // The whole transfer as one copy when both ranges are plain memory and each advances by 2
    // every unit; false when it must go unit by unit.
    bool copyBlock(std::uint32_t source, std::uint32_t destination, std::uint32_t addressAdd,
                   std::uint32_t count);
    void runIndirect(std::uint32_t channel, bool endInterrupt);
    std::uint32_t& reg(std::uint32_t channel, std::uint32_t offset);
    void post(std::uint32_t source);

    NativePlatform& platform_;
    std::uint32_t& postedInterrupts_;
    NativeDmaMemory& memory_;
    const HostClock& hostClock_;
    std::uint64_t& hostCost_;
    NativeDmaBlocks* blocks_;
};

} // namespace velmora
