/*
 * Runs SH-2 guest programs through their generated code on a fake bus and compares registers,
 * memory traffic, retired units and error texts with values worked out on the host. The fixture
 * loads the program images into guest RAM, then a test sets registers and a start address and lets
 * run() go on until the stop address or an exception. Context holds the CPU state and FakeBus the
 * memory and a log of calls, and both keep their contents after a run, so one test can chain
 * several runs. Log entries made by test setup would spoil the traffic checks, so setup writes are
 * made with logging off. The second half is table-driven: one row gives the input, the expected
 * output and the memory accesses of a single instruction.
 */
#include "aot/dispatch.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/fake_bus.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

// The programs of guest/tests/sh2 run through their generated pages; every expected result is
// computed here, independently of the templates.
extern const unsigned char sh2Division[];
// The array is declared without a bound, so sizeof cannot give its length here and the size has to
// come as a symbol of its own.
extern const std::size_t sh2DivisionSize;
extern const unsigned char sh2Checksum[];
extern const std::size_t sh2ChecksumSize;
extern const unsigned char sh2Calls[];
extern const std::size_t sh2CallsSize;
extern const unsigned char sh2Exceptions[];
extern const std::size_t sh2ExceptionsSize;
extern const unsigned char sh2Pairs[];
extern const std::size_t sh2PairsSize;
extern const unsigned char sh2Forms[];
extern const std::size_t sh2FormsSize;

namespace velmora::aot {
namespace {

using test::FakeBus;
using Kind = FakeBus::Kind;

// The bus gets 0x40000 bytes from here, so the last valid address is 0x0603FFFF. Code, stack,
// buffer and data area all have to fit below that.
constexpr std::uint32_t kRam = 0x06000000u;
// The stack grows down from here and the buffer starts 0x100 above it, so pushes cannot overwrite
// the buffer.
constexpr std::uint32_t kStack = 0x06008000u;
constexpr std::uint32_t kBuffer = 0x06008100u;
// Far more than these programs use; the word loop over 37 words, for example, retires 187 units. A
// run that ended for lack of budget would leave pc away from the stop address, which the tests
// check.
constexpr std::uint64_t kBudget = 100000;

// Entry points inside the images that the fixture loads. They have to agree with the layout of the
// guest programs, because a run starts at the bare number.
constexpr std::uint32_t kUdiv = 0x06010000u;
constexpr std::uint32_t kSdiv = 0x06010100u;
constexpr std::uint32_t kRotatingSum = 0x06011000u;
constexpr std::uint32_t kFoldedSum = 0x06011100u;
constexpr std::uint32_t kMain = 0x06012000u;
constexpr std::uint32_t kPushPr = 0x06012400u;
constexpr std::uint32_t kLeaf = 0x0601240Au;
constexpr std::uint32_t kTrap = 0x06013000u;
constexpr std::uint32_t kHandler = 0x06013040u;
// The branch is the last halfword before 0x06014100 and its slot is the first one after it, so the
// pair spans two pages.
constexpr std::uint32_t kStraddle = 0x060140FEu;
constexpr std::uint32_t kBtInBra = 0x06014200u;
constexpr std::uint32_t kBfInBsrf = 0x06014300u;
constexpr std::uint32_t kBsrfOldRegister = 0x06014400u;
constexpr std::uint32_t kBtsBeforeSlot = 0x06014500u;
constexpr std::uint32_t kPcRelativeSlots = 0x06014600u;
constexpr std::uint32_t kUntranslatedSlots = 0x06014700u;
constexpr std::uint32_t kForms = 0x06016000u;
// One past the last form. 0x100 bytes of two-byte instructions make 128 forms, and the literals
// that two of the loads read start exactly here.
constexpr std::uint32_t kFormsEnd = 0x06016100u;
constexpr std::uint32_t kBranchForms = 0x06016200u;

// GoogleTest builds a new fixture for every test, so registers, RAM and the call log never carry
// over from one test to the next.
class Sh2Programs : public ::testing::Test {
protected:
    // The generated code checks guest memory through the bus before it runs a pair, so the images
    // must be in RAM first. R15 is the stack pointer.
    Sh2Programs() : bus(kRam, 0x40000) {
        load(0x06010000u, sh2Division, sh2DivisionSize);
        load(0x06011000u, sh2Checksum, sh2ChecksumSize);
        load(0x06012000u, sh2Calls, sh2CallsSize);
        load(0x06013000u, sh2Exceptions, sh2ExceptionsSize);
        load(0x06014000u, sh2Pairs, sh2PairsSize);
        load(0x06016000u, sh2Forms, sh2FormsSize);
        c.reg(15, kStack);
    }

    // Copies byte by byte, which keeps the image independent of host byte order. Logging is
    // switched off for the copy and is on again afterwards, whatever it was before.
    void load(std::uint32_t address, const unsigned char* bytes, std::size_t size) {
        bus.logging = false;
        for (std::size_t i = 0; i < size; ++i) {
            bus.write(address + static_cast<std::uint32_t>(i), 1, bytes[i]);
        }
        bus.logging = true;
    }

    // Calls the routine with PR = 0, the stop sentinel of an SH-2 context: the run ends when it
    // returns. Yields the units it took.
    std::uint64_t call(std::uint32_t entry) {
        // The stop address is not set here. A test that has changed stopPc must put it back to 0
        // before calling, otherwise the run could end elsewhere than at the return.
        c.pc = entry;
        c.special(kOffsetPr, 0);
        // The counter keeps growing over the life of the context, so the cost of one call is a
        // difference.
        const std::uint64_t before = c.retired;
        run(c, bus, kBudget);
        EXPECT_EQ(c.pc, 0u) << "the routine at " << std::hex << entry << " did not return";
        return c.retired - before;
    }

    // What a short run from the entry throws, of the kind expected.
    template <typename Error = std::runtime_error> std::string errorAt(std::uint32_t entry) {
        // Only pc is set; the other registers stay as the caller left them. The context is not
        // restored after the exception either, so the caller can inspect how far the failing unit
        // got.
        c.pc = entry;
        return test::errorOf<Error>([&] { run(c, bus, 10); });
    }

    // The division routines take the dividend in r1 and the divisor in r0 and leave the quotient
    // in r1. Both registers are set on every call because r1 has been overwritten by the previous
    // result.
    std::uint32_t divide(std::uint32_t entry, std::uint32_t dividend, std::uint32_t divisor) {
        c.reg(1, dividend);
        c.reg(0, divisor);
        call(entry);
        return c.reg(1);
    }

