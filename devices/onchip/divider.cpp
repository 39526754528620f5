/*
 * Models a divider through its registers. Writing DVDNT or DVDNTL runs the whole division before
 * write returns, so the divisor, and DVDNTH for a 64-bit dividend, must be set first. Results
 * replace the dividend registers. An overflow marks the remainder undefined, and reading it then
 * throws until a new DVDNTH or a successful division defines it again.
 */
#include "devices/onchip/divider.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kPartialRemainder = "DIVU partial overflow remainder pending";
constexpr const char* kUnknownRegister = "Unknown DIVU register";
constexpr const char* kUnknownWrite = "Read-only/unknown DIVU register write";
constexpr const char* kOverflowInterrupt = "DIVU overflow interrupt/intermediate quotient pending";

constexpr std::uint32_t kDvsr = 0x00;
constexpr std::uint32_t kDvdnt = 0x04;
constexpr std::uint32_t kDvcr = 0x08;
constexpr std::uint32_t kVcrdiv = 0x0C;
constexpr std::uint32_t kDvdnth = 0x10;
constexpr std::uint32_t kDvdntl = 0x14;
constexpr std::uint32_t kDvdnthMirror = 0x18;
constexpr std::uint32_t kDvdntlMirror = 0x1C;

constexpr std::uint32_t kOverflowFlag = 1u << 0;
constexpr std::uint32_t kOverflowInterruptEnable = 1u << 1;
constexpr std::uint32_t kDvcrMask = 3;
constexpr std::uint32_t kVectorMask = 0x7F;
constexpr std::uint32_t kPositiveOverflow = 0x7FFFFFFF;
constexpr std::uint32_t kNegativeOverflow = 0x80000000;

} // namespace

std::uint32_t NativeDivider::read(std::uint32_t offset) const {
    switch (offset) {
    case kDvsr:
        return static_cast<std::uint32_t>(dvsr);
    case kDvdnt:
    case kDvdntl:
    case kDvdntlMirror:
        return dvdntl;
    case kDvcr:
        return dvcr;
    case kVcrdiv:
        return vcrdiv;
    case kDvdnth:
    case kDvdnthMirror:
        if (!remainderValid) {
            throw std::runtime_error(kPartialRemainder);
        }
        return dvdnth;
    default:
        throw std::out_of_range(kUnknownRegister);
    }
}

void NativeDivider::write(std::uint32_t offset, std::uint32_t value) {
    switch (offset) {
    case kDvsr:
        dvsr = static_cast<std::int32_t>(value);
        break;
    case kDvdnt:
        dvdntl = value;
        // The cast through int32_t sign-extends the dividend: 0xFFFFFFF9 becomes -7, and DVDNTH
        // plays no part.
        divide(static_cast<std::int32_t>(value));
        break;
    case kDvcr:
        dvcr = value & kDvcrMask;
        break;
    case kVcrdiv:
        vcrdiv = value & kVectorMask;
        break;
    case kDvdnth:
        dvdnth = value;
        remainderValid = true;
        break;
    case kDvdntl:
        dvdntl = value;
        // High word 0xFFFFFFFF with low word 0xFFFFFFF9 also joins to -7; the shift is done
        // unsigned and only the result becomes signed.
        divide(static_cast<std::int64_t>(std::uint64_t{dvdnth} << 32 | value));
        break;
    default:
        throw std::out_of_range(kUnknownWrite);
    }
}

void NativeDivider::divide(std::int64_t dividend) {
    const std::int64_t divisor = dvsr;
    // The most negative dividend over -1 has no 64-bit quotient: it overflows like the rest.
    const bool defined =
        divisor != 0 && !(dividend == std::numeric_limits<std::int64_t>::min() && divisor == -1);
    if (defined) {
        // Division truncates toward zero, so the remainder takes the dividend's sign: -7 / 2 gives
        // -3 and remainder -1.
        const std::int64_t quotient = dividend / divisor;
        if (quotient >= std::numeric_limits<std::int32_t>::min() &&
            quotient <= std::numeric_limits<std::int32_t>::max()) {
            dvdntl = static_cast<std::uint32_t>(quotient);
            dvdnth = static_cast<std::uint32_t>(dividend - quotient * divisor);
            remainderValid = true;
            return;
        }
    }
    const bool interruptEnabled = (dvcr & kOverflowInterruptEnable) != 0;
    // A later successful division leaves this flag set; a write to DVCR replaces it.
    dvcr |= kOverflowFlag;
    remainderValid = false;
    if (interruptEnabled) {
        // Throwing here leaves DVDNTL as write stored it, without the saturated quotient below.
        throw std::runtime_error(kOverflowInterrupt);
    }
    // Saturates by the sign the quotient would have. A zero divisor counts as positive, so 5 / 0
    // gives 0x7FFFFFFF and -5 / 0 gives 0x80000000.
    dvdntl = (dividend < 0) == (divisor < 0) ? kPositiveOverflow : kNegativeOverflow;
}

} // namespace velmora
