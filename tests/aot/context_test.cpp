/*
 * Checks the layout of the guest CPU context: where registers and special fields lie in its byte
 * array, which indexes are refused, and that the bus's default native-function hook leaves a
 * context alone. Whole contexts are compared byte by byte, so a stray write to another field would
 * show as well.
 */
#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace velmora::aot {
namespace {

TEST(SH2Context, RegisterAccessorsUseBigEndianStorage) {
    Context c{};
    c.reg(15, 0x11223344u);
    EXPECT_EQ(c.reg(15), 0x11223344u);
    const std::uint8_t expected[] = {0x11, 0x22, 0x33, 0x44};
    // Register 15 starts at byte 15 * 4 = 60, most significant byte first.
    EXPECT_EQ(std::memcmp(c.registers + 60, expected, 4), 0);
    c.reg(0, 0xA0B0C0D0u);
    EXPECT_EQ(c.registers[0], 0xA0);
    EXPECT_EQ(c.registers[3], 0xD0);
}

TEST(SH2Context, RegisterIndexOutOfRange) {
    Context c{};
    try {
        c.reg(16);
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Invalid compatibility argument register");
    }
    EXPECT_THROW(c.reg(16, 1), std::out_of_range);
    Context zero{};
    EXPECT_EQ(std::memcmp(&c, &zero, sizeof c), 0) << "a refused set changes nothing";
}

TEST(SH2Context, SpecialFieldsByAbiOffset) {
    Context c{};
    const std::uint32_t offsets[] = {256, 260, 264, 268, 272, 276, 280};
    for (std::uint32_t offset : offsets) {
        // Each offset gets its own value, 256 for example 0x01020400, and reading starts only
        // after the last write, so fields that overlapped would be caught.
        c.special(offset, 0x01020300u + offset);
    }
    for (std::uint32_t offset : offsets) {
        EXPECT_EQ(c.special(offset), 0x01020300u + offset);
        EXPECT_EQ(c.registers[offset], 0x01);
    }
    c.pc = 0x06004000u;
    EXPECT_EQ(c.special(280), 0x01020300u + 280) << "the ABI copy, not the live pc";
}

TEST(SH2Context, SpecialOffsetsOutsideTheAbiAreRefused) {
    Context c{};
    // Below the first field, inside a field (258) and past the last one at 280.
    for (std::uint32_t offset : {0u, 252u, 255u, 258u, 284u, 1024u}) {
        try {
            (void)c.special(offset);
            FAIL() << offset;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Invalid compatibility ABI field");
        }
        EXPECT_THROW(c.special(offset, 1), std::out_of_range);
    }
}

// Supplies just the overrides needed to create an object, leaving runNativeFunction to the base
// class.
class NoBus : public DataBus {
public:
    std::uint64_t read(std::uint32_t, std::uint32_t) override { return 0; }
    void write(std::uint32_t, std::uint32_t, std::uint64_t) override {}
    void verifySource(std::uint32_t, std::uint32_t, std::uint32_t) override {}
};

TEST(DataBus, BaseRunNativeFunctionDeclinesAndChangesNothing) {
    NoBus bus;
    Context c{};
    c.pc = 0x06004000u;
    c.budget = 7;
    Context before = c;
    EXPECT_FALSE(bus.DataBus::runNativeFunction(c));
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
}

} // namespace
} // namespace velmora::aot
