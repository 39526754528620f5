#include "aot/dispatch.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/fake_bus.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <string>
#include <vector>

// The programs of guest/tests/sh2 run through their generated pages; every expected result is
// computed here, independently of the templates.
extern const unsigned char sh2Division[];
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

constexpr std::uint32_t kRam = 0x06000000u;
constexpr std::uint32_t kStack = 0x06008000u;
constexpr std::uint32_t kBuffer = 0x06008100u;
constexpr std::uint64_t kBudget = 100000;

constexpr std::uint32_t kUdiv = 0x06010000u;
constexpr std::uint32_t kSdiv = 0x06010100u;
constexpr std::uint32_t kRotatingSum = 0x06011000u;
constexpr std::uint32_t kFoldedSum = 0x06011100u;
constexpr std::uint32_t kMain = 0x06012000u;
constexpr std::uint32_t kPushPr = 0x06012400u;
constexpr std::uint32_t kLeaf = 0x0601240Au;
constexpr std::uint32_t kTrap = 0x06013000u;
constexpr std::uint32_t kHandler = 0x06013040u;
constexpr std::uint32_t kStraddle = 0x060140FEu;
constexpr std::uint32_t kBtInBra = 0x06014200u;
constexpr std::uint32_t kBfInBsrf = 0x06014300u;
constexpr std::uint32_t kBsrfOldRegister = 0x06014400u;
constexpr std::uint32_t kBtsBeforeSlot = 0x06014500u;
constexpr std::uint32_t kPcRelativeSlots = 0x06014600u;
constexpr std::uint32_t kUntranslatedSlots = 0x06014700u;
constexpr std::uint32_t kForms = 0x06016000u;
constexpr std::uint32_t kFormsEnd = 0x06016100u;
constexpr std::uint32_t kBranchForms = 0x06016200u;

class Sh2Programs : public ::testing::Test {
protected:
    Sh2Programs() : bus(kRam, 0x40000) {
        load(0x06010000u, sh2Division, sh2DivisionSize);
        load(0x06011000u, sh2Checksum, sh2ChecksumSize);
        load(0x06012000u, sh2Calls, sh2CallsSize);
        load(0x06013000u, sh2Exceptions, sh2ExceptionsSize);
        load(0x06014000u, sh2Pairs, sh2PairsSize);
        load(0x06016000u, sh2Forms, sh2FormsSize);
        c.reg(15, kStack);
    }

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
        c.pc = entry;
        c.special(kOffsetPr, 0);
        const std::uint64_t before = c.retired;
        run(c, bus, kBudget);
        EXPECT_EQ(c.pc, 0u) << "the routine at " << std::hex << entry << " did not return";
        return c.retired - before;
    }

    // What a short run from the entry throws, of the kind expected.
    template <typename Error = std::runtime_error> std::string errorAt(std::uint32_t entry) {
        c.pc = entry;
        return test::errorOf<Error>([&] { run(c, bus, 10); });
    }

    std::uint32_t divide(std::uint32_t entry, std::uint32_t dividend, std::uint32_t divisor) {
        c.reg(1, dividend);
        c.reg(0, divisor);
        call(entry);
        return c.reg(1);
    }

    Context c{};
    FakeBus bus;
};

TEST_F(Sh2Programs, UnsignedDivisionFromDivisionSteps) {
    c.reg(1, 1000);
    c.reg(0, 7);
    EXPECT_EQ(call(kUdiv), 68u) << "2 + 64 steps + rotcl + the rts pair";
    EXPECT_EQ(c.reg(1), 142u);
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t a = random();
        const std::uint32_t b = random() >> (random() % 32);
        if (b != 0) {
            ASSERT_EQ(divide(kUdiv, a, b), a / b) << a << " / " << b;
        }
    }
    EXPECT_EQ(divide(kUdiv, 0xFFFFFFFFu, 1), 0xFFFFFFFFu);
}

TEST_F(Sh2Programs, SignedDivisionFromDivisionSteps) {
    struct Case {
        std::int32_t dividend, divisor;
    };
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
        const auto b = static_cast<std::int32_t>(random()) >> (random() % 32);
        if (b != 0 && !(a == INT32_MIN && b == -1)) {
            ASSERT_EQ(static_cast<std::int32_t>(divide(kSdiv, static_cast<std::uint32_t>(a),
                                                       static_cast<std::uint32_t>(b))),
                      a / b)
                << a << " / " << b;
        }
    }
}

