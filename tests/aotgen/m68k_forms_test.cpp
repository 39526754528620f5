#include "aot/m68k/registers.hpp"
#include "tests/aotgen/m68k_form_cases.hpp"
#include "tests/aotgen/m68k_forms.hpp"
#include "tests/support/fake_bus.hpp"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::aot_sound {
namespace {

using test::FakeBus;
using Kind = FakeBus::Kind;

// Each form runs once on a small register file against RAM that every operand reaches: the
// registers and constants are all 1 or 0x10, so addresses stay near the bottom of memory.
TEST(M68kForms, EveryFormRuns) {
    ASSERT_GT(kM68kFormCount, 500u);
    std::size_t divisionsByZero = 0;
    for (std::size_t i = 0; i < kM68kFormCount; ++i) {
        test::FakeBus bus(0, 0x20000);
        bus.logging = false;
        Context c{};
        for (unsigned r = 0; r < 8; ++r) {
            m68k::setA(c, r, 0x8000);
        }
        try {
            kM68kForms[i](c, bus);
        } catch (const std::runtime_error& error) {
            ASSERT_EQ(std::string(error.what()), "Native sound arithmetic division by zero")
                << "form " << i;
            ++divisionsByZero;
        }
    }
    EXPECT_GT(divisionsByZero, 0u) << "DIVU and DIVS by a zero register";
}

using State = std::array<std::uint32_t, test::kM68kCaseRegisters>;

// D0-D7 and A0-A7 of their own, the address registers spread over RAM 0x8000-0x8600 with the
// stack at 0x9000; supervisor mode, interrupt mask 7, condition codes clear.
constexpr State kBaseline = {
    0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777, 0x88888888,
    0x8000,     0x8100,     0x8200,     0x8300,     0x8400,     0x8500,     0x8600,     0x9000,
    0x7000,     // USP
    0x12345678, // ABI copy of PC
    0x2700,     // status
    0x2700,     // packed status register
};

std::uint32_t flagsOf(const char* letters) {
    std::uint32_t flags = 0;
    for (const char* p = letters; *p != '\0'; ++p) {
        flags |= 1u << (4 - (std::string("xnzvc").find(*p)));
    }
    return flags;
}

constexpr std::uint32_t kFlagOffsets[] = {kOffsetX, kOffsetN, kOffsetZ, kOffsetV, kOffsetC};

void setState(Context& c, const State& s) {
    for (unsigned r = 0; r < 16; ++r) {
        m68k::setReg(c, r, s[r]);
    }
    storeBe32(c.registers + kOffsetUsp, s[test::kUsp]);
    storeBe32(c.registers + kOffsetPc, s[test::kPcCopy]);
    const std::uint32_t status = s[test::kStatus];
    c.registers[kOffsetT] = status >> 15 & 1;
    c.registers[kOffsetS] = status >> 13 & 1;
    c.registers[kOffsetI] = status >> 8 & 7;
    for (unsigned f = 0; f < 5; ++f) {
        c.registers[kFlagOffsets[f]] = status >> (4 - f) & 1;
    }
    storeBe16(c.registers + kOffsetSr, static_cast<std::uint16_t>(s[test::kPacked]));
}

State stateOf(const Context& c) {
    State s{};
    for (unsigned r = 0; r < 16; ++r) {
        s[r] = m68k::reg(c, r);
    }
    s[test::kUsp] = loadBe32(c.registers + kOffsetUsp);
    s[test::kPcCopy] = loadBe32(c.registers + kOffsetPc);
    std::uint32_t status = std::uint32_t{c.registers[kOffsetT]} << 15 |
                           std::uint32_t{c.registers[kOffsetS]} << 13 |
                           std::uint32_t{c.registers[kOffsetI]} << 8;
    for (unsigned f = 0; f < 5; ++f) {
        status |= std::uint32_t{c.registers[kFlagOffsets[f]]} << (4 - f);
    }
    s[test::kStatus] = status;
    s[test::kPacked] = loadBe16(c.registers + kOffsetSr);
    return s;
}

std::string accessText(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    char line[48];
    std::snprintf(line, sizeof line, "%x/%u=%llx", address, width,
                  static_cast<unsigned long long>(value));
    return line;
}

// Each checked case's translation, run from its registers and memory: every register, every
// condition code, the reads, the writes and the next pc as the instruction's definition gives
// them. A decoder row that picks the wrong template, size or operand order fails here.
TEST(M68kForms, EveryCheckedCaseGivesTheResultsOfItsDefinition) {
    std::size_t index = 0;
    for (const test::M68kFormCase& form : test::kM68kFormCases) {
        SCOPED_TRACE(form.text);
        const M68kCaseForm& translated = kM68kCaseForms[index++];
        State expected = kBaseline;
        for (const test::M68kSet& in : form.in) {
            expected[in.reg] = in.value;
        }
        expected[test::kStatus] = (expected[test::kStatus] & ~0x1Fu) | flagsOf(form.flagsIn);
        FakeBus bus(0, 0x20000);
        bus.logging = false;
        for (const test::M68kAccess& read : form.reads) {
            bus.write(read.address, read.width, read.value);
        }
        bus.logging = true;
        Context c{};
        setState(c, expected);
        c.pc = test::kM68kCaseAddress;
        translated.run(c, bus);

        expected[test::kStatus] = (expected[test::kStatus] & ~0x1Fu) | flagsOf(form.flagsOut);
        for (const test::M68kSet& out : form.out) {
            expected[out.reg] = out.value;
        }
        State actual = stateOf(c);
        for (const unsigned open : form.open) {
            actual[open] = expected[open];
        }
        for (unsigned r = 0; r < test::kM68kCaseRegisters; ++r) {
            EXPECT_EQ(actual[r], expected[r])
                << "register " << r << std::hex << ": 0x" << actual[r];
        }
        EXPECT_EQ(c.pc, form.next != 0 ? form.next : test::kM68kCaseAddress + translated.length);

        std::vector<std::string> reads, writes, expectedReads, expectedWrites;
        for (const FakeBus::Call& call : bus.calls) {
            (call.kind == Kind::Read ? reads : writes)
                .push_back(accessText(call.address, call.width, call.value));
        }
        for (const test::M68kAccess& read : form.reads) {
            expectedReads.push_back(accessText(read.address, read.width, read.value));
        }
        for (const test::M68kAccess& write : form.writes) {
            expectedWrites.push_back(accessText(write.address, write.width, write.value));
        }
        EXPECT_EQ(reads, expectedReads);
        EXPECT_EQ(writes, expectedWrites);
    }
}

} // namespace
} // namespace velmora::aot_sound
