#pragma once

#include "aot/context.hpp"

#include <cstdint>

// Compiled routines that translated 68000 code calls: division and the status register.
namespace velmora::aot_sound {

// The quotient of dividend by divisor, or the remainder when `remainder` is set. Signed
// division sign-extends both operands from bit 8 * width - 1 (width 1-8 bytes) and truncates
// toward zero. Raises on a zero divisor and on the one signed 64-bit overflow.
std::uint64_t divide(std::uint64_t dividend, std::uint64_t divisor, std::uint32_t width,
                     bool isSigned, bool remainder);

// ORs the mask's X, N, Z, V and C bits into the flag bytes and repacks the status register.
void orCcr(Context& context, std::uint8_t mask);

// The status register built from the flag bytes: T S . . . I I I . . . X N Z V C.
std::uint16_t packStatus(const Context& context);

} // namespace velmora::aot_sound
