/*
 * Serves 16-bit reads and writes of the chip's register window. A write first polls up to its own
 * time, before the new value is stored, then drops ignored areas, folds the mirror and runs the
 * register's side effect. Plain registers end in the common store, while key execute and the
 * pending registers store their own result and return early.
 */
#include "sound/native_scsp.hpp"

#include <stdexcept>

namespace velmora {
namespace {

using namespace scsp;

constexpr const char* kReadRefused = "SCSP register read alignment/range";
constexpr const char* kWriteRefused = "SCSP register write alignment/range";
constexpr const char* kDmaRefused = "SCSP internal DMA engine pending";
constexpr const char* kDspRefused = "SCSP DSP signal processing pending";

constexpr bool misplaced(std::uint32_t offset) {
    return (offset & 1) != 0 || offset >= kWindowBytes;
}
constexpr bool unused(std::uint32_t offset) {
    return offset >= kUnusedFirst && offset <= kUnusedLast;
}

} // namespace

std::uint16_t NativeScsp::read(std::uint32_t offset) const {
    if (misplaced(offset)) {
        throw std::out_of_range(kReadRefused);
    }
    if (unused(offset)) {
        return 0;
    }
    offset = unmirrored(offset);
    if (offset == kMonitor) {
        return monitorWord();
    }
    return word(offset);
}

// Sample index bits 15-12 in bits 10-7, the envelope phase in bits 6-5 and the attenuation in
// steps of 32 levels in bits 4-0, of the voice that MSLC selects.
std::uint16_t NativeScsp::monitorWord() const {
    // MSLC is the top five bits, so the index is 0 to 31 and stays within the slots.
    const Voice& voice = voices[word(kMonitor) >> 11];
    const auto index = static_cast<std::uint64_t>(voice.position >> 12);
    const auto steps = static_cast<std::uint32_t>(static_cast<std::int64_t>(voice.level) >> 5);
    // Level 383 is 11 steps of 32, which reads as attenuation 20; full level 1023 reads as 0.
    return static_cast<std::uint16_t>(((index >> 12) & 0xFu) << 7 | (voice.phase & 3u) << 5 |
                                      (31u - steps % 32u));
}

void NativeScsp::write(std::uint32_t offset, std::uint16_t value, std::uint64_t nowNs) {
    if (misplaced(offset)) {
        throw std::out_of_range(kWriteRefused);
    }
    poll(nowNs);
    if (unused(offset) || offset >= kDspWorkFirst) {
        return;
    }
    offset = unmirrored(offset);
    if (offset < kSlotAreaEnd) {
        // Marks the slot for refreshSetups; without it, rendering would keep using the old decoded
        // setup. Offset 0x46 sets bit 2.
        staleSetups |= 1u << (offset / kSlotBytes);
    }
    if (slotWord0(offset) && (value & kKeyExecute) != 0) {
        keyExecute(offset / kSlotBytes, value);
        // The execute bit is never stored, so it acts once per write. If a key-on throws, the word
        // keeps its old value.
        word(offset) = value & ~kKeyExecute;
        return;
    }
    switch (offset) {
    case kDmaControl:
        if ((value & kDmaStart) != 0) {
            throw std::runtime_error(kDmaRefused);
        }
        break;
    case kScipd:
        // Only the software request bit follows the written value; the other pending bits are
        // kept.
        word(kScipd) = (word(kScipd) & ~kSoftwareRequest) | (value & kSoftwareRequest);
        return;
    case kScire:
        word(kScipd) &= ~value;
        for (std::uint32_t i = 0; i < timers.size(); ++i) {
            if (timers[i].overflowed) {
                // A timer still marked overflowed raises its bit again, so the reset cannot clear
                // it.
                word(kScipd) |= kTimerAPending << i;
            }
        }
        break;
    case kMcipd:
        // Writing 0 here clears nothing; MCIRE does that.
        word(kMcipd) |= value & kSoftwareRequest;
        return;
    case kMcire:
        word(kMcipd) &= ~value;
        break;
    case kDspProgramGate:
        for (std::uint32_t o = kDspProgramFirst; o <= kDspProgramLast; o += 2) {
            // The gate word is not stored yet, so its new value is tested instead.
            if ((o == kDspProgramGate ? value : word(o)) != 0) {
                throw std::runtime_error(kDspRefused);
            }
        }
        break;
    default:
        break;
    }
    word(offset) = value;
    if (offset >= kTimerA && offset < kTimerA + 2 * timers.size()) {
        // Offset 0x41A gives timer 1.
        restartTimer((offset - kTimerA) / 2, value, nowNs);
    }
}

} // namespace velmora
