/*
 * Picks the highest-level pending interrupt of the current processor and, if it beats the mask in
 * SR, moves the guest context into its handler. The free-running timer's request, read from the
 * on-chip register image, is weighed first; on the master the SCU sources then compete with it.
 * Entry pushes SR and PC on the guest stack, raises the mask to the accepted level and takes the
 * new PC from the vector table.
 */
#include "devices/onchip/free_running_timer.hpp"
#include "devices/scu/scu_interrupts.hpp"
#include "devices/scu/scu_registers.hpp"
#include "session/native_session.hpp"
#include "video/raster_clock.hpp"

#include <bit>
#include <stdexcept>

namespace velmora {
namespace {

// On-chip bytes that route the free-running timer's interrupts.
constexpr std::uint32_t kTier = 0xFFFFFE10;
constexpr std::uint32_t kFtcsr = 0xFFFFFE11;
constexpr std::uint32_t kIprbHigh = 0xFFFFFE60; // bits 3-0: the timer's level
constexpr std::uint32_t kVcrcCapture = 0xFFFFFE66;
constexpr std::uint32_t kVcrcCompare = 0xFFFFFE67;
constexpr std::uint32_t kVcrdOverflow = 0xFFFFFE68;

constexpr std::uint8_t kTimerRequests = 0x8E; // ICF, OCFA, OCFB, OVF
constexpr std::uint8_t kLevelMask = 0x0F;
constexpr std::uint8_t kVectorMask = 0x7F;
// SCU sources count from 0, so -1 cannot be mistaken for one.
constexpr int kTimerSource = -1;

constexpr std::uint32_t kSrMask = 0xF0;
constexpr unsigned kSrMaskShift = 4;
constexpr unsigned kStackRegister = 15;

// The interrupt frame must lie in the high work RAM.
constexpr std::uint32_t kStackLowest = 0x06000008;
// The end address itself is allowed because the pushes go below it: from 0x06100000 they write at
// 0x060FFFFC and 0x060FFFF8.
constexpr std::uint32_t kStackHighest = 0x06100000;
constexpr const char* kStackOutsideWorkRam = "Unimplemented work RAM address";

constexpr std::size_t kIstIndex = kScuInterruptStatus / 4;

struct Candidate {
    std::uint32_t level = 0;
    std::uint32_t vector = 0;
    int source = kTimerSource;
};

} // namespace

void NativeSession::deliverCaptureInterrupt() {
    deliverCaptureInterrupt(guestClock());
}

void NativeSession::enterPendingInterrupt() {
    const std::uint32_t cpu = currentIsSlave ? 1 : 0;
    aot::Context& context = currentContext();
    const std::uint32_t sr = context.special(aot::kOffsetSr);

    const auto& image = onChip[cpu].image;
    const auto onChipByte = [&image](std::uint32_t address) {
        return image[address - kOnChipBase];
    };
    // Level 0 never exceeds the mask, so with nothing pending the function returns at the level
    // test.
    Candidate candidate;
    // A request's flag in FTCSR and its enable in TIER share a bit position, so the AND leaves the
    // enabled requests.
    const std::uint8_t timerFlags = onChipByte(kFtcsr) & onChipByte(kTier);
    if (timerFlags & kTimerRequests) {
        candidate.level = onChipByte(kIprbHigh) & kLevelMask;
        std::uint32_t vectorByte = kVcrdOverflow;
        // With several flags set, capture goes before compare and compare before overflow.
        if (timerFlags & kFtcsrInputCapture) {
            vectorByte = kVcrcCapture;
        } else if (timerFlags & (kFtcsrCompareA | kFtcsrCompareB)) {
            vectorByte = kVcrcCompare;
        }
        candidate.vector = onChipByte(vectorByte) & kVectorMask;
    }
    // Only the master is wired to the SCU. Ties keep the earlier candidate.
    std::uint32_t& ist = platform.scuRegisters[kIstIndex];
    if (!currentIsSlave) {
        const std::uint32_t sources = (1u << kScuSourceCount) - 1;
        // Each step clears the lowest set bit, so sources come in ascending order: 0b0110 yields
        // 1, then 2. At equal levels the timer therefore wins over the SCU, and a lower source
        // over a higher one.
        for (std::uint32_t pending = (ist | postedInterrupts) & ~platform.interruptMask & sources;
             pending != 0; pending &= pending - 1) {
            const auto source = static_cast<std::uint32_t>(std::countr_zero(pending));
            const std::uint32_t level = scuInterruptLevel(source);
            if (level > candidate.level) {
                candidate = {level, kScuVectorBase + source, static_cast<int>(source)};
            }
        }
    }
    // The level must be strictly above the mask: with SR mask bits 0x50, level 5 keeps waiting and
    // level 6 enters.
    if (candidate.level <= (sr & kSrMask) >> kSrMaskShift) {
        return;
    }

    const std::uint32_t vbr = context.special(aot::kOffsetVbr);
    const auto handler = static_cast<std::uint32_t>(read(vbr + 4 * candidate.vector, 4));
    if (interruptHook) {
        interruptHook(currentIsSlave, candidate.source, candidate.vector, handler, context.pc);
    }
    const std::uint32_t stack = context.reg(kStackRegister);
    // Tested before the first push, so a refused stack leaves the registers and the pending bits
    // unchanged, though the hook has already been called.
    if (stack < kStackLowest || stack > kStackHighest) {
        throw std::out_of_range(kStackOutsideWorkRam);
    }
    write(stack - 4, 4, sr);
    write(stack - 8, 4, context.pc);
    context.reg(kStackRegister, stack - 8);
    // Example: SR 0x51 and level 6 give 0x61; the bits outside the mask field stay.
    context.special(aot::kOffsetSr, (sr & ~kSrMask) | candidate.level << kSrMaskShift);
    context.pc = handler;
    // A source may be pending in both words, so both bits are cleared; one left over would enter
    // the handler again once the mask drops. The timer's flags are left as they are.
    if (candidate.source != kTimerSource) {
        const std::uint32_t bit = 1u << candidate.source;
        postedInterrupts &= ~bit;
        ist &= ~bit;
    }
}

} // namespace velmora
