/*
 * Divides in 64-bit arithmetic and returns the quotient or the remainder, as the caller selects.
 * Signed calls first extend both operands from width bytes, while unsigned calls use them as
 * passed. Inputs that C++ division leaves undefined become exceptions before the operator is
 * reached.
 */
#include "aot/m68k/routines.hpp"

#include <limits>
#include <stdexcept>

namespace velmora::aot_sound {
namespace {

constexpr const char* kDivisionByZero = "Native sound arithmetic division by zero";
constexpr const char* kDivisionOverflow = "Native sound arithmetic division overflow";
constexpr const char* kBadWidth = "Native sound arithmetic division width must be 1 to 8 bytes";

std::int64_t signExtend(std::uint64_t value, std::uint32_t width) {
    if (width >= 8) {
        return static_cast<std::int64_t>(value);
    }
    const unsigned unused = 64 - 8 * width;
    // Moving the sign bit up to bit 63 lets the right shift copy it back down: 0xFFFE at width 2
    // shifts by 48 and returns -2.
    return static_cast<std::int64_t>(value << unused) >> unused;
}

} // namespace

std::uint64_t divide(std::uint64_t dividend, std::uint64_t divisor, std::uint32_t width,
                     bool isSigned, bool remainder) {
    if (width == 0 || width > 8) {
        throw std::invalid_argument(kBadWidth);
    }
    if (divisor == 0) {
        throw std::runtime_error(kDivisionByZero);
    }
    if (!isSigned) {
        return remainder ? dividend % divisor : dividend / divisor;
    }
    const std::int64_t top = signExtend(dividend, width);
    const std::int64_t bottom = signExtend(divisor, width);
    // Tested again because extension keeps only width bytes: 0x10000 at width 2 passes the first
    // test but becomes 0.
    if (bottom == 0) {
        throw std::runtime_error(kDivisionByZero);
    }
    // The quotient 2^63 does not fit in int64_t, which makes both / and % undefined. Only width 8
    // can produce this top.
    if (top == std::numeric_limits<std::int64_t>::min() && bottom == -1) {
        throw std::runtime_error(kDivisionOverflow);
    }
    return static_cast<std::uint64_t>(remainder ? top % bottom : top / bottom);
}

} // namespace velmora::aot_sound
