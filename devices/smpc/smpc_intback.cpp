/*
 * Runs INTBACK as delayed steps in guest time. intback() latches the request and sets a deadline,
 * and poll() sends a status or peripheral block once that deadline is reached. While intbackPhase
 * is nonzero, a write to IREG0 reaches breakOrContinue(), which drops the sequence or schedules
 * the next block.
 */
#include "devices/scu/scu_interrupts.hpp"
#include "devices/smpc/smpc.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kBusy = "SMPC received a command while INTBACK is busy";

constexpr std::uint8_t kIntbackCode = 0x10;
constexpr std::uint8_t kPeripheralRequest = 0x08; // IREG1 bit 3
constexpr std::uint8_t kBreakBit = 0x40;          // IREG0
constexpr std::uint8_t kContinueBit = 0x80;       // IREG0

// Guest-time delays of an INTBACK step.
constexpr std::uint64_t kStatusDelay = 8'000;
constexpr std::uint64_t kPeripheralDelay = 700'000;
constexpr std::uint64_t kCommandDelay = 8'000;

constexpr std::uint8_t kSrStatus = 0x40;
constexpr std::uint8_t kSrPeripheralRequested = 0x20;
constexpr std::uint8_t kSrMoreBlocks = 0xC0;
constexpr std::uint8_t kSrLastBlock = 0x80;
constexpr std::uint8_t kSrKeptOnBreak = 0x0F;
constexpr std::uint8_t kNoPeripheral = 0xF0;
constexpr std::uint8_t kClock28Status = 0x74;
constexpr std::uint8_t kClockStatus = 0x34;

} // namespace

void NativeSmpc::intback(std::uint64_t now) {
    if (intbackBusy) {
        throw std::runtime_error(kBusy);
    }
    // The answer is built from this copy, so later writes to the input registers cannot change a
    // request in progress.
    std::copy_n(ireg.begin(), latchedIreg.size(), latchedIreg.begin());
    intbackBusy = 1;
    intbackContinue = 0;
    sf = 1;
    intbackPhase = 0;
    // With IREG0 = 1 and IREG1 = 0x08 the deadline is 8,000 + 700,000 + 8,000 = 716,000 after now.
    intbackDeadline = now + (ireg[0] != 0 ? kStatusDelay : 0) +
                      ((ireg[1] & kPeripheralRequest) ? kPeripheralDelay : 0) + kCommandDelay;
}

void NativeSmpc::breakOrContinue(std::uint8_t value, std::uint64_t now) {
    // Break wins when both bits are set.
    if (value & kBreakBit) {
        sr &= kSrKeptOnBreak;
        intbackPhase = 0;
        intbackBusy = 0;
        sf = 0;
    } else if (value & kContinueBit) {
        intbackBusy = 1;
        intbackContinue = 1;
        sf = 1;
        intbackDeadline = now + kPeripheralDelay;
    }
}

void NativeSmpc::poll(std::uint64_t now, SmpcBoard& board) {
    if (!intbackBusy || now < intbackDeadline) {
        return;
    }
    // Dropped before the block is built, so a second poll sends nothing more, and both flags are
    // down even if the calendar throws.
    intbackBusy = 0;
    sf = 0;
    oreg31 = kIntbackCode;
    // Tested first because the latched IREG0 may still be nonzero from the status step and would
    // send the status again.
    if (intbackContinue) {
        sendPeripherals(latchedIreg[0] >> 4, board);
    } else if (latchedIreg[0] != 0) {
        sendStatus(now, board);
    } else if (latchedIreg[1] & kPeripheralRequest) {
        sendPeripherals(0, board);
    }
}

void NativeSmpc::sendStatus(std::uint64_t now, SmpcBoard& board) {
    // The block is pre-filled before the calendar is read, so that a calendar that cannot be
    // had leaves the pre-fill behind.
    oreg[0] = static_cast<std::uint8_t>(resetEnable << 6);
    std::fill(oreg.begin() + 1, oreg.end(), 0xFF);
    const std::array<std::uint8_t, 7> date = calendarBytes(calendar.at(now));
    std::copy(date.begin(), date.end(), oreg.begin() + 1);
    oreg[8] = 0;
    oreg[9] = 1;
    oreg[10] = board.clock28() ? kClock28Status : kClockStatus;
    std::fill(oreg.begin() + 11, oreg.begin() + 16, 0);
    const bool peripherals = (latchedIreg[1] & kPeripheralRequest) != 0;
    // Phase 1 is what lets the next IREG0 write act as a break or continue.
    intbackPhase = peripherals ? 1 : 0;
    sr = kSrStatus | (peripherals ? kSrPeripheralRequested : 0);
    board.postScu(kScuSystemManager);
}

void NativeSmpc::sendPeripherals(std::uint8_t b, SmpcBoard& board) {
    // No peripherals are connected.
    oreg[0] = kNoPeripheral;
    oreg[1] = kNoPeripheral;
    std::fill(oreg.begin() + 2, oreg.end(), 0xFF);
    // The first block comes from phase 0 (no status asked for) or phase 1. The second returns the
    // phase to 0, so further IREG0 writes are plain stores.
    if (intbackPhase == 2) {
        sr = kSrLastBlock | b;
        intbackPhase = 0;
    } else {
        sr = kSrMoreBlocks | b;
        intbackPhase = 2;
    }
    board.postScu(kScuSystemManager);
}

} // namespace velmora
