/*
 * Runs SH-2 register operations on a Context and compares the registers and SR they leave with
 * literal expectations. Tables feed two parameterised tests, one for operations with Rm and Rn and
 * one for those with Rn alone. Immediate forms, control registers and multiplications run as
 * sequences on one Context, so a value or flag left by one call can be the input of the next. The
 * division tests chain the single-step templates through T into whole 32-bit divisions and compare
 * them with the C++ operator.
 */
#include "aot/templates.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>

// The register-only SH-2 templates, case tables taken from the instruction rules: results and
// the whole of SR, so that a template touching a bit it should not shows up.
namespace velmora::aot::sh2 {
namespace {

constexpr std::uint32_t T = kSrT;
constexpr std::uint32_t Q = kSrQ;
constexpr std::uint32_t M = kSrM;
// ORed into SR before the call and into the expected value, so an operation that rebuilds SR from
// its own flags alone fails even when T, Q and M come out right.
constexpr std::uint32_t kOther = 0x000000F0u; // an interrupt mask that nothing here may touch

// Equal srIn and srOut are an expectation too: "add" computes 0xFFFFFFFF + 2 = 1 and leaves T as
// it was, while "addc_carry_out" turns T from 0 to 1 for 0xFFFFFFFF + 1 = 0.
struct TwoRegisterCase {
    const char* name;
    // Takes the source index first and the destination second; both are plain unsigned, so swapped
    // indices still compile.
    void (*op)(Context&, unsigned, unsigned);
    // The DIV1 rows each trace one division step. In "div1_subtract_no_borrow" Rn = 0x80000000
    // shifts left and takes in T, giving 1, with a 1 shifted out. Q equals M on entry, so the
    // divisor 1 is subtracted and leaves 0. No borrow cancels the bit shifted out, so Q becomes 1,
    // and T, set only when Q equals M, becomes 0.
    std::uint32_t rn, rm, srIn, rnOut, srOut;
};

class TwoRegister : public ::testing::TestWithParam<TwoRegisterCase> {};

TEST_P(TwoRegister, ResultAndFlags) {
    const TwoRegisterCase& k = GetParam();
    Context c{};
    c.reg(2, k.rn);
    c.reg(3, k.rm);
    c.special(kOffsetSr, k.srIn | kOther);
    k.op(c, 3, 2);
    EXPECT_EQ(c.reg(2), k.rnOut);
    EXPECT_EQ(c.reg(3), k.rm) << "Rm is never written";
    EXPECT_EQ(c.special(kOffsetSr), k.srOut | kOther);
}

// clang-format off
const TwoRegisterCase kTwoRegisterCases[] = {
    {"add", add, 0xFFFFFFFFu, 2, T, 1, T},
    {"addc_carry_in_wraps", addc, 0xFFFFFFFFu, 0, T, 0, T},
    {"addc_carry_out", addc, 0xFFFFFFFFu, 1, 0, 0, T},
    {"addc_no_carry", addc, 1, 2, T, 4, 0},
    {"addv_overflow", addv, 0x7FFFFFFFu, 1, 0, 0x80000000u, T},
    {"addv_negative_overflow", addv, 0x80000000u, 0x80000000u, 0, 0, T},
    {"addv_mixed_signs_clear_t", addv, 0x7FFFFFFFu, 0xFFFFFFFFu, T, 0x7FFFFFFEu, 0},
    {"sub", sub, 1, 2, T, 0xFFFFFFFFu, T},
    {"subc_borrow_in", subc, 0, 0, T, 0xFFFFFFFFu, T},
    {"subc_borrow_out", subc, 0, 1, 0, 0xFFFFFFFFu, T},
    {"subc_no_borrow", subc, 5, 3, T, 1, 0},
    {"subv_underflow", subv, 0x80000000u, 1, 0, 0x7FFFFFFFu, T},
    {"subv_overflow", subv, 0x7FFFFFFFu, 0xFFFFFFFFu, 0, 0x80000000u, T},
    {"subv_same_signs_clear_t", subv, 0x80000000u, 0x80000000u, T, 0, 0},
    {"neg", neg, 0, 1, 0, 0xFFFFFFFFu, 0},
    {"negc_zero_t0", negc, 7, 0, 0, 0, 0},
    {"negc_zero_t1", negc, 7, 0, T, 0xFFFFFFFFu, T},
    {"negc_one_t0", negc, 7, 1, 0, 0xFFFFFFFFu, T},
    {"cmp_eq", cmpEq, 5, 5, 0, 5, T},
    {"cmp_eq_differs", cmpEq, 5, 6, T, 5, 0},
    {"cmp_hs_unsigned", cmpHs, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, T},
    {"cmp_hs_equal", cmpHs, 1, 1, 0, 1, T},
    {"cmp_ge_signed", cmpGe, 0xFFFFFFFFu, 1, T, 0xFFFFFFFFu, 0},
    {"cmp_ge_equal", cmpGe, 0x80000000u, 0x80000000u, 0, 0x80000000u, T},
    {"cmp_hi_unsigned", cmpHi, 0x80000000u, 1, 0, 0x80000000u, T},
    {"cmp_hi_equal", cmpHi, 1, 1, T, 1, 0},
    {"cmp_gt_signed", cmpGt, 0x80000000u, 1, T, 0x80000000u, 0},
    {"cmp_gt", cmpGt, 2, 1, 0, 2, T},
    {"cmp_str_second_lane", cmpStr, 0x12345678u, 0xAB34CDEFu, 0, 0x12345678u, T},
    {"cmp_str_lowest_lane", cmpStr, 0x12345678u, 0xABCDEF78u, 0, 0x12345678u, T},
    {"cmp_str_no_lane", cmpStr, 0x12345678u, 0x21436587u, T, 0x12345678u, 0},
    {"and", andReg, 0xFF00FF00u, 0x0FF00FF0u, T, 0x0F000F00u, T},
    {"or", orReg, 0xFF000000u, 0x000000FFu, 0, 0xFF0000FFu, 0},
    {"xor", xorReg, 0xFFFF0000u, 0x0F0F0F0Fu, 0, 0xF0F00F0Fu, 0},
    {"tst_zero", tstReg, 0xF0u, 0x0Fu, 0, 0xF0u, T},
    {"tst_nonzero", tstReg, 0x10u, 0x30u, T, 0x10u, 0},
    {"not", notReg, 0, 0x0F0F0F0Fu, 0, 0xF0F0F0F0u, 0},
    {"mov", mov, 1, 0x80000000u, T, 0x80000000u, T},
    {"swap_b", swapB, 0, 0x11223344u, 0, 0x11224433u, 0},
    {"swap_w", swapW, 0, 0x11223344u, 0, 0x33441122u, 0},
    {"xtrct", xtrct, 0x55667788u, 0x11223344u, T, 0x33445566u, T},
    {"exts_b", extsB, 0, 0x12345680u, 0, 0xFFFFFF80u, 0},
    {"exts_w", extsW, 0, 0x12348000u, 0, 0xFFFF8000u, 0},
    {"extu_b", extuB, 0, 0xFFFFFF80u, 0, 0x80u, 0},
    {"extu_w", extuW, 0, 0xFFFF8000u, 0, 0x8000u, 0},
    {"div0s_signs_differ", div0s, 0x80000000u, 1, 0, 0x80000000u, Q | T},
    {"div0s_both_negative", div0s, 0x80000000u, 0x80000000u, T, 0x80000000u, Q | M},
    {"div0s_both_positive", div0s, 1, 1, Q | M | T, 1, 0},
    {"div1_subtract_no_borrow", div1, 0x80000000u, 1, T, 0, Q},
    {"div1_add_with_carry", div1, 2, 0xFFFFFFFFu, Q, 3, Q},
    {"div1_add_negative_divisor", div1, 1, 0x80000000u, M, 0x80000002u, Q | M | T},
    {"div1_subtract_with_borrow", div1, 0, 1, 0, 0xFFFFFFFFu, Q},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sh2Templates, TwoRegister, ::testing::ValuesIn(kTwoRegisterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Similar operations differ in the bit they bring in: 0x80000001 gives 0x40000000 with SHLR and
// 0xC0000000 with SHAR, both moving bit 0 to T. The multi-bit shifts keep T whatever falls out.
struct OneRegisterCase {
    const char* name;
    void (*op)(Context&, unsigned);
    std::uint32_t rn, srIn, rnOut, srOut;
};

class OneRegister : public ::testing::TestWithParam<OneRegisterCase> {};

TEST_P(OneRegister, ResultAndFlags) {
    const OneRegisterCase& k = GetParam();
    Context c{};
    c.reg(7, k.rn);
    c.special(kOffsetSr, k.srIn | kOther);
    k.op(c, 7);
    EXPECT_EQ(c.reg(7), k.rnOut);
    EXPECT_EQ(c.special(kOffsetSr), k.srOut | kOther);
}

// clang-format off
const OneRegisterCase kOneRegisterCases[] = {
    {"shll", shll, 0x80000001u, 0, 2, T},
    {"shll_clears_t", shll, 0x40000000u, T, 0x80000000u, 0},
    {"shlr", shlr, 0x80000001u, 0, 0x40000000u, T},
    {"shar", shar, 0x80000001u, 0, 0xC0000000u, T},
    {"shar_positive", shar, 0x40000000u, T, 0x20000000u, 0},
    {"rotl", rotl, 0x80000001u, 0, 3, T},
    {"rotr", rotr, 0x80000001u, 0, 0xC0000000u, T},
    {"rotr_clears_t", rotr, 2, T, 1, 0},
    {"rotcl_t_in", rotcl, 1, T, 3, 0},
    {"rotcl_msb_out", rotcl, 0x80000000u, 0, 0, T},
    {"rotcr_t_in", rotcr, 1, T, 0x80000000u, T},
    {"rotcr_lsb_out", rotcr, 2, T, 0x80000001u, 0},
    {"shll2", shllBy<2>, 0xC0000001u, T, 4, T},
    {"shll8", shllBy<8>, 0x12345678u, 0, 0x34567800u, 0},
    {"shll16", shllBy<16>, 0x12345678u, T, 0x56780000u, T},
    {"shlr2", shlrBy<2>, 0x80000003u, 0, 0x20000000u, 0},
    {"shlr8", shlrBy<8>, 0x12345678u, T, 0x00123456u, T},
    {"shlr16", shlrBy<16>, 0x87654321u, 0, 0x00008765u, 0},
    {"dt_to_zero", dt, 1, 0, 0, T},
    {"dt_wraps", dt, 0, T, 0xFFFFFFFFu, 0},
    {"cmp_pz_zero", cmpPz, 0, 0, 0, T},
    {"cmp_pz_negative", cmpPz, 0x80000000u, T, 0x80000000u, 0},
    {"cmp_pl_zero", cmpPl, 0, T, 0, 0},
    {"cmp_pl_positive", cmpPl, 0x7FFFFFFFu, 0, 0x7FFFFFFFu, T},
    {"movt_one", movt, 0x1234u, T, 1, T},
    {"movt_zero", movt, 0x1234u, 0, 0, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sh2Templates, OneRegister, ::testing::ValuesIn(kOneRegisterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// R0 is carried from step to step, so the order matters. AND, OR, XOR and TST zero-extend the
// 8-bit immediate, while MOV, ADD and CMP/EQ sign-extend it: adding 0xFF subtracts 1.
TEST(Sh2Templates, ImmediateForms) {
    Context c{};
    c.reg(0, 0x12345678u);
    andImm(c, 0xF0);
    EXPECT_EQ(c.reg(0), 0x70u) << "AND #imm clears bits 8-31";
    c.reg(0, 0x12345600u);
    orImm(c, 0x0F);
    EXPECT_EQ(c.reg(0), 0x1234560Fu);
    xorImm(c, 0xFF);
    EXPECT_EQ(c.reg(0), 0x123456F0u) << "OR and XOR #imm keep bits 8-31";
    tstImm(c, 0x0F);
    EXPECT_TRUE(t(c));
    tstImm(c, 0x10);
    EXPECT_FALSE(t(c));
    movImm(c, 0, 0x80);
    EXPECT_EQ(c.reg(0), 0xFFFFFF80u);
    cmpEqImm(c, 0x80);
    EXPECT_TRUE(t(c)) << "the immediate is sign-extended";
    addImm(c, 0, 0xFF);
    EXPECT_EQ(c.reg(0), 0xFFFFFF7Fu);
    EXPECT_EQ(c.special(kOffsetSr), T);
}

// LDC / LDS Rm into the field, STC / STS back out into another register.
template <std::uint32_t Field> void expectLoadAndStore(Context& c) {
    // The value depends on Field, so a template that reaches a different control register does not
    // match. SR is tested apart because loading it drops bits.
    c.reg(4, 0xCAFE0000u + Field);
    loadControl<Field>(c, 4);
    EXPECT_EQ(c.special(Field), 0xCAFE0000u + Field);
    storeControl<Field>(c, 5);
    EXPECT_EQ(c.reg(5), 0xCAFE0000u + Field);
}

TEST(Sh2Templates, SystemControl) {
    Context c{};
    c.special(kOffsetSr, 0x000000F0u);
    sett(c);
    EXPECT_EQ(c.special(kOffsetSr), 0x000000F1u);
    clrt(c);
    EXPECT_EQ(c.special(kOffsetSr), 0x000000F0u);
    c.special(kOffsetMach, 1);
    c.special(kOffsetMacl, 2);
    clrmac(c);
    EXPECT_EQ(c.special(kOffsetMach), 0u);
    EXPECT_EQ(c.special(kOffsetMacl), 0u);

    c.reg(0, 0xFFFFFFFFu);
    ldcSr(c, 0);
    EXPECT_EQ(c.special(kOffsetSr), 0x0FFF0FFFu) << "a full load of SR keeps 0x0FFF0FFF";
    storeControl<kOffsetSr>(c, 1);
    EXPECT_EQ(c.reg(1), 0x0FFF0FFFu);
    expectLoadAndStore<kOffsetGbr>(c);
    expectLoadAndStore<kOffsetVbr>(c);
    expectLoadAndStore<kOffsetMach>(c);
    expectLoadAndStore<kOffsetMacl>(c);
    expectLoadAndStore<kOffsetPr>(c);
}

TEST(Sh2Templates, MultiplyIntoMac) {
    Context c{};
    c.special(kOffsetMach, 0xAAAAAAAAu);
    c.reg(1, 0x00010001u);
    c.reg(2, 0xFFFFFFFFu);
    mulL(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMacl), 0xFFFEFFFFu);
    EXPECT_EQ(c.special(kOffsetMach), 0xAAAAAAAAu) << "MUL.L leaves MACH";
    // The upper halves are noise that the word forms must ignore. The lower ones give 2 x -1 = -2
    // signed and 2 x 65535 = 0x1FFFE unsigned.
    c.reg(1, 0x12340002u);
    c.reg(2, 0x5678FFFFu);
    mulsW(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMacl), 0xFFFFFFFEu) << "-1 x 2, signed halves";
    muluW(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMacl), 0x0001FFFEu);
    c.reg(2, 0x0000FFFFu);
    c.reg(1, 0x0000FFFFu);
    muluW(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMacl), 0xFFFE0001u);
    EXPECT_EQ(c.special(kOffsetMach), 0xAAAAAAAAu);

    c.reg(1, 0xFFFFFFFFu);
    c.reg(2, 2);
    dmulsL(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMach), 0xFFFFFFFFu);
    EXPECT_EQ(c.special(kOffsetMacl), 0xFFFFFFFEu);
    dmuluL(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMach), 1u);
    EXPECT_EQ(c.special(kOffsetMacl), 0xFFFFFFFEu);
    c.reg(2, 0xFFFFFFFFu);
    dmuluL(c, 1, 2);
    EXPECT_EQ(c.special(kOffsetMach), 0xFFFFFFFEu);
    EXPECT_EQ(c.special(kOffsetMacl), 1u);
}

// Unsigned: DIV0U, then 32 times ROTCL quotient; DIV1 divisor,remainder, then ROTCL quotient.
std::uint32_t divideUnsigned(std::uint32_t dividend, std::uint32_t divisor) {
    Context c{};
    c.reg(1, dividend);
    c.reg(2, divisor);
    c.reg(3, 0);
    div0u(c);
    for (int i = 0; i < 32; ++i) {
        // R1 gives up dividend bits at the top while quotient bits fill it from below. ROTCL swaps
        // the last quotient bit in T for the next dividend bit; DIV1 shifts that into the
        // remainder R3 and leaves a new quotient bit in T. Nothing that writes T may come between
        // them.
        rotcl(c, 1);
        div1(c, 2, 3);
    }
    // The 32nd quotient bit is still in T. For 100 / 7 this brings in the final 0 of binary 1110,
    // which is 14.
    rotcl(c, 1);
    return c.reg(1);
}

// Signed, truncating: the dividend widened to 64 bits in R2:R1 and taken to one's complement
// when negative, DIV0S, 32 steps, then back to two's complement with ADDC.
std::uint32_t divideSigned(std::uint32_t dividend, std::uint32_t divisor) {
    Context c{};
    c.reg(0, divisor);
    c.reg(1, dividend);
    mov(c, 1, 3);
    rotcl(c, 3);
    // R2 - R2 - T is 0 or 0xFFFFFFFF whatever R2 held, so it spreads the sign over R2 and leaves T
    // unchanged for the next SUBC.
    subc(c, 2, 2);
    // Zeroes R3 without touching T, so the SUBC below takes just T from R1: 0xFFFFFFF9 (-7)
    // becomes 0xFFFFFFF8.
    xorReg(c, 3, 3);
    subc(c, 3, 1);
    // T is now 1 when the signs differ. It enters R1 with the first ROTCL, moves up one place per
    // step and returns to T with the 33rd.
    div0s(c, 0, 2);
    for (int i = 0; i < 32; ++i) {
        rotcl(c, 1);
        div1(c, 0, 2);
    }
    rotcl(c, 1);
    // R3 is still 0, so this adds only the returned sign bit. For -7 / 2 the quotient bits are
    // 0xFFFFFFFC, and adding 1 gives 0xFFFFFFFD, which is -3.
    addc(c, 3, 1);
    return c.reg(1);
}

TEST(Sh2Templates, DivisionStepsBuildTheQuotient) {
    struct Case {
        std::uint32_t dividend, divisor;
    };
    const Case cases[] = {{100, 7},         {0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 3},
                          {0x80000000u, 2}, {12345, 12346},   {0xDEADBEEFu, 0x1234u}};
    for (const Case& k : cases) {
        EXPECT_EQ(divideUnsigned(k.dividend, k.divisor), k.dividend / k.divisor)
            << k.dividend << " / " << k.divisor;
    }
    std::mt19937 random(1);
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t a = random();
        // The random shift varies the divisor from 32 bits down to 1, since unshifted values would
        // mostly give tiny quotients. It can also produce 0, for which the C++ division is
        // undefined.
        const std::uint32_t b = random() >> (random() % 32);
        if (b == 0) {
            continue;
        }
        ASSERT_EQ(divideUnsigned(a, b), a / b) << a << " / " << b;
        const auto sa = static_cast<std::int32_t>(a);
        const auto sb = static_cast<std::int32_t>((random() & 1) != 0 ? 0u - b : b);
        // The quotient 2^31 does not fit in int32_t, so sa / sb would be undefined.
        if (sa == INT32_MIN && sb == -1) {
            continue;
        }
        ASSERT_EQ(static_cast<std::int32_t>(divideSigned(a, static_cast<std::uint32_t>(sb))),
                  sa / sb)
            << sa << " / " << sb;
    }
}

} // namespace
} // namespace velmora::aot::sh2
