/*
 * Runs transfer_cpu_dma on a bare WorkRam, through an adapter that turns guest addresses into
 * pointers into the RAM bytes and raises for anything outside them.
 */
#include "aot/big_endian.hpp"
#include "boot/work_ram.hpp"
#include "devices/onchip/cpu_dma.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kOutsideWorkRam = "Unimplemented work RAM address";

// DMA memory that is the high work RAM and nothing else: no fold, no other block.
class RamMemory final : public NativeDmaMemory {
public:
    explicit RamMemory(WorkRam& ram) : ram_(ram) {}

    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        const std::uint8_t* p = unit(address, width);
        return loadBe(p, width);
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        std::uint8_t* p = unit(address, width);
        storeBe(p, width, value);
    }

    // There is no folding here, so the address comes back unchanged.
    std::uint32_t validateRange(std::uint32_t address, std::uint64_t length, bool) override {
        check(address, length);
        return address;
    }

private:
    static void check(std::uint32_t address, std::uint64_t length) {
        // Compares the length with the space left, so no sum can overflow: at 0x060FFFFC a length
        // of 4 passes and 5 raises. Testing the lower bound first keeps the subtraction from
        // wrapping.
        if (address < WorkRam::kBase || address - WorkRam::kBase > WorkRam::kSize ||
            length > WorkRam::kSize - (address - WorkRam::kBase)) {
            throw std::out_of_range(kOutsideWorkRam);
        }
    }

    std::uint8_t* unit(std::uint32_t address, std::uint32_t width) {
        if (width != 1 && width != 2 && width != 4) {
            throw std::out_of_range(kOutsideWorkRam);
        }
        check(address, width);
        return ram_.bytes.data() + (address - WorkRam::kBase);
    }

    // Borrowed, so the RAM must outlive the adapter, which here lasts for one call.
    WorkRam& ram_;
};

} // namespace

bool transfer_cpu_dma_high_ram(WorkRam& ram, CpuDmaChannel& channel, std::uint32_t dmaor) {
    RamMemory memory(ram);
    return transfer_cpu_dma(memory, channel, dmaor);
}

} // namespace velmora
