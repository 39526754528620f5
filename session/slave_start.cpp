#include "aot/big_endian.hpp"
#include "session/native_session.hpp"

namespace velmora {
namespace {

// The slave takes the boot ROM's reset vectors, with interrupts masked.
constexpr std::size_t kResetPcOffset = 0;
constexpr std::size_t kResetStackOffset = 4;
constexpr std::uint32_t kStartSr = 0xF0;
constexpr unsigned kStackRegister = 15;

} // namespace

void NativeSession::startSlave() {
    if (platform.slaveHeld == 1) {
        // Only the retired count survives: it measures the run, not the CPU.
        const std::uint64_t retired = slaveContext.retired;
        slaveContext = aot::Context{};
        slaveContext.retired = retired;
        const std::span<const std::uint8_t> rom = firmware.bytes();
        slaveContext.pc = loadBe32(rom.data() + kResetPcOffset);
        slaveContext.reg(kStackRegister, loadBe32(rom.data() + kResetStackOffset));
        slaveContext.special(aot::kOffsetSr, kStartSr);

        resetSlaveOnChip();
    }
    platform.slaveHeld = 0;
}

} // namespace velmora
