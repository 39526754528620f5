/*
 * Runs the SH-2 load, store, multiply-accumulate and exception templates against a fake bus that
 * records each access as kind, address, width and value. A test puts operands into RAM without
 * logging, points registers at them, calls the templates and compares registers, flags and usually
 * the whole log. Because the log is compared as one list, an extra, missing, reordered or wrongly
 * sized access fails even when the registers are right. Accesses outside the RAM window throw,
 * which the failure tests use to see what a half-finished instruction leaves behind.
 */
#include "aot/sh2/pc_relative.hpp"
#include "aot/templates.hpp"
#include "tests/support/fake_bus.hpp"

#include <gtest/gtest.h>
#include <vector>

// The SH-2 templates that reach memory: the exact bus operations, their widths and their order,
// against the fake bus.
namespace velmora::aot::sh2 {
namespace {

using test::FakeBus;
using Call = FakeBus::Call;
using Kind = FakeBus::Kind;

constexpr std::uint32_t kRam = 0x06000000u;

// GoogleTest builds a new fixture for each test, so registers, RAM and the call log never carry
// over from one to the next. RAM covers 0x06000000 to 0x060FFFFF.
class Sh2Memory : public ::testing::Test {
protected:
    Sh2Memory() : bus(kRam, 0x100000) {}

    // Puts bytes into RAM without logging them.
    void poke(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
        bus.logging = false;
        bus.write(address, width, value);
        bus.logging = true;
    }
    // Lets a test look at memory between two operations without adding a read to bus.calls, which
    // would break the comparison of the whole list.
    std::uint64_t peek(std::uint32_t address, std::uint32_t width) {
        bus.logging = false;
        const std::uint64_t value = bus.read(address, width);
        bus.logging = true;
        return value;
    }

    Context c{};
    FakeBus bus;
};

TEST_F(Sh2Memory, PreDecrementStoreOfItsOwnRegister) {
    c.reg(15, 0x060FFC00u);
    // The stored value is R15 from before the decrement, 0x060FFC00, while the address is the one
    // after it. Decrementing before the source is read would store 0x060FFBFC.
    movStorePreDecrement<4>(c, bus, 15, 15);
    EXPECT_EQ(c.reg(15), 0x060FFBFCu);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Write, 0x060FFBFCu, 4, 0x060FFC00u}}));
}

TEST_F(Sh2Memory, PreDecrementStoresTheLowBytes) {
    c.reg(1, 0x11223344u);
    c.reg(2, kRam + 0x10);
    movStorePreDecrement<1>(c, bus, 1, 2);
    // R2 goes from 0x10 to 0x0F for the byte and then to 0x0D for the halfword. The odd address
    // reaches the bus as it is, without rounding.
    movStorePreDecrement<2>(c, bus, 1, 2);
    EXPECT_EQ(c.reg(2), kRam + 0x0D);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Write, kRam + 0x0F, 1, 0x44},
                                            {Kind::Write, kRam + 0x0D, 2, 0x3344}}));
}

TEST_F(Sh2Memory, PostIncrementLoadIntoItsOwnRegisterKeepsTheValue) {
    poke(kRam, 1, 0x80);
    c.reg(5, kRam);
    // With one register as both pointer and target, the loaded byte wins over the increment: R5
    // ends as the sign-extended 0x80, not as kRam + 1.
    movLoadPostIncrement<1>(c, bus, 5, 5);
    EXPECT_EQ(c.reg(5), 0xFFFFFF80u);
    poke(kRam + 4, 2, 0x8001);
    c.reg(1, kRam + 4);
    movLoadPostIncrement<2>(c, bus, 1, 2);
    EXPECT_EQ(c.reg(1), kRam + 6);
    EXPECT_EQ(c.reg(2), 0xFFFF8001u);
    poke(kRam + 8, 4, 0x80000000u);
    c.reg(1, kRam + 8);
    movLoadPostIncrement<4>(c, bus, 1, 2);
    EXPECT_EQ(c.reg(1), kRam + 12);
    EXPECT_EQ(c.reg(2), 0x80000000u);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam, 1, 0x80},
                                            {Kind::Read, kRam + 4, 2, 0x8001},
                                            {Kind::Read, kRam + 8, 4, 0x80000000u}}));
}

