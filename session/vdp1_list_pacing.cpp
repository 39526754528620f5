#include "session/native_session.hpp"
#include "session/vdp1_register_file.hpp"
#include "video/vdp1_list_run.hpp"

#include <algorithm>

// The running VDP1 command list advances at a fixed rate of command tables per guest second.
namespace velmora {
namespace {

using namespace vdp1_registers;

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kTablesPerSecond = 1'789'772;
constexpr std::uint64_t kTablesPerPoll = 0x4000; // bounds the host time of one poll
constexpr std::size_t kVramBytes = 0x80000;

constexpr std::uint32_t kDrawEndSource = 13;
constexpr std::uint32_t kDrawEndFactor = 6;

} // namespace

void NativeSession::pollGpu(std::uint64_t now) {
    if (!vdp1Job.running) {
        return;
    }
    // Whole seconds apart from the rest keeps the product within 64 bits.
    const std::uint64_t elapsed = now - drawStartNs;
    const std::uint64_t earned =
        kTablesPerSecond * (elapsed / kNanosecondsPerSecond) +
        (elapsed % kNanosecondsPerSecond) * kTablesPerSecond / kNanosecondsPerSecond;
    // Credit beyond the cap, or beyond what the point budget let run, waits for the next poll.
    const std::uint64_t grant = std::min(earned - drawUnitsConsumed, kTablesPerPoll);
    if (grant == 0) {
        return; // no table earned since the last poll: nothing would step
    }

    const std::span<const std::uint8_t> vram = std::span(vdp1Memory).first(kVramBytes);
    const bool eightBit = (word(vdp1Registers, kTvmr) & kTvmrEightBit) != 0;
    const std::uint8_t fbcr = vdp1Registers[kFbcr + 1];
    {
        const HostCostScope cost(*this, kVdp1DrawingCost);
        drawUnitsConsumed += run_vdp1_list(vdp1Job, vram, drawFramebuffer(), eightBit, fbcr,
                                           static_cast<std::uint32_t>(grant));
    }
    publishedCommandState = vdp1Job.state;
    if (!vdp1Job.running) {
        edsr |= kEdsrCurrentEnded;
        ++drawLists;
        raiseScuSource(kDrawEndSource, kDrawEndFactor);
    }
}

} // namespace velmora