    // Value-initialised. Tests that start with run() instead of call() and still expect to end at
    // pc 0 rely on PR being 0 from here.
    Context c{};
    FakeBus bus;
};

// The unit count is checked once with fixed operands, the quotients with many: 1000 = 7 * 142 + 6,
// so 142 is expected and the remainder is dropped. An rts and its slot count as one unit.
TEST_F(Sh2Programs, UnsignedDivisionFromDivisionSteps) {
    c.reg(1, 1000);
    c.reg(0, 7);
    EXPECT_EQ(call(kUdiv), 68u) << "2 + 64 steps + rotcl + the rts pair";
    EXPECT_EQ(c.reg(1), 142u);
    // A fixed seed, and std::mt19937 gives the same sequence on every platform, so a failing pair
    // of operands comes back on the next run.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t a = random();
        // The shift by 0 to 31 spreads the divisors over all bit widths. Without it most would be
        // huge and the quotients tiny. C++17 evaluates the left operand of a shift first, so the
        // draws keep their order.
        const std::uint32_t b = random() >> (random() % 32);
        // The shift can leave 0, and a / b would then be undefined on the host.
        if (b != 0) {
            ASSERT_EQ(divide(kUdiv, a, b), a / b) << a << " / " << b;
        }
    }
    // The widest quotient there is: all 32 result bits are ones, so a step lost at either end
    // would show.
    EXPECT_EQ(divide(kUdiv, 0xFFFFFFFFu, 1), 0xFFFFFFFFu);
}

TEST_F(Sh2Programs, SignedDivisionFromDivisionSteps) {
    struct Case {
        std::int32_t dividend, divisor;
    };
    // All four sign combinations, the extreme dividends, exact quotients and a zero dividend. -1 /
    // 2 must give 0, as C++ truncates toward zero, where a shift or a floor would give -1.
    const Case cases[] = {{1000, 7},      {-1000, 7},      {1000, -7}, {-1000, -7}, {-1, 2},
                          {INT32_MIN, 1}, {INT32_MAX, -1}, {6, 3},     {-6, 3},     {0, -5}};
    for (const Case& k : cases) {
        const std::uint32_t q = divide(kSdiv, static_cast<std::uint32_t>(k.dividend),
                                       static_cast<std::uint32_t>(k.divisor));
        EXPECT_EQ(static_cast<std::int32_t>(q), k.dividend / k.divisor)
            << k.dividend << " / " << k.divisor;
    }
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        const auto a = static_cast<std::int32_t>(random());
        // The shift is done on the signed value, so it keeps the sign: a negative number shrinks
        // toward -1 and only a non-negative one can reach 0.
        const auto b = static_cast<std::int32_t>(random()) >> (random() % 32);
        // Both exclusions protect the host expression a / b. INT32_MIN / -1 would be 2^31, which
        // does not fit in an int32_t and is undefined in C++.
        if (b != 0 && !(a == INT32_MIN && b == -1)) {
            ASSERT_EQ(static_cast<std::int32_t>(divide(kSdiv, static_cast<std::uint32_t>(a),
                                                       static_cast<std::uint32_t>(b))),
                      a / b)
                << a << " / " << b;
        }
    }
}

// Two routines read the same buffer, one as 37 longwords and one as 74 halfwords.
TEST_F(Sh2Programs, ChecksumLoops) {
    std::vector<std::uint32_t> words(37);
    std::mt19937 random(3);
    // The buffer is filled without logging so that the read count below contains nothing but the
    // routine's own loads.
    bus.logging = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = random();
        bus.write(kBuffer + 4 * static_cast<std::uint32_t>(i), 4, words[i]);
    }
    bus.logging = true;

    std::uint32_t rotating = 0;
    for (const std::uint32_t w : words) {
        // A rotation left by one followed by an addition that wraps at 32 bits. Bit 31 comes back
        // in as bit 0, so the result depends on the order of the words.
        rotating = ((rotating << 1) | (rotating >> 31)) + w;
    }
    c.reg(4, kBuffer);
    c.reg(5, static_cast<std::uint32_t>(words.size()));
    // 1 + 5 * 37 + 1 = 187 units: five per word and one at each end. r4 must finish just past the
    // last word.
    EXPECT_EQ(call(kRotatingSum), 1 + 5 * words.size() + 1);
    EXPECT_EQ(c.reg(0), rotating);
    EXPECT_EQ(c.reg(4), kBuffer + 4 * words.size());
    // Counted before the second routine runs, because the log is not cleared between them.
    EXPECT_EQ(bus.count(Kind::Read), words.size());

    std::uint32_t sum = 0;
    for (const std::uint32_t w : words) {
        sum += (w >> 16) + (w & 0xFFFF); // halfwords, big-endian: high half first
    }
    // Two folds are needed, as the first can carry again: 0x0001FFFF becomes 0x00010000 and only
    // then 0x0001. The sum of 74 halfwords is at most 0x0049FFB6, so it cannot overflow 32 bits,
    // and after the second fold it fits in 16.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum = (sum >> 16) + (sum & 0xFFFF);
    // r4 was moved past the buffer by the first routine and has to be set again. The count in r5
    // is now in halfwords.
    c.reg(4, kBuffer);
    c.reg(5, static_cast<std::uint32_t>(2 * words.size()));
    call(kFoldedSum);
    EXPECT_EQ(c.reg(0), ~sum & 0xFFFF);
}

TEST_F(Sh2Programs, CallsWithinAndAcrossPages) {
    c.reg(4, 10);
    // A marker that no return address here equals, so a later 0 proves that the copy was written.
    c.special(kOffsetPc, 0x12345678u);
    call(kMain);
    // With 10 in r4 the steps give 41, then 82, then 85.
    EXPECT_EQ(c.reg(0), (4u * 10 + 1) * 2 + 3);
    EXPECT_EQ(c.reg(15), kStack);
    EXPECT_EQ(c.special(kOffsetPc), 0u) << "the last rts wrote the ABI copy";
    // Every dispatch asks for a native routine first: the bsr to another page, the jsr (even
    // to its own page) and every rts and bsrf return to the dispatcher; the bsr to double does
    // not.
    std::vector<std::uint32_t> dispatched;
    for (const FakeBus::Call& each : bus.calls) {
        if (each.kind == Kind::Native) {
            dispatched.push_back(each.address);
        }
    }
    // The return addresses lie four bytes after their calls, past the slot. 0x06012010 is the
    // return from double, whose entry is absent because the bsr at 0x0601200C branches to it
    // directly.
    EXPECT_EQ(dispatched,
              (std::vector<std::uint32_t>{kMain, 0x06012200u, 0x06012006u, 0x06012080u, 0x0601200Cu,
                                          0x06012010u, 0x06012300u, 0x06012016u}));
}

// The slot must run while PR still holds the caller's value. If PR were replaced first, the return
// address would be pushed instead of 0x0600ABCD and the caller's own return would be lost.
TEST_F(Sh2Programs, SlotOfBsrPushesTheCallersPr) {
    c.pc = kPushPr;
    // Stopping at the callee's first instruction shows the state right after the bsr pair, before
    // the leaf can change it.
    c.stopPc = kLeaf;
    c.special(kOffsetPr, 0x0600ABCDu);
    c.special(kOffsetPc, 0x12345678u);
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kLeaf);
    EXPECT_EQ(c.special(kOffsetPr), kPushPr + 4);
    EXPECT_EQ(c.reg(15), kStack - 4);
    EXPECT_EQ(bus.read(kStack - 4, 4), 0x0600ABCDu);
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u) << "BSR leaves the ABI copy of PC";
}

// One guest run is cut into three by moving stopPc: up to the handler, up to the return address,
// and to the end. Nothing but stopPc changes between the parts, so the guest sees one continuous
// run.
TEST_F(Sh2Programs, TrapToAHandlerThatReturnsWithRte) {
    c.special(kOffsetSr, 0x000000F0u);
    c.special(kOffsetPc, 0x12345678u);
    c.pc = kTrap;
    c.stopPc = kHandler;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kHandler);
    // Two longwords were pushed: SR first, at the higher address, then the return address.
    EXPECT_EQ(c.reg(15), kStack - 8);
    EXPECT_EQ(bus.read(kStack - 4, 4), 0x000000F1u) << "SR with T set";
    EXPECT_EQ(bus.read(kStack - 8, 4), kTrap + 0xA) << "the address after the trapa";
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u) << "TRAPA leaves the ABI copy of PC";

    // The rte pops the return address and then SR. The slot's effect on T must not survive, so the
    // popped SR has to be the last write.
    c.stopPc = kTrap + 0xA;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kTrap + 0xA);
    EXPECT_EQ(c.special(kOffsetSr), 0x000000F1u) << "the popped T, not the slot's clrt";
    EXPECT_EQ(c.special(kOffsetPc), kTrap + 0xA);
    EXPECT_EQ(c.reg(15), kStack);
    c.stopPc = 0;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, 0u);
    EXPECT_EQ(c.reg(1), 11u);
}

