#include "devices/onchip/free_running_timer.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kExternalClock = "External free-running timer clock source pending";
constexpr const char* kClearOnCompare = "FRC clear-on-compare event mode pending";

constexpr std::uint32_t kTier = 0xFFFFFE10;
constexpr std::uint32_t kFtcsr = 0xFFFFFE11;
constexpr std::uint32_t kFrcHigh = 0xFFFFFE12;
constexpr std::uint32_t kFrcLow = 0xFFFFFE13;
constexpr std::uint32_t kOcrHigh = 0xFFFFFE14;
constexpr std::uint32_t kOcrLow = 0xFFFFFE15;
constexpr std::uint32_t kTcr = kTcrAddress;
constexpr std::uint32_t kTocr = 0xFFFFFE17;
constexpr std::uint32_t kFicrHigh = 0xFFFFFE18;
constexpr std::uint32_t kFicrLow = 0xFFFFFE19;

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint32_t kPeriod = 0x10000;

constexpr std::uint8_t kTcrMask = 0x83;
constexpr std::uint8_t kTocrMask = 0x13;
constexpr std::uint8_t kTocrReadOnes = 0xE0;
constexpr std::uint8_t kTocrSelectB = 0x10; // OCRS
constexpr std::uint8_t kFtcsrCompareClear = 0x01;
constexpr std::uint8_t kFtcsrWritable = 0x70;
constexpr std::uint8_t kFtcsrClearOnly = 0x8E;

// Ticks until the count, now at `from`, next reaches `target` (a full period when it is there).
std::uint32_t ticksUntil(std::uint32_t target, std::uint32_t from) {
    const std::uint32_t gap = (target - from) % kPeriod;
    return gap == 0 ? kPeriod : gap;
}

} // namespace

std::uint64_t FreeRunningTimer::selectedRate(bool clock28) {
    const std::uint64_t rate = quietRate(clock28);
    if (rate == 0) {
        throw std::runtime_error(kExternalClock);
    }
    return rate;
}

std::uint32_t FreeRunningTimer::counter(std::uint64_t now, bool clock28) {
    const std::uint64_t rate = selectedRate(clock28);
    if (state_.rate == 0) {
        state_.rate = rate;
    } else if (rate != state_.rate) {
        // The SH-2 clock changed (clock28): the count so far runs at the old rate, and the new
        // rate counts on from it.
        loadFrc(static_cast<std::uint16_t>(advance(now)), now);
        state_.rate = rate;
    }
    return advance(now);
}

std::uint32_t FreeRunningTimer::advance(std::uint64_t now) {
    const std::uint64_t rate = state_.rate;
    const std::uint64_t elapsed = now - state_.epoch;
    // rate x elapsed / 10^9, rounded down, without overflowing 64 bits.
    const std::uint64_t ticks = rate * (elapsed / kNanosecondsPerSecond) +
                                rate * (elapsed % kNanosecondsPerSecond) / kNanosecondsPerSecond;
    if (ticks != state_.ticks) {
        const std::uint64_t passed = ticks - state_.ticks;
        const std::uint32_t previous =
            static_cast<std::uint32_t>(state_.frcBase + state_.ticks) % kPeriod;
        std::uint8_t& flags = image(kFtcsr);
        if (passed >= ticksUntil(0, previous)) {
            flags |= kFtcsrOverflow;
        }
        if (passed >= ticksUntil(compare_.ocra, previous)) {
            flags |= kFtcsrCompareA;
        }
        if (passed >= ticksUntil(compare_.ocrb, previous)) {
            flags |= kFtcsrCompareB;
        }
        state_.ticks = ticks;
    }
    state_.lastLookNs = now;
    return static_cast<std::uint32_t>(state_.frcBase + ticks);
}

void FreeRunningTimer::settleFully(std::uint64_t now, bool clock28) {
    counter(now, clock28);
    state_.quietUntil = nextFlagTime();
}

// The count reads floor(rate x elapsed / 10^9), so it reaches n ticks after
// ceil(n x 10^9 / rate) ns.
std::uint64_t FreeRunningTimer::nextFlagTime() const {
    using u128 = unsigned __int128;
    const auto count = static_cast<std::uint32_t>(state_.frcBase + state_.ticks) % kPeriod;
    const std::uint64_t gap = std::min(
        {ticksUntil(0, count), ticksUntil(compare_.ocra, count), ticksUntil(compare_.ocrb, count)});
    const u128 ns =
        (u128{state_.ticks + gap} * kNanosecondsPerSecond + state_.rate - 1) / state_.rate;
    return state_.epoch + static_cast<std::uint64_t>(ns);
}

