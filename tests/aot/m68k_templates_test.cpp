/*
 * Tests the instruction templates that translated 68000 code is built from, one operation at a
 * time and without a dispatcher. Registers, flag bytes and fake memory are set up, a template is
 * called, and the result is compared along with the flags it should set, clear or leave alone.
 * Tables hold the arithmetic, division, shift and condition cases. Where the number, order or
 * width of memory accesses matters, the test reads the bus log, so setup writes have to be cleared
 * from it or made before the call being checked.
 */
#include "aot/templates.hpp"
#include "tests/support/fake_bus.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace velmora::aot_sound::m68k {
namespace {

using test::FakeBus;
using Kind = FakeBus::Kind;

// The fields follow the order of the status register's low bits, X first and C last, and the
// braces in the tables rely on it.
struct Flags {
    int x, n, z, v, c;
    bool operator==(const Flags&) const = default;
};

// GoogleTest uses this to print the flags when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "X" << f.x << " N" << f.n << " Z" << f.z << " V" << f.v << " C" << f.c;
}

std::uint32_t maskOf(unsigned bytes) {
    // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined; two bytes
    // give 0x10000 - 1 = 0xFFFF.
    return bytes == 4 ? 0xFFFFFFFFu : (1u << 8 * bytes) - 1;
}

class M68kTemplates : public ::testing::Test {
protected:
    M68kTemplates() : bus(0, 0x10000) {}

    // Each flag has a byte of its own and is returned unreduced, so a template that stored
    // something other than 0 or 1 would fail the comparison.
    Flags flags() const {
        const std::uint8_t* r = c.registers;
        return {r[kOffsetX], r[kOffsetN], r[kOffsetZ], r[kOffsetV], r[kOffsetC]};
    }
    void setFlags(Flags f) {
        std::uint8_t* r = c.registers;
        r[kOffsetX] = static_cast<std::uint8_t>(f.x);
        r[kOffsetN] = static_cast<std::uint8_t>(f.n);
        r[kOffsetZ] = static_cast<std::uint8_t>(f.z);
        r[kOffsetV] = static_cast<std::uint8_t>(f.v);
        r[kOffsetC] = static_cast<std::uint8_t>(f.c);
    }

    Context c{};
    FakeBus bus;
};

TEST_F(M68kTemplates, PostIncrementAndPreDecrementStepBySizeAndKeepA7Even) {
    bus.write(0x100, 4, 0x8081'8283);
    setA(c, 7, 0x100);
    setA(c, 0, 0x100);
    move<1>(c, bus, PostInc{7}, Dn{0});
    move<1>(c, bus, PostInc{0}, Dn{1});
    EXPECT_EQ(a(c, 7), 0x102u) << "byte through A7 steps by 2";
    EXPECT_EQ(a(c, 0), 0x101u);
    // Steps back from 0x102 to 0x100 and reads the first byte, 0x80, again.
    move<1>(c, bus, PreDec{7}, Dn{2});
    // A0 goes from 0x101 to 0x0FF; only the step is checked, not the word read there.
    move<2>(c, bus, PreDec{0}, Dn{3});
    EXPECT_EQ(a(c, 7), 0x100u);
    EXPECT_EQ(a(c, 0), 0x0FFu);
    EXPECT_EQ(d(c, 2) & 0xFF, 0x80u);
    move<4>(c, bus, PostInc{7}, Dn{4});
    EXPECT_EQ(a(c, 7), 0x104u);
    EXPECT_EQ(d(c, 4), 0x8081'8283u);
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Read, 0x100, 4, 0x80818283u}))
        << "a long operand is one 4-byte access";
}