// An access that throws in the middle of a unit must leave pc on that instruction and keep the
// steps already made, with the unit counted. The two halves fail on different accesses: the second
// pop of rte and the vector read of trapa.
TEST_F(Sh2Programs, BusErrorEndsTheUnitAtTheFailingAccess) {
    constexpr std::uint32_t kRamEnd = kRam + 0x40000;
    const std::uint32_t rte = kHandler + 2;
    // The first pop reads the last longword of RAM at 0x0603FFFC and moves r15 to 0x06040000,
    // where the second pop fails. SR and the copy of PC must therefore still hold their old
    // values.
    c.reg(15, kRamEnd - 4); // the return address pops, the SR word lies past the RAM
    c.special(kOffsetSr, 0x000000F0u);
    c.special(kOffsetPc, 0x12345678u);
    EXPECT_EQ(errorAt<std::out_of_range>(rte), "fake bus: no memory at " + std::to_string(kRamEnd));
    EXPECT_EQ(c.pc, rte);
    EXPECT_EQ(c.retired, 1u) << "charged";
    EXPECT_EQ(c.reg(15), kRamEnd) << "the first pop stays made";
    EXPECT_EQ(c.special(kOffsetSr), 0x000000F0u);
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u);

    const std::uint32_t trapa = kTrap + 8;
    c.reg(15, kStack);
    // Vector 0x20 is fetched from VBR + 4 * 0x20 = 0x10000080. Both pushes come before that read,
    // so the stack already holds SR and the return address when it fails.
    c.special(kOffsetVbr, 0x10000000u); // no vector table there
    EXPECT_EQ(errorAt<std::out_of_range>(trapa),
              "fake bus: no memory at " + std::to_string(0x10000000u + 4 * 0x20));
    EXPECT_EQ(c.pc, trapa);
    // The counter runs on from the first half: one unit for the rte and one for this trapa.
    EXPECT_EQ(c.retired, 2u);
    EXPECT_EQ(c.reg(15), kStack - 8) << "both pushes stay made";
    EXPECT_EQ(bus.read(kStack - 8, 4), trapa + 2);
}

TEST_F(Sh2Programs, PairStraddlingThePageEnd) {
    // Two pairs, two units: the branch with its slot, and the rts with its own.
    EXPECT_EQ(call(kStraddle), 2u);
    EXPECT_EQ(c.reg(0), 3u);
    // A guard covers the four bytes of a pair, branch in the high half and slot in the low half.
    // The first one reaches over the page boundary at 0x06014100, so both halves are checked
    // before the pair runs.
    const std::vector<FakeBus::Call> guards = {{Kind::Verify, kStraddle, 4, 0xA0007001u},
                                               {Kind::Verify, kStraddle + 4, 4, 0x000B7002u}};
    std::vector<FakeBus::Call> verified;
    for (const FakeBus::Call& each : bus.calls) {
        if (each.kind == Kind::Verify) {
            verified.push_back(each);
        }
    }
    EXPECT_EQ(verified, guards);
    // r0 still holds 3 from the first run; unless it is cleared, a second run that did nothing
    // would pass the check below.
    c.reg(0, 0);
    EXPECT_EQ(call(kStraddle + 2), 2u) << "the slot entered alone, on the next page";
    EXPECT_EQ(c.reg(0), 3u);
}

TEST_F(Sh2Programs, ConditionalBranchInTheSlotOfBra) {
    // The program compares r4 with r5, so equal values set T and the bt is taken.
    c.reg(4, 1);
    c.reg(5, 1);
    call(kBtInBra);
    EXPECT_EQ(c.reg(0), 2u) << "bt taken: its own target";
    c.reg(5, 2);
    call(kBtInBra);
    EXPECT_EQ(c.reg(0), 1u) << "bt not taken: bra completes";
}

// A bf is taken when T is clear, here with r4 and r5 different. A taken bf replaces the call
// altogether: PR must stay 0, or the later rts would return into the program instead of ending the
// run.
TEST_F(Sh2Programs, ConditionalBranchInTheSlotOfBsrf) {
    c.reg(0, 0);
    c.reg(4, 1);
    c.reg(5, 2);
    call(kBfInBsrf);
    EXPECT_EQ(c.reg(0), 9u) << "bf taken: PR kept, rts returns to the caller";
    c.reg(5, 1);
    call(kBfInBsrf);
    EXPECT_EQ(c.reg(0), 7u + 16u) << "bf not taken: bsrf completes, sub returns after the pair";
}

// The slot overwrites r6 with 0x40, so code that read r6 after the slot would compute another
// target. The branch needs its own copy of the old value.
TEST_F(Sh2Programs, SlotThatLoadsTheTargetRegister) {
    call(kBsrfOldRegister);
    EXPECT_EQ(c.reg(0), 5u) << "the target came from r6 before the slot";
    EXPECT_EQ(c.reg(6), 0x40u);
}

TEST_F(Sh2Programs, BtsDecidesByTBeforeItsSlot) {
    c.reg(4, 1);
    c.reg(5, 1);
    // T at entry and the comparison in the slot are set against each other in both halves: first T
    // is clear and the operands are equal, then T is set and they differ. Testing T after the slot
    // would swap the two results.
    c.special(kOffsetSr, 0);
    call(kBtsBeforeSlot);
    EXPECT_EQ(c.reg(0), 1u);
    EXPECT_EQ(c.special(kOffsetSr), 1u) << "the slot's comparison stays";
    c.reg(5, 2);
    c.special(kOffsetSr, 1u);
    call(kBtsBeforeSlot);
    EXPECT_EQ(c.reg(0), 2u);
}

// The address of a PC-relative operand depends on which PC the slot uses as its base. The two
// loads show it by the value they find, and r0 shows it directly as an address.
TEST_F(Sh2Programs, PcRelativeOperandsInSlots) {
    call(kPcRelativeSlots);
    EXPECT_EQ(c.reg(1), 0x22222222u);
    EXPECT_EQ(c.reg(2), 0x4444u);
    EXPECT_EQ(c.reg(0), kPcRelativeSlots + 0x14);
}

TEST_F(Sh2Programs, UntranslatableSlotsAreUnimplementedSites) {
    // Eight pairs of four bytes, from 0x06014700 to 0x0601471C, entered one by one. An exception
    // leaves the context usable, so the loop goes on with the same one and only the growth of the
    // counter is compared.
    for (std::uint32_t pair = 0; pair < 8; ++pair) {
        const std::uint32_t address = kUntranslatedSlots + 4 * pair;
        const std::uint64_t retired = c.retired;
        char expected[80];
        std::snprintf(expected, sizeof expected,
                      "Untranslated source operation at 0x%x: UNIMPLEMENTED", address);
        EXPECT_EQ(errorAt(address), expected);
        EXPECT_EQ(c.retired, retired + 1) << "charged";
        EXPECT_EQ(c.pc, address);
        // The last bus call is the guard over the pair, so the error was raised after the guest
        // bytes had been checked and before any data access.
        EXPECT_EQ(bus.calls.back().kind, Kind::Verify);
        EXPECT_EQ(bus.calls.back().width, 4u);
    }
}

