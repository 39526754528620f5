/*
 * Runs translated 68000 programs page by page and compares registers, memory, retired units and
 * source guards with values worked out by hand or recomputed in C++. A test starts at an entry
 * point and stops at the address after the program, or expects an exception and looks at the state
 * it left. The bus log shows how an instruction was verified, word by word or in one piece.
 * Context and bus are shared within a test, so the stop address and retired count carry over
 * between its runs.
 */
#include "aot/dispatch.hpp"
#include "aot/m68k/registers.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/fake_bus.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

extern const unsigned char m68kPrograms[];
extern const std::size_t m68kProgramsSize;

namespace velmora::aot_sound {
namespace {

using m68k::a;
using m68k::d;
using m68k::setA;
using test::FakeBus;
using Kind = FakeBus::Kind;

// Entry points and ends of guest/tests/m68k/programs.s.
constexpr std::uint32_t kBase = 0x1000;
// The addresses ending in Done are stop addresses: execution halts on reaching them, before the
// unit there runs.
constexpr std::uint32_t kChecksum = 0x1000, kChecksumDone = 0x1024;
constexpr std::uint32_t kDivision = 0x1100, kDivisionDone = 0x1126, kLongMove = 0x111C;
constexpr std::uint32_t kDivideByD4 = 0x1128;
constexpr std::uint32_t kChain = 0x1200, kChainDone = 0x1212;
constexpr std::uint32_t kSites = 0x1400;
constexpr std::uint32_t kMixed = 0x1600, kMixedDone = 0x1654;
constexpr std::uint32_t kStack = 0x8000;

class M68kPages : public ::testing::Test {
protected:
    // RAM runs from 0x1000 up to 0x9000, which leaves room on both sides of the stack top at
    // 0x8000.
    M68kPages() : bus(kBase, 0x8000, std::span(m68kPrograms, m68kProgramsSize)) {
        setA(c, 7, kStack);
    }

    void runTo(std::uint32_t start, std::uint32_t stop) {
        c.pc = start;
        c.stopPc = stop;
        // The budget keeps a program that misses its stop address from looping forever; the check
        // below then fails.
        run(c, bus, 1000);
        ASSERT_EQ(c.pc, stop);
    }

    // What a short run from pc throws; every refusal here is a runtime error.
    std::string errorOf(std::uint32_t pc) {
        c.pc = pc;
        // The stop address stays as the last run set it; it must differ from pc, or nothing would
        // run and nothing would throw.
        return test::errorOf<std::runtime_error>([&] { run(c, bus, 10); });
    }

    // Picks the guards that start in the half-open range [from, to), in the order they were made.
    std::vector<FakeBus::Call> guardsAt(std::uint32_t from, std::uint32_t to) const {
        std::vector<FakeBus::Call> guards;
        for (const FakeBus::Call& call : bus.calls) {
            if (call.kind == Kind::Verify && call.address >= from && call.address < to) {
                guards.push_back(call);
            }
        }
        return guards;
    }