// RAM is big-endian here: 0x89ABCDEF stored at 0x100 reads back as 0x89 for a byte and 0x89AB for
// a halfword. R0 is set again between steps because it is the index of the indexed forms and the
// data register of the GBR forms.
TEST_F(Sh2Memory, AddressingModesUseTheirOperandSize) {
    poke(kRam + 0x100, 4, 0x89ABCDEFu);
    c.reg(0, 0x100);
    c.reg(1, kRam);
    c.reg(2, kRam + 0x100);
    c.reg(3, 0x12345678u);
    c.special(kOffsetGbr, kRam + 0xF0);
    movLoad<1>(c, bus, 2, 4);
    EXPECT_EQ(c.reg(4), 0xFFFFFF89u);
    movLoad<2>(c, bus, 2, 4);
    EXPECT_EQ(c.reg(4), 0xFFFF89ABu);
    movLoadIndexed<4>(c, bus, 1, 4);
    EXPECT_EQ(c.reg(4), 0x89ABCDEFu);
    movLoadDisplaced<2>(c, bus, 1, 0, 0x81); // 0x81 x 2 = 0x102
    EXPECT_EQ(c.reg(0), 0xFFFFCDEFu);
    c.reg(0, 0x100);
    movLoadGbr<1>(c, bus, 0x13); // GBR + 0x13
    EXPECT_EQ(c.reg(0), 0xFFFFFFEFu);
    c.reg(0, 0x100);
    movStore<1>(c, bus, 3, 1);
    movStoreIndexed<2>(c, bus, 3, 1);
    movStoreDisplaced<4>(c, bus, 3, 1, 0xF);
    // Displacement 2 counts halfwords, so this writes the low half of R0, 0x0100, to GBR + 4,
    // which is kRam + 0xF4.
    movStoreGbr<2>(c, bus, 0x2);
    movLoadGbr<4>(c, bus, 0x4); // GBR + 0x10, after the halfword store
    EXPECT_EQ(c.reg(0), 0x5678CDEFu);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x100, 1, 0x89},
                                            {Kind::Read, kRam + 0x100, 2, 0x89AB},
                                            {Kind::Read, kRam + 0x100, 4, 0x89ABCDEFu},
                                            {Kind::Read, kRam + 0x102, 2, 0xCDEF},
                                            {Kind::Read, kRam + 0x103, 1, 0xEF},
                                            {Kind::Write, kRam, 1, 0x78},
                                            {Kind::Write, kRam + 0x100, 2, 0x5678},
                                            {Kind::Write, kRam + 0x3C, 4, 0x12345678u},
                                            {Kind::Write, kRam + 0xF4, 2, 0x0100},
                                            {Kind::Read, kRam + 0x100, 4, 0x5678CDEFu}}));
}

TEST_F(Sh2Memory, PcRelativeAddressesAndConstantLoads) {
    EXPECT_EQ(pcRelativeWord(0x06005802u, 0x10), 0x06005826u) << "no alignment";
    EXPECT_EQ(pcRelativeWord(0x06005800u, 0xFF), 0x06005A02u);
    // The base is the instruction address plus 4, rounded down to a multiple of 4 for longwords
    // only: 0x0600580E becomes 0x0600580C, and 0x52 x 4 = 0x148 leads to 0x06005954. The word form
    // above scales by 2 and keeps the base unrounded.
    EXPECT_EQ(pcRelativeLong(0x0600580Au, 0x52), 0x06005954u);
    EXPECT_EQ(pcRelativeLong(0x06005808u, 0), 0x0600580Cu);
    poke(kRam + 0x26, 2, 0x8000);
    poke(kRam + 0x54, 4, 0xDEADBEEFu);
    movLoadConstant<2>(c, bus, 3, kRam + 0x26);
    EXPECT_EQ(c.reg(3), 0xFFFF8000u);
    movLoadConstant<4>(c, bus, 3, kRam + 0x54);
    EXPECT_EQ(c.reg(3), 0xDEADBEEFu);
    mova(c, 0x06005954u);
    EXPECT_EQ(c.reg(0), 0x06005954u);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x26, 2, 0x8000},
                                            {Kind::Read, kRam + 0x54, 4, 0xDEADBEEFu}}));
}