// Runs the whole program in one go, so registers changed by one form are inputs of later ones.
// This checks that the forms work in sequence and in what order they touch memory; the results of
// single forms are checked by the table test below.
TEST_F(Sh2Programs, EveryFormRunsThroughItsPage) {
    // Every longword of the data area holds an address inside it, so that loaded bases work.
    constexpr std::uint32_t kData = 0x06030000u;
    bus.logging = false;
    for (std::uint32_t a = kData; a < kData + 0x2000; a += 4) {
        bus.write(a, 4, kData + 0x100);
    }
    bus.logging = true;
    c.reg(0, 0x10);
    for (unsigned i = 1; i <= 7; ++i) {
        // r1 to r7 start 1 KiB apart, from 0x06030400 to 0x06031C00, all inside the prepared area.
        c.reg(i, kData + 0x400 * i);
    }
    c.special(kOffsetGbr, kData);
    c.pc = kForms;
    c.stopPc = kFormsEnd;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kFormsEnd);
    EXPECT_EQ(c.retired, (kFormsEnd - kForms) / 2) << "one unit per form";

    // One access per memory operand, of its own width, in program order.
    std::string accesses;
    // Guards and requests for native routines are in the same log and are skipped, which leaves
    // data traffic only.
    for (const FakeBus::Call& each : bus.calls) {
        if (each.kind == Kind::Read || each.kind == Kind::Write) {
            accesses += each.kind == Kind::Read ? 'R' : 'W';
            accesses += std::to_string(each.width) + ' ';
        }
    }
    // Widths are in bytes. The byte operations that read and write back, such as tas.b, appear as
    // R1 W1, while tst.b leaves a single R1. Literals count as reads too.
    EXPECT_EQ(accesses, "R1 R2 R4 W1 W2 W4 R1 R2 R4 W1 W2 W4 R1 R2 R4 W1 W2 W4 R4 W4 W1 W2 "
                        "W1 W2 W4 R4 R2 R4 R4 R2 R2 R1 W1 R4 R4 R4 R4 R4 W4 W4 W4 W4 W4 W4 "
                        "R4 R1 W1 R1 W1 R1 W1 R1 R1 R2 R1 R2 R4 ");

    // The last forms copy r1 (advanced once by mac.l) through SR, GBR, VBR, MACH, MACL and PR.
    const std::uint32_t r1 = kData + 0x400 + 4;
    EXPECT_EQ(c.reg(1), r1);
    // Loading SR keeps only the bits in 0x0FFF0FFF. The value here, 0x06030404, has none outside
    // that mask, so the copy that passed through SR also equals r1.
    for (unsigned n = 8; n <= 13; ++n) {
        EXPECT_EQ(c.reg(n), r1) << "r" << n;
    }
}

// The register file as the forms table names it: R0-R15 by number, then these.
enum : unsigned { kSr = 16, kGbr, kVbr, kMach, kMacl, kPr, kPcCopy, kRegisterCount };
// Entry i belongs to register number 16 + i, so the order must follow the enumerators from kSr on.
// A swap would make reads and writes agree with each other and still reach the wrong register.
constexpr std::uint32_t kSpecialOffsets[] = {kOffsetSr,   kOffsetGbr, kOffsetVbr, kOffsetMach,
                                             kOffsetMacl, kOffsetPr,  kOffsetPc};
using RegisterFile = std::array<std::uint32_t, kRegisterCount>;

// Takes a snapshot of all registers by number, so that a check can cover those an instruction
// should leave alone.
RegisterFile registersOf(const Context& c) {
    RegisterFile file{};
    for (unsigned r = 0; r < kRegisterCount; ++r) {
        file[r] = r < 16 ? c.reg(r) : c.special(kSpecialOffsets[r - 16]);
    }
    return file;
}

// Writes every register, the special ones included, so nothing left by an earlier case remains in
// the context.
void setRegisters(Context& c, const RegisterFile& file) {
    for (unsigned r = 0; r < kRegisterCount; ++r) {
        if (r < 16) {
            c.reg(r, file[r]);
        } else {
            c.special(kSpecialOffsets[r - 16], file[r]);
        }
    }
}

// Memory bases of the forms program: r1-r7 each at their own 1 KiB of the data area, GBR at
// its start, R0 a small index. The other registers and the control registers hold values of
// their own, so that a result in the wrong register shows.
constexpr std::uint32_t kData = 0x06030000u;
// Filled by position: R0 to R15, then the special registers in the order of the enumerators. With
// r5 = 0x06031400 and R0 = 0x10, for instance, an indexed access through both lands on 0x06031410.
constexpr RegisterFile kBaseline = {
    0x00000010, 0x06030400, 0x06030800, 0x06030C00, 0x06031000, 0x06031400, 0x06031800, 0x06031C00,
    0x08080808, 0x09090909, 0x0A0A0A0A, 0x0B0B0B0B, 0x0C0C0C0C, 0x0D0D0D0D, 0x0E0E0E0E, 0x0F0F0F0F,
    0x000000F0, // SR: interrupt mask 15, T clear
    kData,      // GBR
    0x06000400, // VBR
    0x01234567, // MACH
    0x89ABCDEF, // MACL
    0x0600BEE0, // PR
    0x12345678, // ABI copy of PC
};

// A register number, as an index into RegisterFile, with its value. It describes inputs as well as
// results.
struct Set {
    unsigned reg;
    std::uint32_t value;
};
// The width is in bytes and the value occupies the low bits, so a byte write of 0x123456A5 is
// listed as 0xA5.
struct Access {
    std::uint32_t address, width, value;
};
// One run of one form of guest/tests/sh2/forms.s. Every register not named in `out` must keep
// the value it had; `reads` is the memory the form reads, in order, with what it finds there,
// and `writes` all that it writes.
struct FormCase {
    // Several cases may share an offset when one instruction needs more than one set of operands.
    std::uint32_t offset; // of the form from the program's start
    const char* text;
    // Changes to kBaseline before the run; whatever is not listed starts with its baseline value.
    std::vector<Set> in;
    // Changes to the starting state, not to the baseline. For addc with r1 = 2, r8 = 1 and T set,
    // the row lists r8 = 4 and SR = 0xF0: 1 + 2 + 1 makes 4 and nothing is carried out.
    std::vector<Set> out;
    // An empty list means that the form must not read at all. The default lets rows without memory
    // operands leave out both lists.
    std::vector<Access> reads = {};
    // For a store with pre-decrement the address is the reduced one: a byte store through r4 =
    // 0x06031000 writes to 0x06030FFF.
    std::vector<Access> writes = {};
};

