#pragma once

#include "boot/onchip_types.hpp"

#include <cstdint>

namespace velmora {

// Counter state of one CPU's free-running timer (FRT); TIER, FTCSR, TCR and TOCR live in the
// on-chip image.
struct NativeFreeRunningTimer {
    std::uint16_t frcBase = 0;
    std::uint16_t ficr = 0;  // the input-capture value
    std::uint64_t epoch = 0; // guest ns at the last FRC load or change of rate
    std::uint64_t ticks = 0; // ticks from the epoch to the last look taken
    std::uint64_t rate = 0;  // ticks per second since the epoch; 0: the rate of the next look
    // Before it the count reaches neither 0 nor a compare value (0: not known).
    std::uint64_t quietUntil = 0;
    std::uint64_t lastLookNs = 0; // guest ns of the last look, left out or taken
};

struct NativeOutputCompare {
    std::uint16_t ocra = 0;
    std::uint16_t ocrb = 0;
};

// The SH-2 clock with and without clock28, and TCR, whose bits 1-0 select its divisor.
inline constexpr std::uint64_t kSh2Clock28Hz = 28'636'362;
inline constexpr std::uint64_t kSh2ClockHz = 26'846'589;
inline constexpr std::uint32_t kTcrAddress = 0xFFFFFE16;

// FTCSR flags.
inline constexpr std::uint8_t kFtcsrInputCapture = 0x80;
inline constexpr std::uint8_t kFtcsrCompareA = 0x08;
inline constexpr std::uint8_t kFtcsrCompareB = 0x04;
inline constexpr std::uint8_t kFtcsrOverflow = 0x02;

// The timer of one CPU, computed from guest time whenever it is looked at. Every operation takes
// the guest time and `clock28`, the system-clock select that sets the SH-2 clock.
class FreeRunningTimer {
public:
    FreeRunningTimer(OnChipResetConfiguration& onChip, NativeFreeRunningTimer& state,
                     NativeOutputCompare& compare)
        : onChip_(onChip), state_(state), compare_(compare) {}

    // Brings the count and its flags up to date; FRC is the low 16 bits of the result.
    std::uint32_t counter(std::uint64_t now, bool clock28);

    // Byte registers 0xFFFFFE10-0xFFFFFE19 (TIER to FICR).
    std::uint8_t readByte(std::uint32_t address, std::uint64_t now, bool clock28);
    // False for the bytes that take no write (FICR).
    bool writeByte(std::uint32_t address, std::uint8_t value, std::uint64_t now, bool clock28);

    // The 32-bit view of 0xFFFFFE10: TIER << 24, FTCSR << 16, FRC.
    std::uint32_t readLong(std::uint64_t now, bool clock28);
    void loadFrc(std::uint16_t value, std::uint64_t now);
    std::uint16_t ficr() const { return state_.ficr; }

    // An input-capture edge (a SINIT or MINIT write aimed at this CPU).
    void capture(std::uint64_t now, bool clock28);

    // Brings the flags up to date, as the interrupt entry needs them. A look before the count
    // can reach 0 or a compare value would set no flag, and the next look covers its span, so
    // it is left out; only its time is kept, for a change of the compare values (inline: every
    // scheduler pass asks).
    void settle(std::uint64_t now, bool clock28) {
        if (now >= state_.quietUntil || quietRate(clock28) != state_.rate) {
            settleFully(now, clock28);
        } else {
            state_.lastLookNs = now;
        }
    }

private:
    std::uint8_t& image(std::uint32_t address) { return onChip_.image[address - kOnChipBase]; }
    std::uint16_t& selectedCompare();
    // The count at the stored rate, its flags brought up to date.
    std::uint32_t advance(std::uint64_t now);
    // Ticks per second for the clock select, which must not be the external clock.
    std::uint64_t selectedRate(bool clock28);
    // The same, or 0 for the external clock (select 3).
    std::uint64_t quietRate(bool clock28) {
        constexpr std::uint8_t kSelectMask = 3;
        const std::uint8_t select = image(kTcrAddress) & kSelectMask;
        return select == kSelectMask ? 0
                                     : (clock28 ? kSh2Clock28Hz : kSh2ClockHz) >> (3 + 2 * select);
    }
    void settleFully(std::uint64_t now, bool clock28);
    // When the count next reaches 0 or a compare value, from the last look.
    std::uint64_t nextFlagTime() const;

    OnChipResetConfiguration& onChip_;
    NativeFreeRunningTimer& state_;
    NativeOutputCompare& compare_;
};

} // namespace velmora