// The byte lies at GBR + R0. XOR, AND and OR each read it and write it back, whereas TST only
// reads, so the log ends with two reads and no write.
TEST_F(Sh2Memory, ReadModifyWriteOnGbrBytes) {
    c.special(kOffsetGbr, kRam);
    c.reg(0, 0x20);
    poke(kRam + 0x20, 1, 0xF0);
    xorByte(c, bus, 0x0F);
    EXPECT_EQ(peek(kRam + 0x20, 1), 0xFFu);
    xorByte(c, bus, 0x0F);
    EXPECT_EQ(peek(kRam + 0x20, 1), 0xF0u);
    andByte(c, bus, 0x3C);
    orByte(c, bus, 0x01);
    EXPECT_EQ(peek(kRam + 0x20, 1), 0x31u);
    tstByte(c, bus, 0x0E);
    EXPECT_TRUE(t(c));
    tstByte(c, bus, 0x10);
    EXPECT_FALSE(t(c));
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x20, 1, 0xF0},
                                            {Kind::Write, kRam + 0x20, 1, 0xFF},
                                            {Kind::Read, kRam + 0x20, 1, 0xFF},
                                            {Kind::Write, kRam + 0x20, 1, 0xF0},
                                            {Kind::Read, kRam + 0x20, 1, 0xF0},
                                            {Kind::Write, kRam + 0x20, 1, 0x30},
                                            {Kind::Read, kRam + 0x20, 1, 0x30},
                                            {Kind::Write, kRam + 0x20, 1, 0x31},
                                            {Kind::Read, kRam + 0x20, 1, 0x31},
                                            {Kind::Read, kRam + 0x20, 1, 0x31}}));
}

// T reports whether the byte was zero before the write. The second call finds 0x80 and clears T,
// yet still writes 0x80 back: the write does not depend on the test.
TEST_F(Sh2Memory, TestAndSet) {
    c.reg(4, kRam + 8);
    tasByte(c, bus, 4);
    EXPECT_TRUE(t(c));
    EXPECT_EQ(peek(kRam + 8, 1), 0x80u);
    tasByte(c, bus, 4);
    EXPECT_FALSE(t(c));
    EXPECT_EQ(peek(kRam + 8, 1), 0x80u);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 8, 1, 0},
                                            {Kind::Write, kRam + 8, 1, 0x80},
                                            {Kind::Read, kRam + 8, 1, 0x80},
                                            {Kind::Write, kRam + 8, 1, 0x80}}));
}

// One row is a single MAC step. Without saturation the signed product is added to the 64-bit
// MACH:MACL, so 0xFFFF x 1 in the word form adds -1 and fills both registers with ones.
struct MacCase {
    const char* name;
    bool longForm, saturate;
    // In word rows both must fit in 16 bits, as the log check compares them with the halfwords
    // read.
    std::uint32_t a, b; // the operands at @Rn and @Rm
    // With saturation the word form clamps MACL to the signed 32-bit range and leaves MACH alone.
    // The long form clamps a 48-bit sum made of the low half of MACH and MACL, keeping the upper
    // half of MACH: 0xABCD7FFF:FFFFFFFF plus 1 stays as it is, and -1 + 2 under 0xFFFF gives
    // 0xFFFF0000:00000001.
    std::uint32_t machIn, maclIn, machOut, maclOut;
};

// Sh2Memory already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Sh2Mac : public Sh2Memory, public ::testing::WithParamInterface<MacCase> {};

TEST_P(Sh2Mac, Accumulates) {
    const MacCase& k = GetParam();
    const unsigned size = k.longForm ? 4 : 2;
    poke(kRam + 0x100, size, k.a);
    poke(kRam + 0x200, size, k.b);
    c.reg(1, kRam + 0x200);
    c.reg(2, kRam + 0x100);
    // T is set beforehand to show that the accumulation leaves it alone; S alone selects
    // saturation.
    c.special(kOffsetSr, (k.saturate ? kSrS : 0) | kSrT);
    c.special(kOffsetMach, k.machIn);
    c.special(kOffsetMacl, k.maclIn);
    if (k.longForm) {
        macL(c, bus, 1, 2);
    } else {
        macW(c, bus, 1, 2);
    }
    EXPECT_EQ(c.special(kOffsetMach), k.machOut);
    EXPECT_EQ(c.special(kOffsetMacl), k.maclOut);
    EXPECT_EQ(c.reg(2), kRam + 0x100 + size);
    EXPECT_EQ(c.reg(1), kRam + 0x200 + size);
    EXPECT_EQ(c.special(kOffsetSr), (k.saturate ? kSrS : 0) | kSrT);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x100, size, k.a},
                                            {Kind::Read, kRam + 0x200, size, k.b}}));
}