    Context c{};
    FakeBus bus;
};

TEST_F(M68kPages, TableChecksumWithMovemAndDbra) {
    const std::uint32_t table[] = {0x11111111, 0x22222222, 0x33333333, 0x44444444,
                                   0x55555555, 0x66666666, 0x77777777, 0x88888888,
                                   0x99999999, 0xaaaaaaaa, 0xbbbbbbbb, 0xcccccccc,
                                   0xdddddddd, 0xeeeeeeee, 0xffffffff, 0x01020304};
    std::uint32_t sum = 0;
    for (std::uint32_t value : table) {
        // Wraps modulo 2^32, as the 32-bit adds of the guest do.
        sum += value;
    }
    runTo(kChecksum, kChecksumDone);
    EXPECT_EQ(d(c, 0), sum);
    EXPECT_EQ(bus.read(0x6000, 4), sum);
    // DBRA ends by taking the low word from 0 to 0xFFFF.
    EXPECT_EQ(d(c, 7), 0xFFFFu) << "DBRA ran the counter out";
    // Three units before the loop, four passes of six and three after it: 30.
    EXPECT_EQ(c.retired, 3u + 4 * 6 + 3);
    // The MOVEM round trip through the stack.
    EXPECT_EQ(d(c, 5), sum);
    // Sixteen longs in four passes make element 12 the first one of the last pass.
    EXPECT_EQ(d(c, 6), table[12]);
    EXPECT_EQ(a(c, 1), a(c, 0));
    EXPECT_EQ(a(c, 7), kStack);
    // A7 is back at the top, but the saved values remain in memory below it.
    EXPECT_EQ(bus.read(kStack - 12, 4), sum) << "D0 lowest";
    EXPECT_EQ(bus.read(kStack - 4, 4), a(c, 0)) << "A0 highest";
}

TEST_F(M68kPages, DivisionAndATenByteInstruction) {
    runTo(kDivision, kDivisionDone);
    // The remainder 5 goes to the upper word and the quotient 14285 to the lower.
    EXPECT_EQ(d(c, 0), 5u << 16 | 14285u) << "100000 / 7";
    // Remainder -1 (0xFFFF) above quotient -3 (0xFFFD).
    EXPECT_EQ(d(c, 1), 0xFFFFFFFDu) << "-7 / 2";
    EXPECT_EQ(d(c, 2), 0x18000u) << "the overflowing DIVU left D2";
    EXPECT_EQ(d(c, 3) & 0xFF, 0xFFu) << "SVS saw the overflow";
    EXPECT_EQ(bus.read(0x6010, 4), 0x12345678u);
    EXPECT_EQ(c.retired, 8u);
    // The long instruction is guarded one word at a time: opcode, two words of the immediate
    // 0x12345678 and two of the address 0x00006010.
    const std::vector<FakeBus::Call> guards = {{Kind::Verify, kLongMove, 2, 0x23FC},
                                               {Kind::Verify, kLongMove + 2, 2, 0x1234},
                                               {Kind::Verify, kLongMove + 4, 2, 0x5678},
                                               {Kind::Verify, kLongMove + 6, 2, 0x0000},
                                               {Kind::Verify, kLongMove + 8, 2, 0x6010}};
    EXPECT_EQ(guardsAt(kLongMove, kLongMove + 10), guards);
    EXPECT_EQ(guardsAt(kDivision + 6, kDivision + 8),
              (std::vector<FakeBus::Call>{{Kind::Verify, kDivision + 6, 4, 0x80FC0007}}))
        << "a 4-byte instruction has one width-4 guard";
}

TEST_F(M68kPages, DivisionByZeroEndsTheRunAfterTheCharge) {
    // A known dividend, so that the check after the throw can tell that the register was not
    // written.
    m68k::setD(c, 5, 1234);
    EXPECT_EQ(errorOf(kDivideByD4), "Native sound arithmetic division by zero");
    EXPECT_EQ(c.retired, 1u);
    EXPECT_EQ(c.pc, kDivideByD4);
    EXPECT_EQ(d(c, 5), 1234u);
}

TEST_F(M68kPages, SubroutineChainAcrossPages) {
    runTo(kChain, kChainDone);
    // (1 + 2) * 4 * 3 + 5 is 41, doubled 82; a skipped or repeated call would give another number.
    EXPECT_EQ(d(c, 0), ((1u + 2) * 4 * 3 + 5) * 2);
    EXPECT_EQ(a(c, 7), kStack);
    // The copy keeps the return address although one more unit has since moved the live pc to
    // 0x1212.
    EXPECT_EQ(loadBe32(c.registers + kOffsetPc), 0x1210u) << "the last RTS";
}

TEST_F(M68kPages, ExtendedAddCmpmFramesAndBits) {
    runTo(kMixed, kMixedDone);
    // The low halves add up to 0 with a carry, so the high half is 1 + 2 + 1 = 4.
    const std::uint64_t sum = 0x1'FFFFFFFFull + 0x2'00000001ull;
    EXPECT_EQ(d(c, 0), static_cast<std::uint32_t>(sum));
    EXPECT_EQ(d(c, 1), static_cast<std::uint32_t>(sum >> 32)) << "ADDX took the carry";
    const std::string text1 = "abcx", text2 = "abdx";
    std::uint32_t prefix = 0;
    while (text1[prefix] == text2[prefix]) {
        ++prefix;
    }
    EXPECT_EQ(d(c, 4), prefix);
    // The strings differ at index 2, and the compare steps over that byte too, so A0 ends three
    // bytes past the start.
    EXPECT_EQ(a(c, 0), 0x1656u + prefix + 1) << "CMPM stepped both past the mismatch";
    EXPECT_EQ(d(c, 6), 0x2233u) << "MOVEP read back every second byte";
    EXPECT_EQ(bus.read(kStack - 11, 1), 0x11u);
    EXPECT_EQ(bus.read(kStack - 5, 1), 0x44u);
    // A6 was zero at the start, and LINK saved that value.
    EXPECT_EQ(a(c, 6), 0u) << "UNLK restored the frame pointer";
    EXPECT_EQ(a(c, 7), kStack);
    EXPECT_EQ(d(c, 3), 0xFFu) << "bit 33 of D7 (bit 1) was clear: SEQ";
    // D7: 1 after the bit operations; * -3, negated, rotated right by one in its low byte
    // (3 -> 0x81), then sign-extended.
    EXPECT_EQ(d(c, 7), 0xFFFFFF81u);
}

TEST_F(M68kPages, UntranslatedSites) {
    struct Case {
        std::uint32_t address;
        const char* kind;
        std::vector<FakeBus::Call> guards;
    };
    const Case cases[] = {
        {kSites, "CALLOTHER", {{Kind::Verify, kSites, 2, 0x4E40}}},
        {kSites + 2, "UNIMPLEMENTED", {{Kind::Verify, kSites + 2, 2, 0x4E73}}},
        {kSites + 4, "CALLOTHER", {{Kind::Verify, kSites + 4, 2, 0xF000}}},
        {kSites + 6, "LZCOUNT", {{Kind::Verify, kSites + 6, 2, 0xEDC0}}},
        {kSites + 8,
         "INVALID_OUTPUT_SPACE",
         {{Kind::Verify, kSites + 8, 2, 0x0030},
          {Kind::Verify, kSites + 10, 2, 0x0001},
          {Kind::Verify, kSites + 12, 2, 0x0210}}},
        {kSites + 14, "UNIMPLEMENTED", {{Kind::Verify, kSites + 14, 4, 0x40386000}}},
    };
    for (const Case& k : cases) {
        // Emptied for each case because the guards are compared with the whole log, which also
        // shows that no native-code request was made.
        bus.calls.clear();
        // The count runs on from case to case, so each one is measured against its own start.
        const std::uint64_t retired = c.retired;
        char address[16];
        std::snprintf(address, sizeof address, "%x", k.address);
        EXPECT_EQ(errorOf(k.address),
                  std::string("Untranslated source operation at 0x") + address + ": " + k.kind);
        EXPECT_EQ(c.retired, retired + 1) << "guarded and charged";
        EXPECT_EQ(c.pc, k.address);
        EXPECT_EQ(bus.calls, k.guards) << k.kind;
    }
}

TEST_F(M68kPages, EntriesStopsAndGuards) {
    EXPECT_EQ(errorOf(kChecksum + 1), "Untranslated native entry: 4097");
    // The address is in RAM, but its page has no translation.
    EXPECT_EQ(errorOf(0x1700), "Untranslated native sound page: 5888");
    EXPECT_EQ(c.retired, 0u);

    // Every even address starts a unit, even inside another instruction: here the DBRA's
    // displacement word, a line-F word.
    EXPECT_EQ(errorOf(kChecksum + 0x16), "Untranslated source operation at 0x1016: CALLOTHER");
    EXPECT_EQ(c.retired, 1u);

    // stopPc on the in-page DBRA target: the loop body's first unit is not run again.
    c.retired = 0;
    c.pc = kChecksum;
    c.stopPc = kChecksum + 8;
    run(c, bus, 100);
    EXPECT_EQ(c.pc, kChecksum + 8);
    // The three units before the loop ran, and the run stopped on first arriving at its body.
    EXPECT_EQ(c.retired, 3u);

    // A changed image fails the guard before the charge.
    bus.write(kChecksum + 4, 2, 0x7001);
    // Moves the stop address out of the way, so that only the guard can end the next run.
    c.stopPc = 0xFFFFFFFF;
    c.retired = 0;
    EXPECT_EQ(errorOf(kChecksum + 4), "fake bus: source mismatch");
    EXPECT_EQ(c.retired, 0u);
    // All 10 units given by errorOf are left.
    EXPECT_EQ(c.budget, 10u);
}

TEST_F(M68kPages, BudgetEndsAnInPageLoopAtTheNextUnit) {
    c.pc = 0x1500; // the benchmark loop: 6 units, then 5 a pass while DBRA branches
    setA(c, 0, 0x6000);
    // Six units take in the first pass, five more the second, and the last three stop inside the
    // third: 6 + 5 + 3 = 14.
    run(c, bus, 14);
    EXPECT_EQ(c.pc, 0x1506u);
    EXPECT_EQ(d(c, 0), 3u);
    EXPECT_EQ(c.budget, 0u);
}

} // namespace
} // namespace velmora::aot_sound