std::uint16_t& FreeRunningTimer::selectedCompare() {
    return (image(kTocr) & kTocrSelectB) ? compare_.ocrb : compare_.ocra;
}

std::uint8_t FreeRunningTimer::readByte(std::uint32_t address, std::uint64_t now, bool clock28) {
    switch (address) {
    case kFtcsr:
        // Only its flags depend on the time, and those only once the count can have reached 0
        // or a compare value.
        settle(now, clock28);
        return image(kFtcsr);
    case kFrcHigh:
        return static_cast<std::uint8_t>(counter(now, clock28) >> 8);
    case kFrcLow:
        return static_cast<std::uint8_t>(counter(now, clock28));
    case kOcrHigh:
        return static_cast<std::uint8_t>(selectedCompare() >> 8);
    case kOcrLow:
        return static_cast<std::uint8_t>(selectedCompare());
    case kTocr:
        return image(kTocr) | kTocrReadOnes;
    case kFicrHigh:
        return static_cast<std::uint8_t>(state_.ficr >> 8);
    case kFicrLow:
        return static_cast<std::uint8_t>(state_.ficr);
    default: // TIER, TCR
        return image(address);
    }
}

bool FreeRunningTimer::writeByte(std::uint32_t address, std::uint8_t value, std::uint64_t now,
                                 bool clock28) {
    switch (address) {
    case kTier:
        image(kTier) = value;
        return true;
    case kFtcsr: {
        if (value & kFtcsrCompareClear) {
            throw std::runtime_error(kClearOnCompare);
        }
        // Flags can only be cleared: one stays set where both the old and the new value have it.
        std::uint8_t& flags = image(kFtcsr);
        flags =
            static_cast<std::uint8_t>((value & kFtcsrWritable) | (value & flags & kFtcsrClearOnly));
        return true;
    }
    case kFrcHigh:
    case kFrcLow: {
        const auto count = static_cast<std::uint16_t>(counter(now, clock28));
        loadFrc(address == kFrcHigh ? static_cast<std::uint16_t>((count & 0x00FF) | value << 8)
                                    : static_cast<std::uint16_t>((count & 0xFF00) | value),
                now);
        return true;
    }
    case kOcrHigh:
    case kOcrLow: {
        // A new compare value is compared only with the counts after the last look, so a look
        // that was left out is taken now, at its own time; it sets no flag.
        if (state_.rate != 0) {
            advance(state_.lastLookNs);
        }
        state_.quietUntil = 0;
        std::uint16_t& compare = selectedCompare();
        compare = address == kOcrHigh ? static_cast<std::uint16_t>((compare & 0x00FF) | value << 8)
                                      : static_cast<std::uint16_t>((compare & 0xFF00) | value);
        return true;
    }
    case kTcr:
        // Reloading the base keeps the count continuous across a change of rate.
        loadFrc(static_cast<std::uint16_t>(counter(now, clock28)), now);
        image(kTcr) = value & kTcrMask;
        return true;
    case kTocr:
        image(kTocr) = value & kTocrMask;
        return true;
    default: // FICR
        return false;
    }
}

std::uint32_t FreeRunningTimer::readLong(std::uint64_t now, bool clock28) {
    const std::uint16_t frc = static_cast<std::uint16_t>(counter(now, clock28));
    return std::uint32_t{image(kTier)} << 24 | std::uint32_t{image(kFtcsr)} << 16 | frc;
}

void FreeRunningTimer::loadFrc(std::uint16_t value, std::uint64_t now) {
    state_.frcBase = value;
    state_.epoch = now;
    state_.ticks = 0;
    state_.rate = 0; // the clock select may be about to change
    state_.quietUntil = 0;
    state_.lastLookNs = now;
}

// The flag comes first: a count that cannot be taken leaves it set.
void FreeRunningTimer::capture(std::uint64_t now, bool clock28) {
    image(kFtcsr) |= kFtcsrInputCapture;
    state_.ficr = static_cast<std::uint16_t>(counter(now, clock28));
}

} // namespace velmora