// clang-format off
const MacCase kMacCases[] = {
    {"w_sum", false, false, 0x0002, 0x0003, 0x00000000u, 0x00000004u, 0x00000000u, 0x0000000Au},
    {"w_negative_product_fills_mach", false, false, 0xFFFF, 0x0001, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
    {"w_carry_into_mach", false, false, 0x0001, 0x0001, 0x00000001u, 0xFFFFFFFFu, 0x00000002u, 0},
    {"w_saturates_high", false, true, 0x0001, 0x0001, 0x12345678u, 0x7FFFFFFFu, 0x12345678u, 0x7FFFFFFFu},
    {"w_saturates_low", false, true, 0xFFFF, 0x0001, 0x12345678u, 0x80000000u, 0x12345678u, 0x80000000u},
    {"w_saturating_no_overflow", false, true, 0xFFF6, 0x0001, 0x12345678u, 0x00000005u, 0x12345678u, 0xFFFFFFFBu},
    {"w_saturating_mixed_signs", false, true, 0x7FFF, 0x7FFF, 0, 0xFFFFFFFFu, 0, 0x3FFF0000u},
    {"l_sum", true, false, 0x7FFFFFFFu, 0x7FFFFFFFu, 0, 0, 0x3FFFFFFFu, 0x00000001u},
    {"l_signed_product", true, false, 0xFFFFFFFFu, 0x00000002u, 0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
    {"l_carry_into_mach", true, false, 1, 1, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u, 0},
    {"l_saturates_high", true, true, 1, 1, 0xABCD7FFFu, 0xFFFFFFFFu, 0xABCD7FFFu, 0xFFFFFFFFu},
    {"l_saturates_low", true, true, 0xFFFFFFFFu, 1, 0xABCD8000u, 0, 0xABCD8000u, 0},
    {"l_saturates_big_product", true, true, 0x80000000u, 0x80000000u, 0, 0, 0x00007FFFu, 0xFFFFFFFFu},
    {"l_saturating_keeps_high_half", true, true, 2, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF0000u, 1},
    {"l_saturating_negative_sum", true, true, 0xFFFFFFFFu, 2, 0x00000000u, 0, 0x0000FFFFu, 0xFFFFFFFEu},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sh2Templates, Sh2Mac, ::testing::ValuesIn(kMacCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sh2Memory, MacOnOneRegisterReadsConsecutiveOperands) {
    poke(kRam + 0x1000, 2, 0x0002);
    poke(kRam + 0x1002, 2, 0x0003);
    poke(kRam + 0x2000, 2, 0x0004);
    c.reg(2, kRam + 0x1000);
    c.reg(3, kRam + 0x2000);
    macW(c, bus, 3, 2);
    EXPECT_EQ(c.special(kOffsetMacl), 8u);
    EXPECT_EQ(c.reg(2), kRam + 0x1002);
    // Both operands come through R2, which must advance between the reads: 3 at 0x1002, then the
    // untouched 0 at 0x1004. The product 0 leaves MACL at 8, and the long form below adds 5 x 6 =
    // 30.
    macW(c, bus, 2, 2); // @R2+ twice: 3 x the next halfword
    poke(kRam + 0x1008, 4, 0x00000005u);
    poke(kRam + 0x100C, 4, 0x00000006u);
    c.reg(4, kRam + 0x1008);
    macL(c, bus, 4, 4);
    EXPECT_EQ(c.reg(2), kRam + 0x1006);
    EXPECT_EQ(c.reg(4), kRam + 0x1010);
    EXPECT_EQ(c.special(kOffsetMacl), 8u + 0u + 30u);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x1000, 2, 2},
                                            {Kind::Read, kRam + 0x2000, 2, 4},
                                            {Kind::Read, kRam + 0x1002, 2, 3},
                                            {Kind::Read, kRam + 0x1004, 2, 0},
                                            {Kind::Read, kRam + 0x1008, 4, 5},
                                            {Kind::Read, kRam + 0x100C, 4, 6}}));
}

// The operand at @Rn is read first and R2 moves on by 4 before the read through R3 throws. R3
// keeps 0x10, so a register is incremented only once its own read has succeeded.
TEST_F(Sh2Memory, MacFailingSecondReadKeepsTheFirstIncrement) {
    c.reg(2, kRam);
    c.reg(3, 0x10);
    EXPECT_THROW(macL(c, bus, 3, 2), std::out_of_range);
    EXPECT_EQ(c.reg(2), kRam + 4);
    EXPECT_EQ(c.reg(3), 0x10u);
}