TEST_F(M68kTemplates, ByteAndWordWritesKeepTheUpperBytesOfDn) {
    setD(c, 0, 0x1122'3344);
    move<1>(c, bus, Imm{0x80}, Dn{0});
    EXPECT_EQ(d(c, 0), 0x1122'3380u);
    EXPECT_EQ(flags(), (Flags{0, 1, 0, 0, 0}));
    move<2>(c, bus, Imm{0}, Dn{0});
    EXPECT_EQ(d(c, 0), 0x1122'0000u);
    EXPECT_EQ(flags(), (Flags{0, 0, 1, 0, 0}));
    movea<2>(c, bus, Imm{0x8000}, 1);
    EXPECT_EQ(a(c, 1), 0xFFFF'8000u) << "MOVEA.W sign-extends";
    // 0xFFFF is sign-extended to -1, so the whole address register drops by one.
    adda<2>(c, bus, Imm{0xFFFF}, 1);
    EXPECT_EQ(a(c, 1), 0xFFFF'7FFFu);
    adda<4>(c, bus, Imm{8}, 1); // ADDQ to An: 32 bits, no flags
    EXPECT_EQ(a(c, 1), 0xFFFF'8007u);
    // Still the flags of the zero word move: none of the address operations touched them.
    EXPECT_EQ(flags(), (Flags{0, 0, 1, 0, 0}));
}

TEST_F(M68kTemplates, MoveqSetsNAndZAndKeepsX) {
    // V and C start set to show that they are cleared, and X to show that it survives.
    setFlags({1, 0, 1, 1, 1});
    moveq(c, 3, 0xFF);
    EXPECT_EQ(d(c, 3), 0xFFFF'FFFFu);
    EXPECT_EQ(flags(), (Flags{1, 1, 0, 0, 0}));
}

TEST_F(M68kTemplates, ArithmeticFlags) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own template instance.
        void (*op)(Context&, aot::DataBus&);
        std::uint32_t d0, d1;
        Flags before;
        std::uint32_t result; // D0 after
        Flags after;
    };
    // D1 is the source and D0 the destination. The extended rows start with X set: 0xFFFF + 0 + 1
    // wraps to 0 with a carry, yet Z keeps its old value, so a sum of several words counts as zero
    // only if every word was. A non-zero result does clear Z. The compare rows leave both D0 and X
    // as they were.
    const Case cases[] = {
        {"add.b carry",
         [](Context& c, aot::DataBus& b) { add<1>(c, b, Dn{1}, Dn{0}); },
         0xFF,
         0x01,
         {0, 0, 0, 0, 0},
         0x00,
         {1, 0, 1, 0, 1}},
        {"add.w overflow",
         [](Context& c, aot::DataBus& b) { add<2>(c, b, Dn{1}, Dn{0}); },
         0x7FFF,
         0x0001,
         {0, 0, 0, 0, 0},
         0x8000,
         {0, 1, 0, 1, 0}},
        {"sub.l borrow",
         [](Context& c, aot::DataBus& b) { sub<4>(c, b, Dn{1}, Dn{0}); },
         1,
         2,
         {0, 0, 0, 0, 0},
         0xFFFFFFFF,
         {1, 1, 0, 0, 1}},
        {"cmp.l D1,D0 below keeps X",
         [](Context& c, aot::DataBus& b) { cmp<4>(c, b, Dn{1}, Dn{0}); },
         1,
         2,
         {1, 0, 0, 0, 0},
         1,
         {1, 1, 0, 0, 1}},
        {"cmp.l equal",
         [](Context& c, aot::DataBus& b) { cmp<4>(c, b, Dn{1}, Dn{0}); },
         5,
         5,
         {1, 1, 0, 1, 1},
         5,
         {1, 0, 1, 0, 0}},
        {"addx.w zero keeps Z=0",
         [](Context& c, aot::DataBus& b) { addx<2>(c, b, Dn{1}, Dn{0}); },
         0xFFFF,
         0x0000,
         {1, 0, 0, 0, 0},
         0x0000,
         {1, 0, 0, 0, 1}},
        {"addx.w zero keeps Z=1",
         [](Context& c, aot::DataBus& b) { addx<2>(c, b, Dn{1}, Dn{0}); },
         0xFFFF,
         0x0000,
         {1, 0, 1, 0, 0},
         0x0000,
         {1, 0, 1, 0, 1}},
        {"addx.w non-zero clears Z",
         [](Context& c, aot::DataBus& b) { addx<2>(c, b, Dn{1}, Dn{0}); },
         0x0001,
         0x0001,
         {1, 0, 1, 0, 0},
         0x0003,
         {0, 0, 0, 0, 0}},
        {"subx.b with X borrows",
         [](Context& c, aot::DataBus& b) { subx<1>(c, b, Dn{1}, Dn{0}); },
         0x00,
         0x00,
         {1, 0, 1, 0, 0},
         0xFF,
         {1, 1, 0, 0, 1}},
        {"neg.b most negative",
         [](Context& c, aot::DataBus& b) { neg<1>(c, b, Dn{0}); },
         0x80,
         0,
         {0, 0, 0, 0, 0},
         0x80,
         {1, 1, 0, 1, 1}},
        {"neg.w zero",
         [](Context& c, aot::DataBus& b) { neg<2>(c, b, Dn{0}); },
         0,
         0,
         {1, 0, 0, 0, 1},
         0,
         {0, 0, 1, 0, 0}},
        {"negx.l zero with X",
         [](Context& c, aot::DataBus& b) { negx<4>(c, b, Dn{0}); },
         0,
         0,
         {1, 0, 1, 0, 0},
         0xFFFFFFFF,
         {1, 1, 0, 0, 1}},
        {"cmpa.w sign-extends",
         [](Context& c, aot::DataBus& b) { cmpa<2>(c, b, Dn{1}, 0); },
         0xFFFFFFFF,
         0xFFFF,
         {0, 0, 0, 0, 0},
         0xFFFFFFFF,
         {0, 0, 1, 0, 0}},
        {"mulu",
         [](Context& c, aot::DataBus& b) { mulu(c, b, Dn{1}, 0); },
         0x1234FFFF,
         0xFFFF,
         {1, 0, 0, 1, 1},
         0xFFFE0001,
         {1, 1, 0, 0, 0}},
        {"muls",
         [](Context& c, aot::DataBus& b) { muls(c, b, Dn{1}, 0); },
         0x0000FFFF,
         0x0002,
         {0, 0, 0, 0, 0},
         0xFFFFFFFE,
         {0, 1, 0, 0, 0}},
        {"ext.w",
         [](Context& c, aot::DataBus&) { extWord(c, 0); },
         0x12345680,
         0,
         {0, 0, 0, 0, 0},
         0x1234FF80,
         {0, 1, 0, 0, 0}},
        {"swap",
         [](Context& c, aot::DataBus&) { swap(c, 0); },
         0x0000FFFF,
         0,
         {1, 0, 0, 1, 1},
         0xFFFF0000,
         {1, 1, 0, 0, 0}},
        {"and.b",
         [](Context& c, aot::DataBus& b) { logic<Logic::And, 1>(c, b, Dn{1}, Dn{0}); },
         0xFFFF00F0,
         0x0F,
         {1, 0, 0, 1, 1},
         0xFFFF0000,
         {1, 0, 1, 0, 0}},
        {"not.w",
         [](Context& c, aot::DataBus& b) { logicalNot<2>(c, b, Dn{0}); },
         0x12340F0F,
         0,
         {0, 0, 0, 0, 0},
         0x1234F0F0,
         {0, 1, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        Context fresh{};
        // A new context for each row, so no register or flag carries over from the one before.
        c = fresh;
        setD(c, 0, k.d0);
        setD(c, 1, k.d1);
        // The address compare works on A0, so it gets the same start value; for that row the D0
        // check only shows that nothing was written.
        setA(c, 0, k.d0);
        setFlags(k.before);
        k.op(c, bus);
        EXPECT_EQ(d(c, 0), k.result) << k.what;
        EXPECT_EQ(flags(), k.after) << k.what;
    }
}

TEST_F(M68kTemplates, ReadModifyWriteReadsOnceAndWritesOnce) {
    setA(c, 2, 0x200);
    bus.write(0x200, 2, 0x0001);
    // Drops the setup write, so that only the accesses of the add remain.
    bus.calls.clear();
    add<2>(c, bus, Imm{2}, PostInc{2});
    const std::vector<FakeBus::Call> expected = {{Kind::Read, 0x200, 2, 1},
                                                 {Kind::Write, 0x200, 2, 3}};
    EXPECT_EQ(bus.calls, expected);
    // The address is used twice, for the read and the write, but the register steps once.
    EXPECT_EQ(a(c, 2), 0x202u);
}

TEST_F(M68kTemplates, Division) {
    struct Case {
        bool isSigned;
        std::uint32_t dividend, divisor, result;
        Flags after;
    };
    // The quotient fills the lower word and the remainder the upper, so 3 / 7 gives 0x00030000 and
    // sets Z for the zero quotient. A quotient that does not fit 16 bits sets V and leaves the
    // register alone: 0x18000 / 1 is too large for the unsigned form, and -2^31 / -1 for the
    // signed one.
    const Case cases[] = {
        {false, 0x00018000, 2, 0x0000C000, {1, 1, 0, 0, 0}},
        {false, 0x00018000, 1, 0x00018000, {1, 0, 0, 1, 0}}, // overflow: Dn, N and Z kept
        {false, 100000, 7, 0x000537CD, {1, 0, 0, 0, 0}},
        {true, 0xFFFFFFF9, 2, 0xFFFFFFFD, {1, 1, 0, 0, 0}}, // -7 / 2 = -3 rest -1
        {true, 0x00008000, 1, 0x00008000, {1, 0, 0, 1, 0}}, // 32768 does not fit
        {true, 0xFFFF8000, 1, 0x00008000, {1, 1, 0, 0, 0}}, // -32768 does
        {true, 0x80000000, 0xFFFF, 0x80000000, {1, 0, 0, 1, 0}},
        {false, 3, 7, 0x00030000, {1, 0, 1, 0, 0}},
    };
    for (const Case& k : cases) {
        setD(c, 2, k.dividend);
        // C starts set because every row expects it cleared; X starts set because every row
        // expects it kept.
        setFlags({1, 0, 0, 0, 1});
        if (k.isSigned) {
            divs(c, bus, Imm{k.divisor}, 2);
        } else {
            divu(c, bus, Imm{k.divisor}, 2);
        }
        EXPECT_EQ(d(c, 2), k.result) << k.dividend << " / " << k.divisor;
        EXPECT_EQ(flags(), k.after) << k.dividend << " / " << k.divisor;
    }
    // A divisor of zero has to throw in both forms and leave the dividend 9 in place.
    setD(c, 2, 9);
    try {
        divu(c, bus, Imm{0}, 2);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Native sound arithmetic division by zero");
    }
    EXPECT_THROW(divs(c, bus, Imm{0}, 2), std::runtime_error);
    EXPECT_EQ(d(c, 2), 9u);
}

TEST_F(M68kTemplates, ShiftsAndRotates) {
    struct Case {
        const char* what;
        void (*op)(Context&, unsigned);
        unsigned bytes;
        std::uint32_t value;
        unsigned count;
        int xBefore;
        std::uint32_t result;
        Flags after;
    };
    // Counts may exceed the operand. LSR.W by 16 still moves bit 15 into C, while by 20 only zeros
    // come out; ASR.W by 20 keeps copying the sign. Plain rotates wrap, so ROL.B by 9 acts like 1,
    // and they leave X alone. The rotates through X use a ring one bit longer, so 17 steps bring a
    // word and X back to where they began. ASL sets V if the sign changes at any step: 0x4000 by 2
    // passes through 0x8000 on its way to 0.
    const Case cases[] = {
        {"asr.w 20",
         [](Context& c, unsigned k) { shiftRegister<Shift::Asr, 2>(c, 0, k); },
         2,
         0x8000,
         20,
         0,
         0xFFFF,
         {1, 1, 0, 0, 1}},
        {"lsr.w 20",
         [](Context& c, unsigned k) { shiftRegister<Shift::Lsr, 2>(c, 0, k); },
         2,
         0x8000,
         20,
         1,
         0x0000,
         {0, 0, 1, 0, 0}},
        {"lsr.w 16",
         [](Context& c, unsigned k) { shiftRegister<Shift::Lsr, 2>(c, 0, k); },
         2,
         0x8000,
         16,
         0,
         0x0000,
         {1, 0, 1, 0, 1}},
        {"rol.b 9",
         [](Context& c, unsigned k) { shiftRegister<Shift::Rol, 1>(c, 0, k); },
         1,
         0x81,
         9,
         0,
         0x03,
         {0, 0, 0, 0, 1}},
        {"rol.b 0",
         [](Context& c, unsigned k) { shiftRegister<Shift::Rol, 1>(c, 0, k); },
         1,
         0x81,
         0,
         1,
         0x81,
         {1, 1, 0, 0, 0}},
        {"ror.w 17",
         [](Context& c, unsigned k) { shiftRegister<Shift::Ror, 2>(c, 0, k); },
         2,
         0x0001,
         17,
         0,
         0x8000,
         {0, 1, 0, 0, 1}},
        {"asl.w 2",
         [](Context& c, unsigned k) { shiftRegister<Shift::Asl, 2>(c, 0, k); },
         2,
         0x4000,
         2,
         0,
         0x0000,
         {1, 0, 1, 1, 1}},
        {"asl.b 1 no overflow",
         [](Context& c, unsigned k) { shiftRegister<Shift::Asl, 1>(c, 0, k); },
         1,
         0xC0,
         1,
         0,
         0x80,
         {1, 1, 0, 0, 1}},
        {"lsl.l 1 never overflows",
         [](Context& c, unsigned k) { shiftRegister<Shift::Lsl, 4>(c, 0, k); },
         4,
         0x40000000,
         1,
         1,
         0x80000000,
         {0, 1, 0, 0, 0}},
        {"roxl.b 0: C = X",
         [](Context& c, unsigned k) { shiftRegister<Shift::Roxl, 1>(c, 0, k); },
         1,
         0x01,
         0,
         1,
         0x01,
         {1, 0, 0, 0, 1}},
        {"roxl.b 1 through X",
         [](Context& c, unsigned k) { shiftRegister<Shift::Roxl, 1>(c, 0, k); },
         1,
         0x80,
         1,
         1,
         0x01,
         {1, 0, 0, 0, 1}},
        {"roxr.w 17 full circle",
         [](Context& c, unsigned k) { shiftRegister<Shift::Roxr, 2>(c, 0, k); },
         2,
         0x1234,
         17,
         1,
         0x1234,
         {1, 0, 0, 0, 1}},
        {"asr.l 0",
         [](Context& c, unsigned k) { shiftRegister<Shift::Asr, 4>(c, 0, k); },
         4,
         0x80000000,
         0,
         1,
         0x80000000,
         {1, 1, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        // The bytes above the operand get a fixed pattern, for a word 0xA5A58000, so that a write
        // wider than the operand is noticed.
        setD(c, 0, (0xA5A5A5A5u & ~maskOf(k.bytes)) | k.value);
        // V and C start set and N and Z clear, so a flag the template forgot to write shows up in
        // many of the rows.
        setFlags({k.xBefore, 0, 0, 1, 1});
        k.op(c, k.count);
        EXPECT_EQ(d(c, 0) & maskOf(k.bytes), k.result) << k.what;
        EXPECT_EQ(d(c, 0) & ~maskOf(k.bytes), 0xA5A5A5A5u & ~maskOf(k.bytes)) << k.what;
        EXPECT_EQ(flags(), k.after) << k.what;
    }
}

TEST_F(M68kTemplates, RegisterShiftCountsAreTakenModulo64) {
    setD(c, 1, 0xFFFF'FF41); // 65 & 63 = 1
    setD(c, 0, 0x0000'0002);
    // The count comes from the low six bits of D1; taken whole, it would have shifted the bit out
    // and left 0.
    shiftRegister<Shift::Lsl, 4>(c, 0, shiftCount(c, 1));
    EXPECT_EQ(d(c, 0), 4u);
}

TEST_F(M68kTemplates, MemoryShiftIsAWordByOne) {
    setA(c, 0, 0x300);
    bus.write(0x300, 2, 0x8001);
    shiftMemory<Shift::Asr>(c, bus, Ind{0});
    // The sign bit is copied down, 0x8001 to 0xC000, and the 1 that falls out goes to both C and
    // X.
    EXPECT_EQ(bus.read(0x300, 2), 0xC000u);
    EXPECT_EQ(flags(), (Flags{1, 1, 0, 0, 1}));
}

TEST_F(M68kTemplates, BitNumbersWrapPerOperand) {
    setD(c, 0, 0x0000'0008);
    // Z is the inverse of the tested bit, so a set bit gives Z = 0.
    bitOperation<Bit::Test>(c, bus, 35, Dn{0});
    EXPECT_EQ(flags().z, 0) << "bit 35 of a register is bit 3";
    bitOperation<Bit::Clear>(c, bus, 3, Dn{0});
    EXPECT_EQ(d(c, 0), 0u);
    bitOperation<Bit::Set>(c, bus, 31, Dn{0});
    EXPECT_EQ(d(c, 0), 0x8000'0000u);

    setA(c, 1, 0x400);
    bus.write(0x400, 1, 0x08);
    bitOperation<Bit::Test>(c, bus, 35, Ind{1});
    EXPECT_EQ(flags().z, 0) << "bit 35 of a memory byte is bit 3";
    // 11 modulo 8 is bit 3 again. Z reports the bit before the change, so it is 0 although the
    // byte ends up 0.
    bitOperation<Bit::Change>(c, bus, 11, Ind{1});
    EXPECT_EQ(flags().z, 0);
    EXPECT_EQ(bus.read(0x400, 1), 0u);
    bitOperation<Bit::Set>(c, bus, 0, Ind{1});
    // Bit 0 was clear before it was set.
    EXPECT_EQ(flags().z, 1);
    EXPECT_EQ(bus.read(0x400, 1), 1u);
}

TEST_F(M68kTemplates, ConditionsAndDbcc) {
    struct Case {
        unsigned code;
        Flags f;
        bool holds;
    };
    // HI needs both C and Z clear, and LS is its opposite. GE holds when N equals V and LT when
    // they differ; GT and LE take Z into account too. Codes 0 and 1 are constant, true and false
    // whatever the flags.
    const Case cases[] = {
        {2, {0, 0, 0, 0, 0}, true},   {2, {0, 0, 1, 0, 0}, false}, // HI
        {3, {0, 0, 0, 0, 1}, true},                                // LS
        {12, {0, 1, 0, 1, 0}, true},  {13, {0, 1, 0, 0, 0}, true}, // GE, LT
        {14, {0, 0, 1, 0, 0}, false}, {15, {0, 0, 1, 0, 0}, true}, // GT, LE
        {1, {1, 1, 1, 1, 1}, false},  {0, {0, 0, 0, 0, 0}, true},
    };
    for (const Case& k : cases) {
        setFlags(k.f);
        EXPECT_EQ(condition(c, k.code), k.holds) << k.code << " " << k.f;
    }

    setD(c, 4, 0x1234'0000);
    // Code 1 never holds, so the counter alone decides. Only the low word counts: 0 becomes
    // 0xFFFF, which ends the loop, and the upper word 0x1234 stays.
    EXPECT_FALSE(dbcc(c, 1, 4)) << "DBRA from 0 falls through";
    EXPECT_EQ(d(c, 4), 0x1234'FFFFu);
    EXPECT_TRUE(dbcc(c, 1, 4));
    EXPECT_EQ(d(c, 4), 0x1234'FFFEu);
    setFlags({0, 0, 1, 0, 0});
    // A condition that holds ends the loop before the counter is touched.
    EXPECT_FALSE(dbcc(c, 7, 4)) << "DBEQ with Z set: no change";
    EXPECT_EQ(d(c, 4), 0x1234'FFFEu);
}

TEST_F(M68kTemplates, MovemOrderAndAddressUpdates) {
    for (unsigned r = 0; r < 8; ++r) {
        // Every register gets its own value, so the order of the stored values reveals which
        // register went where.
        setD(c, r, 0xD0 + r);
        setA(c, r, 0xA0 + r);
    }
    setA(c, 7, 0x1000);
    // D0, D1, A0 in the reversed list of -(A7): bits 15, 14 and 7.
    movemToPreDec<4>(c, bus, 0xC080, 7);
    const std::vector<FakeBus::Call> writes = {{Kind::Write, 0xFFC, 4, 0xA0},
                                               {Kind::Write, 0xFF8, 4, 0xD1},
                                               {Kind::Write, 0xFF4, 4, 0xD0}};
    EXPECT_EQ(bus.calls, writes) << "from A7 down to D0 at descending addresses";
    EXPECT_EQ(a(c, 7), 0xFF4u);

    // Replaces the upper half of the saved D0, so the next two words to load are 0x8000 and
    // 0x00D0.
    bus.write(0xFF4, 2, 0x8000);
    // In this direction the list is not reversed: bit 1 is D1 and bit 9 is A1. Two words move A7
    // up by 4.
    movemFromPostInc<2>(c, bus, 0x0202, 7); // D1, A1
    EXPECT_EQ(d(c, 1), 0xFFFF'8000u) << "word loads are sign-extended";
    EXPECT_EQ(a(c, 1), 0x0000'00D0u);
    EXPECT_EQ(a(c, 7), 0xFF8u);

    setA(c, 2, 0x800);
    movemToMemory<2>(c, bus, 0x0003, Disp{2, 4}); // D0, D1 ascending at 0x804
    // The low words of D0 and D1, 0x00D0 and 0x8000, lie side by side, and A2 is not stepped in
    // this mode.
    EXPECT_EQ(bus.read(0x804, 4), 0x00D0'8000u);
    EXPECT_EQ(a(c, 2), 0x800u);
    movemFromMemory<4>(c, bus, 0x0010, Abs{0x804}); // D4
    EXPECT_EQ(d(c, 4), 0x00D0'8000u);
}

TEST_F(M68kTemplates, MovepLinkUnlkExgAndTas) {
    setA(c, 0, 0x500);
    setD(c, 1, 0x1122'3344);
    // The four bytes go to every second address from A0 + 1: 0x501, 0x503, 0x505 and 0x507.
    movepToMemory<4>(c, bus, 1, 0, 1);
    EXPECT_EQ(bus.read(0x501, 1), 0x11u);
    EXPECT_EQ(bus.read(0x507, 1), 0x44u);
    // Starts at A0 + 5 and so picks up the last two of them, 0x33 and 0x44.
    movepFromMemory<2>(c, bus, 2, 0, 5);
    EXPECT_EQ(d(c, 2) & 0xFFFF, 0x3344u);

    setA(c, 7, 0x900);
    setA(c, 6, 0xCAFE);
    // Pushes the old A6 at 0x900 - 4 = 0x8FC, points A6 there and moves A7 down another 8 bytes
    // for locals.
    link(c, bus, 6, static_cast<std::uint32_t>(-8));
    EXPECT_EQ(bus.read(0x8FC, 4), 0xCAFEu);
    EXPECT_EQ(a(c, 6), 0x8FCu);
    EXPECT_EQ(a(c, 7), 0x8F4u);
    // Takes the stack back from A6, so the locals vanish without A7 having to be right.
    unlk(c, bus, 6);
    EXPECT_EQ(a(c, 6), 0xCAFEu);
    EXPECT_EQ(a(c, 7), 0x900u);

    // Register numbers from 8 up mean address registers, so 8 + 6 is A6.
    exg(c, 1, 8 + 6);
    EXPECT_EQ(d(c, 1), 0xCAFEu);
    EXPECT_EQ(a(c, 6), 0x1122'3344u);

    bus.write(0x600, 1, 0x00);
    tas(c, bus, Abs{0x600});
    // The flags describe the byte as it was read, 0, not the 0x80 written back.
    EXPECT_EQ(flags().z, 1);
    EXPECT_EQ(bus.read(0x600, 1), 0x80u);
}

TEST_F(M68kTemplates, SubroutineStackAndReturns) {
    setA(c, 7, 0x700);
    push32(c, bus, 0x1234);
    // The stack pointer drops first and the value is written at the new address, 0x700 - 4.
    EXPECT_EQ(bus.calls.back(), (FakeBus::Call{Kind::Write, 0x6FC, 4, 0x1234}));
    EXPECT_EQ(rts(c, bus), 0x1234u);
    EXPECT_EQ(a(c, 7), 0x700u);
    EXPECT_EQ(loadBe32(c.registers + kOffsetPc), 0x1234u) << "RTS keeps the ABI copy of PC";

    // The frame is a word of condition codes followed by the long return address, so RTR moves A7
    // up by 6.
    bus.write(0x6FA, 2, 0x0011); // X and C
    bus.write(0x6FC, 4, 0x2000);
    setA(c, 7, 0x6FA);
    EXPECT_EQ(rtr(c, bus), 0x2000u);
    EXPECT_EQ(flags(), (Flags{1, 0, 0, 0, 1}));
    EXPECT_EQ(a(c, 7), 0x700u);
}

TEST_F(M68kTemplates, StatusRegisterForms) {
    setA(c, 7, 0x100);
    bus.write(0x100, 2, 0x2704);
    // 0x2704 splits into S, interrupt level 7 and Z. The operand is read first, so the
    // post-increment of A7 is done before the status changes.
    moveToSr(c, read<2>(c, bus, PostInc{7}));
    EXPECT_EQ(c.registers[kOffsetI], 7);
    EXPECT_EQ(c.registers[kOffsetS], 1);
    EXPECT_EQ(c.registers[kOffsetT], 0);
    EXPECT_EQ(flags(), (Flags{0, 0, 1, 0, 0}));
    EXPECT_EQ(loadBe16(c.registers + kOffsetSr), 0x2704u);
    EXPECT_EQ(a(c, 7), 0x102u);

    oriCcr(c, 0x01);
    EXPECT_EQ(flags(), (Flags{0, 0, 1, 0, 1}));
    EXPECT_EQ(loadBe16(c.registers + kOffsetSr), 0x2705u);

    // The mask 0xFE drops C and the exclusive or with 0x10 turns X on; Z passes through both.
    andiCcr(c, 0xFE);
    eoriCcr(c, 0x10);
    EXPECT_EQ(flags(), (Flags{1, 0, 1, 0, 0}));
    // Clears bits 8 to 10, the interrupt level, leaving S, X and Z: 0x2000 + 0x10 + 0x04 = 0x2014.
    andiSr(c, 0xF8FF);
    EXPECT_EQ(c.registers[kOffsetI], 0);
    write<2>(c, bus, Abs{0x200}, moveFromSr(c));
    EXPECT_EQ(bus.read(0x200, 2), 0x2014u);
    EXPECT_EQ(loadBe16(c.registers + kOffsetSr), 0x2014u);
}

TEST_F(M68kTemplates, AddressingModes) {
    setA(c, 3, 0x1000);
    setD(c, 5, 0x0001'FFFE); // low word -2
    // A word index uses the sign-extended low half of D5: 0x1000 + 0x10 - 2 = 0x100E.
    EXPECT_EQ(controlAddress(c, Index{3, 0x10, 5, false}), 0x100Eu);
    // A long index takes all of D5: 0x1000 - 0x10 + 0x1FFFE = 0x20FEE.
    EXPECT_EQ(controlAddress(c, Index{3, 0xFFFFFFF0u, 5, true}), 0x2'0FEEu);
    EXPECT_EQ(controlAddress(c, Disp{3, 0xFFFF8000u}), 0xFFFF'9000u) << "wraps, unmasked";
    // Index registers from 8 up are address registers, so this adds A3 to the base: 0x200 +
    // 0x1000.
    EXPECT_EQ(controlAddress(c, PcIndex{0x200, 8 + 3, true}), 0x1200u);
    lea(c, Index{3, 2, 8 + 3, false}, 4);
    EXPECT_EQ(a(c, 4), 0x2002u);
    scc(c, bus, true, Abs{0x20});
    scc(c, bus, false, Abs{0x21});
    // Counted before the check below, whose own read goes through the same bus log.
    EXPECT_EQ(bus.count(Kind::Read), 0u) << "Scc writes without reading";
    EXPECT_EQ(bus.read(0x20, 2), 0xFF00u);
}

} // namespace
} // namespace velmora::aot_sound::m68k