TEST_F(Sh2Programs, ChecksumLoops) {
    std::vector<std::uint32_t> words(37);
    std::mt19937 random(3);
    bus.logging = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = random();
        bus.write(kBuffer + 4 * static_cast<std::uint32_t>(i), 4, words[i]);
    }
    bus.logging = true;

    std::uint32_t rotating = 0;
    for (const std::uint32_t w : words) {
        rotating = ((rotating << 1) | (rotating >> 31)) + w;
    }
    c.reg(4, kBuffer);
    c.reg(5, static_cast<std::uint32_t>(words.size()));
    EXPECT_EQ(call(kRotatingSum), 1 + 5 * words.size() + 1);
    EXPECT_EQ(c.reg(0), rotating);
    EXPECT_EQ(c.reg(4), kBuffer + 4 * words.size());
    EXPECT_EQ(bus.count(Kind::Read), words.size());

    std::uint32_t sum = 0;
    for (const std::uint32_t w : words) {
        sum += (w >> 16) + (w & 0xFFFF); // halfwords, big-endian: high half first
    }
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum = (sum >> 16) + (sum & 0xFFFF);
    c.reg(4, kBuffer);
    c.reg(5, static_cast<std::uint32_t>(2 * words.size()));
    call(kFoldedSum);
    EXPECT_EQ(c.reg(0), ~sum & 0xFFFF);
}

TEST_F(Sh2Programs, CallsWithinAndAcrossPages) {
    c.reg(4, 10);
    c.special(kOffsetPc, 0x12345678u);
    call(kMain);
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
    EXPECT_EQ(dispatched,
              (std::vector<std::uint32_t>{kMain, 0x06012200u, 0x06012006u, 0x06012080u, 0x0601200Cu,
                                          0x06012010u, 0x06012300u, 0x06012016u}));
}

TEST_F(Sh2Programs, SlotOfBsrPushesTheCallersPr) {
    c.pc = kPushPr;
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

TEST_F(Sh2Programs, TrapToAHandlerThatReturnsWithRte) {
    c.special(kOffsetSr, 0x000000F0u);
    c.special(kOffsetPc, 0x12345678u);
    c.pc = kTrap;
    c.stopPc = kHandler;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kHandler);
    EXPECT_EQ(c.reg(15), kStack - 8);
    EXPECT_EQ(bus.read(kStack - 4, 4), 0x000000F1u) << "SR with T set";
    EXPECT_EQ(bus.read(kStack - 8, 4), kTrap + 0xA) << "the address after the trapa";
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u) << "TRAPA leaves the ABI copy of PC";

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

TEST_F(Sh2Programs, BusErrorEndsTheUnitAtTheFailingAccess) {
    constexpr std::uint32_t kRamEnd = kRam + 0x40000;
    const std::uint32_t rte = kHandler + 2;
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
    c.special(kOffsetVbr, 0x10000000u); // no vector table there
    EXPECT_EQ(errorAt<std::out_of_range>(trapa),
              "fake bus: no memory at " + std::to_string(0x10000000u + 4 * 0x20));
    EXPECT_EQ(c.pc, trapa);
    EXPECT_EQ(c.retired, 2u);
    EXPECT_EQ(c.reg(15), kStack - 8) << "both pushes stay made";
    EXPECT_EQ(bus.read(kStack - 8, 4), trapa + 2);
}

TEST_F(Sh2Programs, PairStraddlingThePageEnd) {
    EXPECT_EQ(call(kStraddle), 2u);
    EXPECT_EQ(c.reg(0), 3u);
    const std::vector<FakeBus::Call> guards = {{Kind::Verify, kStraddle, 4, 0xA0007001u},
                                               {Kind::Verify, kStraddle + 4, 4, 0x000B7002u}};
    std::vector<FakeBus::Call> verified;
    for (const FakeBus::Call& each : bus.calls) {
        if (each.kind == Kind::Verify) {
            verified.push_back(each);
        }
    }
    EXPECT_EQ(verified, guards);
    c.reg(0, 0);
    EXPECT_EQ(call(kStraddle + 2), 2u) << "the slot entered alone, on the next page";
    EXPECT_EQ(c.reg(0), 3u);
}

