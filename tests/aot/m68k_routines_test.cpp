/*
 * Tests the sound CPU's helper routines on their own, without a bus or a translated program. The
 * division cases cover operand widths, signs and both kinds of failure; the status cases check how
 * the separate flag bytes and the stored status word relate.
 */
#include "aot/m68k/routines.hpp"
#include "tests/support/error_text.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace velmora::aot_sound {
namespace {

// A division by zero and an overflow are runtime errors.
std::string errorOf(std::uint64_t dividend, std::uint64_t divisor, std::uint32_t width,
                    bool isSigned) {
    // The width and sign handling under test come before any quotient is returned, so asking for
    // the quotient is enough to see the error.
    return test::errorOf<std::runtime_error>(
        [&] { divide(dividend, divisor, width, isSigned, false); });
}

TEST(M68kDivide, QuotientsAndRemainders) {
    struct Case {
        std::uint64_t dividend, divisor;
        std::uint32_t width;
        bool isSigned;
        std::uint64_t quotient, remainder;
    };
    // Operands arrive zero-extended and are read at the given width: 0xFFFFFFF9 is -7 when signed
    // at 4 bytes. Quotients round toward zero and the remainder takes the dividend's sign, so -7 /
    // 2 is -3 rest -1 and 7 / -2 is -3 rest 1.
    const Case cases[] = {
        {100000, 7, 4, false, 14285, 5},
        {0xFFFFFFF9u, 2, 4, true, static_cast<std::uint64_t>(-3), static_cast<std::uint64_t>(-1)},
        {7, 0xFFFFFFFEu, 4, true, static_cast<std::uint64_t>(-3), 1},
        {0xFFFFFFF9u, 2, 4, false, 0x7FFFFFFC, 1}, // unsigned: no sign extension
        {0xF9, 0x02, 1, true, static_cast<std::uint64_t>(-3), static_cast<std::uint64_t>(-1)},
        {0x80000000u, 0xFFFFFFFFu, 4, true, 0x80000000u, 0}, // fits in 64 bits: no error
        {0x8000000000000000u, 2, 8, true, 0xC000000000000000u, 0},
    };
    for (const Case& k : cases) {
        // The last argument selects the result: false for the quotient, true for the remainder.
        EXPECT_EQ(divide(k.dividend, k.divisor, k.width, k.isSigned, false), k.quotient)
            << k.dividend << " / " << k.divisor;
        EXPECT_EQ(divide(k.dividend, k.divisor, k.width, k.isSigned, true), k.remainder)
            << k.dividend << " % " << k.divisor;
    }
}

TEST(M68kDivide, Failures) {
    EXPECT_EQ(errorOf(5, 0, 4, false), "Native sound arithmetic division by zero");
    EXPECT_EQ(errorOf(5, 0, 4, true), "Native sound arithmetic division by zero");
    EXPECT_EQ(errorOf(5, 0x100, 1, true), "Native sound arithmetic division by zero")
        << "a divisor that is 0 at the operand width";
    // -2^63 / -1 is 2^63, one more than a signed 64-bit number can hold.
    EXPECT_EQ(errorOf(0x8000000000000000u, 0xFFFFFFFFFFFFFFFFu, 8, true),
              "Native sound arithmetic division overflow");
    // Widths 0 and 9 raise a logic error, which the runtime-error helper does not expect.
    EXPECT_THROW(divide(1, 1, 0, false, false), std::invalid_argument);
    EXPECT_THROW(divide(1, 1, 9, true, false), std::invalid_argument);
}

TEST(M68kStatus, PackStatusAndOrCcr) {
    Context c{};
    c.registers[kOffsetT] = 1;
    c.registers[kOffsetS] = 1;
    c.registers[kOffsetI] = 5;
    c.registers[kOffsetZ] = 1;
    // T is 0x8000, S 0x2000, level 5 gives 0x0500 and Z 0x04: together 0xA504.
    EXPECT_EQ(packStatus(c), 0xA504);
    EXPECT_EQ(c.registers[kOffsetSr], 0) << "packStatus changes nothing";

    orCcr(c, 0x01);
    EXPECT_EQ(c.registers[kOffsetC], 1);
    EXPECT_EQ(c.registers[kOffsetZ], 1) << "OR never clears";
    // orCcr also stores the packed word, high byte first.
    EXPECT_EQ(c.registers[kOffsetSr], 0xA5);
    EXPECT_EQ(c.registers[kOffsetSr + 1], 0x05);

    orCcr(c, 0xFF); // bits above X are not condition codes
    EXPECT_EQ(packStatus(c), 0xA51F);
    EXPECT_EQ(c.registers[kOffsetI], 5);
}

} // namespace
} // namespace velmora::aot_sound