// Results worked out from each instruction's definition, with operands that tell Rm from Rn
// and that separate neighbouring forms: signed from unsigned compares, carry from overflow,
// HS from HI on equal operands, rotations through T from plain ones.
const FormCase kFormCases[] = {
    {0x00, "mov.b @r1,r8", {}, {{8, 0xFFFFFF80}}, {{0x06030400, 1, 0x80}}},
    {0x02, "mov.w @r1,r9", {}, {{9, 0xFFFF8001}}, {{0x06030400, 2, 0x8001}}},
    {0x04, "mov.l @r1,r10", {}, {{10, 0x89ABCDEF}}, {{0x06030400, 4, 0x89ABCDEF}}},
    {0x06, "mov.b r8,@r2", {{8, 0x123456A5}}, {}, {}, {{0x06030800, 1, 0xA5}}},
    {0x08, "mov.w r9,@r2", {{9, 0x1234A5B6}}, {}, {}, {{0x06030800, 2, 0xA5B6}}},
    {0x0A, "mov.l r10,@r2", {{10, 0xCAFEF00D}}, {}, {}, {{0x06030800, 4, 0xCAFEF00D}}},
    {0x0C, "mov.b @r3+,r8", {}, {{8, 0x7F}, {3, 0x06030C01}}, {{0x06030C00, 1, 0x7F}}},
    {0x0E, "mov.w @r3+,r9", {}, {{9, 0xFFFFFFFE}, {3, 0x06030C02}}, {{0x06030C00, 2, 0xFFFE}}},
    {0x10,
     "mov.l @r3+,r10",
     {},
     {{10, 0x01020304}, {3, 0x06030C04}},
     {{0x06030C00, 4, 0x01020304}}},
    {0x12, "mov.b r8,@-r4", {{8, 0x11223344}}, {{4, 0x06030FFF}}, {}, {{0x06030FFF, 1, 0x44}}},
    {0x14, "mov.w r9,@-r4", {{9, 0x55667788}}, {{4, 0x06030FFE}}, {}, {{0x06030FFE, 2, 0x7788}}},
    {0x16,
     "mov.l r10,@-r4",
     {{10, 0x99AABBCC}},
     {{4, 0x06030FFC}},
     {},
     {{0x06030FFC, 4, 0x99AABBCC}}},
    {0x18, "mov.b @(r0,r5),r11", {}, {{11, 0xFFFFFF90}}, {{0x06031410, 1, 0x90}}},
    {0x1A, "mov.w @(r0,r5),r12", {}, {{12, 0x1234}}, {{0x06031410, 2, 0x1234}}},
    {0x1C, "mov.l @(r0,r5),r13", {}, {{13, 0xDEADBEEF}}, {{0x06031410, 4, 0xDEADBEEF}}},
    {0x1E, "mov.b r11,@(r0,r6)", {{11, 0xAABBCCDD}}, {}, {}, {{0x06031810, 1, 0xDD}}},
    {0x20, "mov.w r12,@(r0,r6)", {{12, 0xAABBCCDD}}, {}, {}, {{0x06031810, 2, 0xCCDD}}},
    {0x22, "mov.l r13,@(r0,r6)", {{13, 0x13579BDF}}, {}, {}, {{0x06031810, 4, 0x13579BDF}}},
    {0x24, "mov.l @(8,r7),r14", {}, {{14, 0x2468ACE0}}, {{0x06031C08, 4, 0x2468ACE0}}},
    {0x26, "mov.l r14,@(12,r7)", {{14, 0x0F1E2D3C}}, {}, {}, {{0x06031C0C, 4, 0x0F1E2D3C}}},
    {0x28, "mov.b r0,@(1,r7)", {{0, 0x12345678}}, {}, {}, {{0x06031C01, 1, 0x78}}},
    {0x2A, "mov.w r0,@(2,r7)", {{0, 0x12345678}}, {}, {}, {{0x06031C02, 2, 0x5678}}},
    {0x2C, "mov.b r0,@(3,gbr)", {{0, 0x12345678}}, {}, {}, {{0x06030003, 1, 0x78}}},
    {0x2E, "mov.w r0,@(4,gbr)", {{0, 0x12345678}}, {}, {}, {{0x06030004, 2, 0x5678}}},
    {0x30, "mov.l r0,@(8,gbr)", {{0, 0x12345678}}, {}, {}, {{0x06030008, 4, 0x12345678}}},
    // The literal is read through the bus when the form runs: a changed one is seen.
    {0x32, "mov.l .Llong,r8", {}, {{8, 0x0BADF00D}}, {{0x06016100, 4, 0x0BADF00D}}},
    {0x34, "mov.w .Lword,r9", {}, {{9, 0xFFFF9ABC}}, {{0x06016104, 2, 0x9ABC}}},
    // (-4) x (-8), signed, carried out of MACL into MACH; @Rn is read first.
    {0x36,
     "mac.l @r1+,@r2+",
     {{kMacl, 0xFFFFFFF0}},
     {{1, 0x06030404}, {2, 0x06030804}, {kMach, 0x01234568}, {kMacl, 0x00000010}},
     {{0x06030800, 4, 0xFFFFFFFC}, {0x06030400, 4, 0xFFFFFFF8}}},
    {0x36,
     "mac.l @r1+,@r2+ saturating at 48 bits",
     {{kSr, 0xF2}, {kMach, 0xABCD7FFF}, {kMacl, 0xFFFFFFF0}},
     {{1, 0x06030404}, {2, 0x06030804}, {kMacl, 0xFFFFFFFF}},
     {{0x06030800, 4, 0x00000004}, {0x06030400, 4, 0x00000008}}},
    // (-1) x 3 borrows from MACH.
    {0x38,
     "mac.w @r3+,@r4+",
     {{kMacl, 0x00000001}},
     {{3, 0x06030C02}, {4, 0x06031002}, {kMach, 0x01234566}, {kMacl, 0xFFFFFFFE}},
     {{0x06031000, 2, 0xFFFF}, {0x06030C00, 2, 0x0003}}},
    {0x38,
     "mac.w @r3+,@r4+ saturating at 32 bits",
     {{kSr, 0xF2}, {kMacl, 0x7FFFFFFF}},
     {{3, 0x06030C02}, {4, 0x06031002}},
     {{0x06031000, 2, 0x0001}, {0x06030C00, 2, 0x0001}}},
    {0x3A, "tas.b @r5", {}, {{kSr, 0xF1}}, {{0x06031400, 1, 0x00}}, {{0x06031400, 1, 0x80}}},
    {0x3A,
     "tas.b @r5",
     {{kSr, 0xF1}},
     {{kSr, 0xF0}},
     {{0x06031400, 1, 0x80}},
     {{0x06031400, 1, 0x80}}},
    {0x3C,
     "ldc.l @r6+,gbr",
     {},
     {{kGbr, 0x0600F000}, {6, 0x06031804}},
     {{0x06031800, 4, 0x0600F000}}},
    {0x3E,
     "ldc.l @r6+,vbr",
     {},
     {{kVbr, 0x06001000}, {6, 0x06031804}},
     {{0x06031800, 4, 0x06001000}}},
    {0x40,
     "lds.l @r6+,mach",
     {},
     {{kMach, 0xFEDCBA98}, {6, 0x06031804}},
     {{0x06031800, 4, 0xFEDCBA98}}},
    {0x42,
     "lds.l @r6+,macl",
     {},
     {{kMacl, 0x76543210}, {6, 0x06031804}},
     {{0x06031800, 4, 0x76543210}}},
    {0x44,
     "lds.l @r6+,pr",
     {},
     {{kPr, 0x06002468}, {6, 0x06031804}},
     {{0x06031800, 4, 0x06002468}}},
    {0x46,
     "stc.l sr,@-r7",
     {{kSr, 0x000003F1}},
     {{7, 0x06031BFC}},
     {},
     {{0x06031BFC, 4, 0x000003F1}}},
    {0x48, "stc.l gbr,@-r7", {}, {{7, 0x06031BFC}}, {}, {{0x06031BFC, 4, 0x06030000}}},
    {0x4A, "stc.l vbr,@-r7", {}, {{7, 0x06031BFC}}, {}, {{0x06031BFC, 4, 0x06000400}}},
    {0x4C, "sts.l mach,@-r7", {}, {{7, 0x06031BFC}}, {}, {{0x06031BFC, 4, 0x01234567}}},
    {0x4E, "sts.l macl,@-r7", {}, {{7, 0x06031BFC}}, {}, {{0x06031BFC, 4, 0x89ABCDEF}}},
    {0x50, "sts.l pr,@-r7", {}, {{7, 0x06031BFC}}, {}, {{0x06031BFC, 4, 0x0600BEE0}}},
    {0x52,
     "ldc.l @r6+,sr",
     {},
     {{kSr, 0x0FFF0FFF}, {6, 0x06031804}},
     {{0x06031800, 4, 0xFFFFFFFF}}},
    {0x54, "and.b #0x0f,@(r0,gbr)", {}, {}, {{0x06030010, 1, 0xA5}}, {{0x06030010, 1, 0x05}}},
    {0x56, "or.b #0xf0,@(r0,gbr)", {}, {}, {{0x06030010, 1, 0x05}}, {{0x06030010, 1, 0xF5}}},
    {0x58, "xor.b #0x55,@(r0,gbr)", {}, {}, {{0x06030010, 1, 0xF0}}, {{0x06030010, 1, 0xA5}}},
    {0x5A, "tst.b #0x01,@(r0,gbr)", {}, {{kSr, 0xF1}}, {{0x06030010, 1, 0xFE}}},
    {0x5A, "tst.b #0x01,@(r0,gbr)", {{kSr, 0xF1}}, {{kSr, 0xF0}}, {{0x06030010, 1, 0x01}}},
    {0x5C, "mov.b @(1,r7),r0", {}, {{0, 0xFFFFFF80}}, {{0x06031C01, 1, 0x80}}},
    {0x5E, "mov.w @(2,r7),r0", {}, {{0, 0xFFFF8000}}, {{0x06031C02, 2, 0x8000}}},
    {0x60, "mov.b @(3,gbr),r0", {}, {{0, 0x0000007E}}, {{0x06030003, 1, 0x7E}}},
    {0x62, "mov.w @(4,gbr),r0", {}, {{0, 0xFFFFFF80}}, {{0x06030004, 2, 0xFF80}}},
    {0x64, "mov.l @(8,gbr),r0", {}, {{0, 0x80000001}}, {{0x06030008, 4, 0x80000001}}},
    {0x66, "mova .Llong,r0", {}, {{0, 0x06016100}}},
    {0x68, "mov #-1,r8", {}, {{8, 0xFFFFFFFF}}},
    {0x6A, "mov r8,r9", {{8, 0x13572468}}, {{9, 0x13572468}}},
    {0x6C, "movt r10", {{kSr, 0xF1}}, {{10, 1}}},
    {0x6C, "movt r10", {}, {{10, 0}}},
    {0x6E, "swap.b r8,r11", {{8, 0x11223344}}, {{11, 0x11224433}}},
    {0x70, "swap.w r8,r12", {{8, 0x11223344}}, {{12, 0x33441122}}},
    {0x72, "xtrct r8,r13", {{8, 0x11223344}, {13, 0x55667788}}, {{13, 0x33445566}}},
    {0x74, "exts.b r8,r9", {{8, 0x12345680}}, {{9, 0xFFFFFF80}}},
    {0x74, "exts.b r8,r9", {{8, 0x8765437F}}, {{9, 0x0000007F}}},
    {0x76, "exts.w r8,r9", {{8, 0x12348000}}, {{9, 0xFFFF8000}}},
    {0x76, "exts.w r8,r9", {{8, 0x87657FFF}}, {{9, 0x00007FFF}}},
    {0x78, "extu.b r8,r9", {{8, 0xFFFFFF80}}, {{9, 0x00000080}}},
    {0x7A, "extu.w r8,r9", {{8, 0xFFFF8001}}, {{9, 0x00008001}}},
    {0x7C, "add r1,r8", {{1, 5}, {8, 0x7FFFFFFE}, {kSr, 0xF1}}, {{8, 0x80000003}}},
    {0x7E, "add #1,r8", {{8, 0xFFFFFFFF}}, {{8, 0}}},
    {0x80, "addc r1,r8", {{1, 0}, {8, 0xFFFFFFFF}, {kSr, 0xF1}}, {{8, 0}, {kSr, 0xF1}}},
    {0x80, "addc r1,r8", {{1, 2}, {8, 1}, {kSr, 0xF1}}, {{8, 4}, {kSr, 0xF0}}},
    {0x80,
     "addc r1,r8 overflowing without a carry",
     {{1, 1}, {8, 0x7FFFFFFF}},
     {{8, 0x80000000}, {kSr, 0xF0}}},
    {0x82, "addv r1,r8", {{1, 1}, {8, 0x7FFFFFFF}}, {{8, 0x80000000}, {kSr, 0xF1}}},
    {0x82, "addv r1,r8", {{1, 0x80000000}, {8, 0x80000000}}, {{8, 0}, {kSr, 0xF1}}},
    {0x82,
     "addv r1,r8 carrying without an overflow",
     {{1, 1}, {8, 0xFFFFFFFF}, {kSr, 0xF1}},
     {{8, 0}, {kSr, 0xF0}}},
    {0x84, "sub r1,r8", {{1, 7}, {8, 5}, {kSr, 0xF1}}, {{8, 0xFFFFFFFE}}},
    {0x86, "subc r1,r8", {{1, 7}, {8, 5}}, {{8, 0xFFFFFFFE}, {kSr, 0xF1}}},
    {0x86, "subc r1,r8", {{1, 4}, {8, 5}, {kSr, 0xF1}}, {{8, 0}, {kSr, 0xF0}}},
    {0x86, "subc r1,r8", {{1, 0}, {8, 0}, {kSr, 0xF1}}, {{8, 0xFFFFFFFF}, {kSr, 0xF1}}},
    {0x86,
     "subc r1,r8 overflowing without a borrow",
     {{1, 1}, {8, 0x80000000}},
     {{8, 0x7FFFFFFF}, {kSr, 0xF0}}},
    {0x88, "subv r1,r8", {{1, 1}, {8, 0x80000000}}, {{8, 0x7FFFFFFF}, {kSr, 0xF1}}},
    {0x88, "subv r1,r8", {{1, 0xFFFFFFFF}, {8, 0x7FFFFFFF}}, {{8, 0x80000000}, {kSr, 0xF1}}},
    {0x88,
     "subv r1,r8 borrowing without an overflow",
     {{1, 7}, {8, 5}, {kSr, 0xF1}},
     {{8, 0xFFFFFFFE}, {kSr, 0xF0}}},
    {0x8A, "neg r1,r8", {{1, 5}, {kSr, 0xF1}}, {{8, 0xFFFFFFFB}}},
    {0x8C, "negc r1,r8", {{1, 0}}, {{8, 0}, {kSr, 0xF0}}},
    {0x8C, "negc r1,r8", {{1, 0}, {kSr, 0xF1}}, {{8, 0xFFFFFFFF}, {kSr, 0xF1}}},
    {0x8C, "negc r1,r8", {{1, 5}}, {{8, 0xFFFFFFFB}, {kSr, 0xF1}}},
    {0x8E, "cmp/eq r1,r8", {{1, 0x1234}, {8, 0x1234}}, {{kSr, 0xF1}}},
    {0x8E, "cmp/eq r1,r8", {{1, 0x1234}, {8, 0x1235}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x90, "cmp/eq #1,r0", {{0, 1}}, {{kSr, 0xF1}}},
    {0x90, "cmp/eq #1,r0", {{0, 0x101}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x92, "cmp/hs r1,r8", {{1, 5}, {8, 5}}, {{kSr, 0xF1}}},
    {0x92, "cmp/hs r1,r8", {{1, 1}, {8, 0xFFFFFFFF}}, {{kSr, 0xF1}}},
    {0x92, "cmp/hs r1,r8", {{1, 2}, {8, 1}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x92, "cmp/hs r1,r8", {{1, 0xFFFFFFFF}, {8, 1}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x94, "cmp/ge r1,r8", {{1, 5}, {8, 5}}, {{kSr, 0xF1}}},
    {0x94, "cmp/ge r1,r8", {{1, 1}, {8, 0xFFFFFFFF}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x94, "cmp/ge r1,r8", {{1, 0xFFFFFFFF}, {8, 1}}, {{kSr, 0xF1}}},
    {0x94, "cmp/ge r1,r8", {{1, 2}, {8, 1}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x96, "cmp/hi r1,r8", {{1, 5}, {8, 5}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x96, "cmp/hi r1,r8", {{1, 1}, {8, 0xFFFFFFFF}}, {{kSr, 0xF1}}},
    {0x96, "cmp/hi r1,r8", {{1, 2}, {8, 1}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x96, "cmp/hi r1,r8", {{1, 1}, {8, 2}}, {{kSr, 0xF1}}},
    {0x98, "cmp/gt r1,r8", {{1, 5}, {8, 5}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x98, "cmp/gt r1,r8", {{1, 1}, {8, 0xFFFFFFFF}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x98, "cmp/gt r1,r8", {{1, 0xFFFFFFFF}, {8, 1}}, {{kSr, 0xF1}}},
    {0x98, "cmp/gt r1,r8", {{1, 1}, {8, 2}}, {{kSr, 0xF1}}},
    {0x9A, "cmp/pz r8", {{8, 0}}, {{kSr, 0xF1}}},
    {0x9A, "cmp/pz r8", {{8, 0x80000000}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x9C, "cmp/pl r8", {{8, 0}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x9C, "cmp/pl r8", {{8, 1}}, {{kSr, 0xF1}}},
    {0x9C, "cmp/pl r8", {{8, 0xFFFFFFFF}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0x9E, "cmp/str r1,r8", {{1, 0xAB34CDEF}, {8, 0x12345678}}, {{kSr, 0xF1}}},
    {0x9E, "cmp/str r1,r8", {{1, 0x21436587}, {8, 0x12345678}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0xA0, "dt r8", {{8, 1}}, {{8, 0}, {kSr, 0xF1}}},
    {0xA0, "dt r8", {{8, 0}, {kSr, 0xF1}}, {{8, 0xFFFFFFFF}, {kSr, 0xF0}}},
    {0xA2, "div0u", {{kSr, 0x000003F3}}, {{kSr, 0x000000F2}}},
    {0xA4, "div0s r1,r8", {{1, 0}, {8, 0x80000000}}, {{kSr, 0x000001F1}}},
    {0xA4, "div0s r1,r8", {{1, 0x80000000}, {8, 0x80000000}, {kSr, 0xF1}}, {{kSr, 0x000003F0}}},
    {0xA6,
     "div1 r1,r8 subtracting",
     {{1, 0x30000000}, {8, 0x40000000}, {kSr, 0xF1}},
     {{8, 0x50000001}, {kSr, 0xF1}}},
    {0xA6, "div1 r1,r8 with a borrow", {{1, 5}, {8, 1}}, {{8, 0xFFFFFFFD}, {kSr, 0x000001F0}}},
    {0xA6,
     "div1 r1,r8 shifting out a set bit",
     {{1, 1}, {8, 0x80000000}},
     {{8, 0xFFFFFFFF}, {kSr, 0xF1}}},
    {0xA6,
     "div1 r1,r8 adding with M set",
     {{1, 0xFFFFFFFE}, {8, 3}, {kSr, 0x000002F1}},
     {{8, 5}, {kSr, 0x000002F0}}},
    {0xA8, "mul.l r1,r8", {{1, 0x00020005}, {8, 0x00010003}}, {{kMacl, 0x000B000F}}},
    {0xAA, "muls.w r1,r8", {{1, 0x56780003}, {8, 0x1234FFFE}}, {{kMacl, 0xFFFFFFFA}}},
    {0xAC, "mulu.w r1,r8", {{1, 0x56780003}, {8, 0x1234FFFE}}, {{kMacl, 0x0002FFFA}}},
    {0xAE, "dmuls.l r1,r8", {{1, 3}, {8, 0xFFFFFFFE}}, {{kMach, 0xFFFFFFFF}, {kMacl, 0xFFFFFFFA}}},
    {0xB0, "dmulu.l r1,r8", {{1, 3}, {8, 0xFFFFFFFE}}, {{kMach, 0x00000002}, {kMacl, 0xFFFFFFFA}}},
    {0xB2, "and r1,r8", {{1, 0x0FF00FF0}, {8, 0xFF00FF00}}, {{8, 0x0F000F00}}},
    {0xB4, "or r1,r8", {{1, 0x0FF00FF0}, {8, 0xFF00FF00}}, {{8, 0xFFF0FFF0}}},
    {0xB6, "xor r1,r8", {{1, 0x0FF00FF0}, {8, 0xFF00FF00}}, {{8, 0xF0F0F0F0}}},
    {0xB8, "tst r1,r8", {{1, 0x00FF00FF}, {8, 0xFF00FF00}}, {{kSr, 0xF1}}},
    {0xB8, "tst r1,r8", {{1, 0x0FF00FF0}, {8, 0xFF00FF00}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0xBA, "not r1,r8", {{1, 0x0FF00FF0}}, {{8, 0xF00FF00F}}},
    {0xBC, "and #0x0f,r0", {{0, 0x123456F7}}, {{0, 0x00000007}}},
    {0xBE, "or #0xf0,r0", {{0, 0x12345607}}, {{0, 0x123456F7}}},
    {0xC0, "xor #0x55,r0", {{0, 0x123456FF}}, {{0, 0x123456AA}}},
    {0xC2, "tst #0x01,r0", {{0, 0x12345602}}, {{kSr, 0xF1}}},
    {0xC2, "tst #0x01,r0", {{0, 0x00000003}, {kSr, 0xF1}}, {{kSr, 0xF0}}},
    {0xC4, "shll r8", {{8, 0x80000001}}, {{8, 0x00000002}, {kSr, 0xF1}}},
    {0xC6, "shal r8", {{8, 0x40000001}, {kSr, 0xF1}}, {{8, 0x80000002}, {kSr, 0xF0}}},
    {0xC8, "shlr r8", {{8, 0x80000001}}, {{8, 0x40000000}, {kSr, 0xF1}}},
    {0xCA, "shar r8", {{8, 0x80000001}}, {{8, 0xC0000000}, {kSr, 0xF1}}},
    {0xCA, "shar r8", {{8, 0x40000002}, {kSr, 0xF1}}, {{8, 0x20000001}, {kSr, 0xF0}}},
    {0xCC, "rotl r8", {{8, 0x80000001}}, {{8, 0x00000003}, {kSr, 0xF1}}},
    {0xCE, "rotr r8", {{8, 0x80000001}}, {{8, 0xC0000000}, {kSr, 0xF1}}},
    {0xD0, "rotcl r8", {{8, 0x80000001}}, {{8, 0x00000002}, {kSr, 0xF1}}},
    {0xD0, "rotcl r8", {{8, 0x00000001}, {kSr, 0xF1}}, {{8, 0x00000003}, {kSr, 0xF0}}},
    {0xD2, "rotcr r8", {{8, 0x00000001}, {kSr, 0xF1}}, {{8, 0x80000000}, {kSr, 0xF1}}},
    {0xD2, "rotcr r8", {{8, 0x80000001}}, {{8, 0x40000000}, {kSr, 0xF1}}},
    {0xD4, "shll2 r8", {{8, 0xC0000001}, {kSr, 0xF1}}, {{8, 0x00000004}}},
    {0xD6, "shll8 r8", {{8, 0x12345678}}, {{8, 0x34567800}}},
    {0xD8, "shll16 r8", {{8, 0x12345678}}, {{8, 0x56780000}}},
    {0xDA, "shlr2 r8", {{8, 0x80000003}, {kSr, 0xF1}}, {{8, 0x20000000}}},
    {0xDC, "shlr8 r8", {{8, 0x12345678}}, {{8, 0x00123456}}},
    {0xDE, "shlr16 r8", {{8, 0x12345678}}, {{8, 0x00001234}}},
    {0xE0, "clrt", {{kSr, 0x000003F3}}, {{kSr, 0x000003F2}}},
    {0xE2, "sett", {{kSr, 0x000003F2}}, {{kSr, 0x000003F3}}},
    {0xE4, "clrmac", {}, {{kMach, 0}, {kMacl, 0}}},
    {0xE6, "nop", {}, {}},
    {0xE8, "ldc r1,sr", {{1, 0xFFFFFFFF}}, {{kSr, 0x0FFF0FFF}}},
    {0xEA, "ldc r1,gbr", {{1, 0x06012340}}, {{kGbr, 0x06012340}}},
    {0xEC, "ldc r1,vbr", {{1, 0x06000800}}, {{kVbr, 0x06000800}}},
    {0xEE, "stc sr,r8", {{kSr, 0x0FFF0FFF}}, {{8, 0x0FFF0FFF}}},
    {0xF0, "stc gbr,r9", {}, {{9, kData}}},
    {0xF2, "stc vbr,r10", {}, {{10, 0x06000400}}},
    {0xF4, "lds r1,mach", {{1, 0x80000001}}, {{kMach, 0x80000001}}},
    {0xF6, "lds r1,macl", {{1, 0x80000001}}, {{kMacl, 0x80000001}}},
    {0xF8, "lds r1,pr", {{1, 0x06004444}}, {{kPr, 0x06004444}}},
    {0xFA, "sts mach,r11", {}, {{11, 0x01234567}}},
    {0xFC, "sts macl,r12", {}, {{12, 0x89ABCDEF}}},
    {0xFE, "sts pr,r13", {}, {{13, 0x0600BEE0}}},
};

TEST_F(Sh2Programs, EveryFormGivesTheResultsOfItsDefinition) {
    std::set<std::uint32_t> covered;
    for (const FormCase& form : kFormCases) {
        SCOPED_TRACE(form.text);
        // A set, so repeated cases for one form count once in the coverage check at the end.
        covered.insert(form.offset);
        // Serves twice: first as the state to start from, then, once the expected results are
        // written over it, as the state to compare with. The context must therefore be loaded
        // before those results go in.
        RegisterFile expected = kBaseline;
        for (const Set& in : form.in) {
            expected[in.reg] = in.value;
        }
        setRegisters(c, expected);
        bus.logging = false;
        for (const Access& read : form.reads) {
            // Puts the operands in place for this case. The literal loads have theirs at
            // 0x06016100 and above, past the last form, so writing them does not alter guarded
            // code.
            bus.write(read.address, read.width, read.value);
        }
        bus.logging = true;
        // Drops the accesses of the previous case, which would otherwise be compared with this
        // one's lists.
        bus.calls.clear();
        c.pc = kForms + form.offset;
        // Instructions are two bytes long, so this stops after exactly one.
        c.stopPc = c.pc + 2;
        run(c, bus, kBudget);
        EXPECT_EQ(c.pc, c.stopPc);

        for (const Set& out : form.out) {
            // Results come last and replace inputs: div1 starts with r8 = 0x40000000, r1 =
            // 0x30000000 and T set, shifts to 0x80000001, subtracts and must end with 0x50000001.
            expected[out.reg] = out.value;
        }
        const RegisterFile actual = registersOf(c);
        // All registers are compared, so a form that also changes one it does not list fails. The
        // loop goes on after a mismatch and shows every wrong register of the case.
        for (unsigned r = 0; r < kRegisterCount; ++r) {
            EXPECT_EQ(actual[r], expected[r])
                << "register " << r << std::hex << ": 0x" << actual[r];
        }
        // Reads and writes are compared as separate lists. Order is checked within each list; how
        // the two interleave is covered by the run over the whole program.
        std::vector<std::string> reads, writes, expectedReads, expectedWrites;
        // Turns an access into text such as 6030400/1=80, address and value in hexadecimal, so a
        // failed comparison prints something readable. The longest possible line has 36 characters
        // and fits the buffer.
        const auto text = [](std::uint32_t address, std::uint32_t width, std::uint64_t value) {
            char line[48];
            std::snprintf(line, sizeof line, "%x/%u=%llx", address, width,
                          static_cast<unsigned long long>(value));
            return std::string(line);
        };
        for (const FakeBus::Call& call : bus.calls) {
            if (call.kind == Kind::Read) {
                reads.push_back(text(call.address, call.width, call.value));
            } else if (call.kind == Kind::Write) {
                writes.push_back(text(call.address, call.width, call.value));
            }
        }
        for (const Access& read : form.reads) {
            expectedReads.push_back(text(read.address, read.width, read.value));
        }
        for (const Access& write : form.writes) {
            expectedWrites.push_back(text(write.address, write.width, write.value));
        }
        EXPECT_EQ(reads, expectedReads);
        EXPECT_EQ(writes, expectedWrites);
    }
    // 128 distinct offsets are needed, so a form added to the program without a row in the table
    // fails here.
    EXPECT_EQ(covered.size(), (kFormsEnd - kForms) / 2) << "every form of the program";
}

TEST_F(Sh2Programs, BrafAndBfsWithTheirSlots) {
    c.special(kOffsetPc, 0x12345678u);
    c.pc = kBranchForms;
    // Stops before the final rts, because a return writes the copy of PC and would hide whether
    // the earlier branches had left it alone.
    c.stopPc = kBranchForms + 0xE; // the closing rts
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kBranchForms + 0xE);
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u) << "BRAF and BF/S leave the ABI copy of PC";
    // Besides letting the run finish, this restores the stop address that call() depends on
    // further down.
    c.stopPc = 0;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, 0u);
    EXPECT_EQ(c.reg(0), 1u + 4u) << "bf/s taken";
    // r0 is cleared because it holds the sum of the first run. T is now set, so bf/s falls through
    // and the 8 is added, while 1 and 4 appear in both sums.
    c.reg(0, 0);
    c.special(kOffsetSr, 1);
    call(kBranchForms);
    EXPECT_EQ(c.reg(0), 1u + 4u + 8u) << "bf/s not taken";
}

} // namespace
} // namespace velmora::aot