TEST_F(Sh2Programs, ConditionalBranchInTheSlotOfBra) {
    c.reg(4, 1);
    c.reg(5, 1);
    call(kBtInBra);
    EXPECT_EQ(c.reg(0), 2u) << "bt taken: its own target";
    c.reg(5, 2);
    call(kBtInBra);
    EXPECT_EQ(c.reg(0), 1u) << "bt not taken: bra completes";
}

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

TEST_F(Sh2Programs, SlotThatLoadsTheTargetRegister) {
    call(kBsrfOldRegister);
    EXPECT_EQ(c.reg(0), 5u) << "the target came from r6 before the slot";
    EXPECT_EQ(c.reg(6), 0x40u);
}

TEST_F(Sh2Programs, BtsDecidesByTBeforeItsSlot) {
    c.reg(4, 1);
    c.reg(5, 1);
    c.special(kOffsetSr, 0);
    call(kBtsBeforeSlot);
    EXPECT_EQ(c.reg(0), 1u);
    EXPECT_EQ(c.special(kOffsetSr), 1u) << "the slot's comparison stays";
    c.reg(5, 2);
    c.special(kOffsetSr, 1u);
    call(kBtsBeforeSlot);
    EXPECT_EQ(c.reg(0), 2u);
}

TEST_F(Sh2Programs, PcRelativeOperandsInSlots) {
    call(kPcRelativeSlots);
    EXPECT_EQ(c.reg(1), 0x22222222u);
    EXPECT_EQ(c.reg(2), 0x4444u);
    EXPECT_EQ(c.reg(0), kPcRelativeSlots + 0x14);
}

TEST_F(Sh2Programs, UntranslatableSlotsAreUnimplementedSites) {
    for (std::uint32_t pair = 0; pair < 8; ++pair) {
        const std::uint32_t address = kUntranslatedSlots + 4 * pair;
        const std::uint64_t retired = c.retired;
        char expected[80];
        std::snprintf(expected, sizeof expected,
                      "Untranslated source operation at 0x%x: UNIMPLEMENTED", address);
        EXPECT_EQ(errorAt(address), expected);
        EXPECT_EQ(c.retired, retired + 1) << "charged";
        EXPECT_EQ(c.pc, address);
        EXPECT_EQ(bus.calls.back().kind, Kind::Verify);
        EXPECT_EQ(bus.calls.back().width, 4u);
    }
}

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
    for (const FakeBus::Call& each : bus.calls) {
        if (each.kind == Kind::Read || each.kind == Kind::Write) {
            accesses += each.kind == Kind::Read ? 'R' : 'W';
            accesses += std::to_string(each.width) + ' ';
        }
    }
    EXPECT_EQ(accesses, "R1 R2 R4 W1 W2 W4 R1 R2 R4 W1 W2 W4 R1 R2 R4 W1 W2 W4 R4 W4 W1 W2 "
                        "W1 W2 W4 R4 R2 R4 R4 R2 R2 R1 W1 R4 R4 R4 R4 R4 W4 W4 W4 W4 W4 W4 "
                        "R4 R1 W1 R1 W1 R1 W1 R1 R1 R2 R1 R2 R4 ");

    // The last forms copy r1 (advanced once by mac.l) through SR, GBR, VBR, MACH, MACL and PR.
    const std::uint32_t r1 = kData + 0x400 + 4;
    EXPECT_EQ(c.reg(1), r1);
    for (unsigned n = 8; n <= 13; ++n) {
        EXPECT_EQ(c.reg(n), r1) << "r" << n;
    }
}

TEST_F(Sh2Programs, BrafAndBfsWithTheirSlots) {
    c.special(kOffsetPc, 0x12345678u);
    c.pc = kBranchForms;
    c.stopPc = kBranchForms + 0xE; // the closing rts
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, kBranchForms + 0xE);
    EXPECT_EQ(c.special(kOffsetPc), 0x12345678u) << "BRAF and BF/S leave the ABI copy of PC";
    c.stopPc = 0;
    run(c, bus, kBudget);
    EXPECT_EQ(c.pc, 0u);
    EXPECT_EQ(c.reg(0), 1u + 4u) << "bf/s taken";
    c.reg(0, 0);
    c.special(kOffsetSr, 1);
    call(kBranchForms);
    EXPECT_EQ(c.reg(0), 1u + 4u + 8u) << "bf/s not taken";
}

} // namespace
} // namespace velmora::aot