TEST_F(Sh2Memory, ControlRegistersThroughMemory) {
    poke(kRam, 4, 0xFFFFFFFFu);
    poke(kRam + 4, 4, 0x06001234u);
    c.reg(1, kRam);
    // Loading SR from memory applies the same 0x0FFF0FFF mask as the register form, while PR takes
    // all 32 bits. The SR pushed later is therefore the masked value.
    ldcSrPostIncrement(c, bus, 1);
    EXPECT_EQ(c.special(kOffsetSr), 0x0FFF0FFFu);
    loadControlPostIncrement<kOffsetPr>(c, bus, 1);
    EXPECT_EQ(c.special(kOffsetPr), 0x06001234u);
    EXPECT_EQ(c.reg(1), kRam + 8);
    c.reg(15, kRam + 0x100);
    c.special(kOffsetMacl, 0xAABBCCDDu);
    storeControlPreDecrement<kOffsetSr>(c, bus, 15);
    storeControlPreDecrement<kOffsetMacl>(c, bus, 15);
    EXPECT_EQ(c.reg(15), kRam + 0xF8);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam, 4, 0xFFFFFFFFu},
                                            {Kind::Read, kRam + 4, 4, 0x06001234u},
                                            {Kind::Write, kRam + 0xFC, 4, 0x0FFF0FFFu},
                                            {Kind::Write, kRam + 0xF8, 4, 0xAABBCCDDu}}));
}

// The decrement is written to R15 before the bus access, so it stays when the write throws: 0x10
// becomes 0x0C, and the halfword store then takes it to 0x0A. A failed post-increment read, in
// contrast, leaves its pointer alone.
TEST_F(Sh2Memory, StoreToAFailingAddressKeepsTheDecrement) {
    c.reg(15, 0x10);
    EXPECT_THROW(storeControlPreDecrement<kOffsetPr>(c, bus, 15), std::out_of_range);
    EXPECT_EQ(c.reg(15), 0x0Cu);
    EXPECT_THROW(movStorePreDecrement<2>(c, bus, 0, 15), std::out_of_range);
    EXPECT_EQ(c.reg(15), 0x0Au);
}

TEST_F(Sh2Memory, TrapaPushesSrAndTheReturnAddress) {
    c.reg(15, 0x06002000u);
    c.special(kOffsetSr, 0x000000F1u);
    c.special(kOffsetVbr, kRam);
    c.special(kOffsetPc, 0x06000400u);
    poke(kRam + 0xA0, 4, 0x06004000u);
    // The vector is read from VBR + 0x28 x 4 = kRam + 0xA0 after both pushes, and the handler
    // address is returned instead of being written to the Context. The pushed return address is
    // the last argument, not the PC field, which holds a different value here to show it.
    EXPECT_EQ(trapa(c, bus, 0x28, 0x0606C510u), 0x06004000u);
    EXPECT_EQ(c.reg(15), 0x06001FF8u);
    EXPECT_EQ(c.special(kOffsetSr), 0x000000F1u) << "SR is not changed";
    EXPECT_EQ(c.special(kOffsetPc), 0x06000400u) << "the ABI copy of PC is not written";
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Write, 0x06001FFCu, 4, 0x000000F1u},
                                            {Kind::Write, 0x06001FF8u, 4, 0x0606C510u},
                                            {Kind::Read, kRam + 0xA0, 4, 0x06004000u}}));
}

TEST_F(Sh2Memory, RtePopsPcThenSrAndMasksSr) {
    poke(kRam + 0x10, 4, 0x06003000u);
    poke(kRam + 0x14, 4, 0xFFFFFFFFu);
    c.reg(15, kRam + 0x10);
    // The pop moves R15 up by 8 but keeps the popped SR in the frame, so a delay slot run between
    // the two calls still sees the old SR. rteEffects must follow with the same frame to set SR
    // and PC; it keeps only the bits in 0x63F3, fewer than a load of SR does.
    const ExceptionFrame frame = rtePop(c, bus);
    EXPECT_EQ(frame.pc, 0x06003000u);
    EXPECT_EQ(c.reg(15), kRam + 0x18);
    EXPECT_EQ(c.special(kOffsetSr), 0u) << "SR changes only after the slot";
    rteEffects(c, frame);
    EXPECT_EQ(c.special(kOffsetSr), 0x000063F3u);
    EXPECT_EQ(c.special(kOffsetPc), 0x06003000u);
    EXPECT_EQ(bus.calls, (std::vector<Call>{{Kind::Read, kRam + 0x10, 4, 0x06003000u},
                                            {Kind::Read, kRam + 0x14, 4, 0xFFFFFFFFu}}));
}

} // namespace
} // namespace velmora::aot::sh2
