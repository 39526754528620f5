/*
 * Checks the 68000 decoder against objdump listings of a generated sweep image, then against short
 * hand-written programs. For the sweep, readListing turns a listing into a map from address to
 * validity, length and text; the parameterised test decodes the same words through sweepWord and
 * compares slot by slot, passing over the differences in kAllowed. decodeWords feeds the decoder a
 * few words at a chosen base for the tests of untranslated kinds, missing words and PC-relative
 * targets. The last test turns to the output writer and its demand for consecutive sound pages.
 */
#include "tests/aotgen/m68k_sweep.hpp"
#include "tools/aotgen/m68k_decoder.hpp"
#include "tools/aotgen/output.hpp"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::aotgen {
namespace {

using test::kSweepSlotBytes;
using test::kSweepSlots;

// valid is false where objdump printed .short. length is in bytes and stays 0 until the next
// instruction start is known.
struct Listed {
    bool valid;
    std::uint32_t length;
    std::string text;
};

// Instruction starts of an objdump listing: "  1a:\t4afc      \tillegal"; continuation lines
// of long instructions have no third column.
std::map<std::uint32_t, Listed> readListing(const std::string& path) {
    std::ifstream in(path);
    std::map<std::uint32_t, Listed> listed;
    std::string line;
    std::uint32_t previous = 0;
    bool havePrevious = false;
    while (std::getline(in, line)) {
        // Without a ":\t" in the line, colon + 2 wraps round to 1, still a legal start for the
        // second search, and the test below then drops the line.
        const std::size_t colon = line.find(":\t");
        const std::size_t text = line.find('\t', colon + 2);
        if (colon == std::string::npos || text == std::string::npos) {
            continue;
        }
        std::uint32_t address = 0;
        if (std::sscanf(line.c_str(), " %x:", &address) != 1) {
            continue;
        }
        // A length is the distance to the next start, so the skipped continuation lines count
        // towards it: starts at 0xc and 0x16 give 10 bytes. The last entry of the listing keeps
        // length 0.
        if (havePrevious) {
            listed[previous].length = address - previous;
        }
        const std::string mnemonic = line.substr(text + 1);
        listed[address] = {mnemonic.rfind(".short", 0) != 0, 0, mnemonic};
        previous = address;
        havePrevious = true;
    }
    return listed;
}

// Where the disassembler and this decoder rightly differ: the decoder follows the MC68000.
struct Allowed {
    // A word is covered when its bits under mask equal match. 0x5E0F & 0xF0F8 is 0x5008 and is
    // covered; the word-sized 0x5048 stays 0x5048 and is not.
    std::uint16_t mask, match;
    const char* why;
};
const Allowed kAllowed[] = {
    {0xF0F8, 0x5008, "ADDQ.B and SUBQ.B to An: the MC68000 has no byte operation on An"},
    {0xFFFF, 0x4AFD, "swbeg.l: an assembler switch-table marker, no instruction"},
    {0xF000, 0xF000, "line F: coprocessor words the MC68000 does not execute"},
};

const Allowed* allowedFor(std::uint16_t word) {
    for (const Allowed& allowed : kAllowed) {
        if ((word & allowed.mask) == allowed.match) {
            return &allowed;
        }
    }
    return nullptr;
}

// The decoder's mnemonic in the disassembler's spelling: "movea.w" is "moveaw"; the disassembler
// may add a size or branch-length letter ("ori to ccr" is "orib", "bsr" is "bsrs").
bool sameMnemonic(const std::string& mine, const std::string& listed) {
    // A size the decoder leaves out is tolerated, a different one is not: "ori" accepts "orib",
    // but "movew" refuses "movel". Operands are cut off at the first space and not compared.
    std::string word = mine.substr(0, mine.find(' '));
    std::erase(word, '.');
    const std::string theirs = listed.substr(0, listed.find(' '));
    return theirs == word || (theirs.size() == word.size() + 1 && theirs.rfind(word, 0) == 0 &&
                              std::string("bwls").find(theirs.back()) != std::string::npos);
}

// The parameter is the extension word that fills the slots; it also selects the listing file, as
// in m68k_sweep_4e71.txt.
class M68kSweep : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(M68kSweep, ValidityLengthAndMnemonicMatchTheDisassembler) {
    const std::uint16_t extension = GetParam();
    char name[64];
    std::snprintf(name, sizeof name, "/m68k_sweep_%04x.txt", extension);
    const auto listed = readListing(std::string(VELMORA_M68K_SWEEP_DIR) + name);
    // A listing that cannot be opened gives an empty map and stops here, before it shows up as a
    // mismatch in slot after slot.
    ASSERT_GT(listed.size(), kSweepSlots) << "no listing";
    // sweepWord has an answer for any address, so the decoder cannot run out of words here and an
    // empty result is a failure.
    const M68kWords words = [extension](std::uint32_t at) -> std::optional<std::uint16_t> {
        return test::sweepWord(at, extension);
    };
    std::size_t unexpected = 0;
    for (std::uint32_t slot = 0; slot < kSweepSlots; ++slot) {
        const std::uint32_t address = slot * kSweepSlotBytes;
        const auto insn = decodeM68k(words, address);
        ASSERT_TRUE(insn);
        const auto found = listed.find(address);
        // Length and mnemonic count only when both sides take the word for an instruction; for an
        // undefined word, agreeing that it is undefined is enough.
        const bool agree = found != listed.end() && found->second.valid == insn->defined &&
                           (!insn->defined || (found->second.length == insn->length &&
                                               sameMnemonic(insn->mnemonic, found->second.text)));
        // The slot number is itself the first word of the slot, so it can be looked up directly.
        if (agree || allowedFor(static_cast<std::uint16_t>(slot)) != nullptr) {
            continue;
        }
        // Only the first 40 mismatches are printed, but the count goes on, so the final check
        // reports the full number.
        if (++unexpected <= 40) {
            ADD_FAILURE() << std::hex << "word 0x" << slot << ": decoder "
                          << (insn->defined ? insn->mnemonic : "undefined") << " length "
                          << insn->length << ", objdump "
                          << (found == listed.end() ? "no instruction here"
                                                    : found->second.text + " length " +
                                                          std::to_string(found->second.length));
        }
    }
    EXPECT_EQ(unexpected, 0u);
}

INSTANTIATE_TEST_SUITE_P(Extensions, M68kSweep, ::testing::ValuesIn(test::kSweepExtensions));

std::optional<M68kInstruction> decodeWords(std::vector<std::uint16_t> program,
                                           std::uint32_t base = 0x1000) {
    const M68kWords words = [&](std::uint32_t at) -> std::optional<std::uint16_t> {
        // The subtraction is unsigned: an address below base becomes a huge index and reads as
        // missing, just like one past the end of the program.
        const std::uint32_t index = (at - base) / 2;
        return index < program.size() ? std::optional(program[index]) : std::nullopt;
    };
    return decodeM68k(words, base);
}

// A word the decoder does not translate still has a length, and its site carries the kind.
// Translated cases must have no site and some code. Several rows stand in pairs that differ in
// size or extension word, to pin down where the refusal begins.
TEST(M68kDecoder, UntranslatedKinds) {
    struct Case {
        std::vector<std::uint16_t> words;
        const char* kind; // none: translated
        std::uint32_t length;
    };
    // With -(A7) the MOVEM mask is reversed, bit 0 being A7 and bit 15 D0, so 0x0001 stores A7 and
    // 0xC080 stores D0, D1 and A0. With (A0)+ bit 8 is A0, hence 0x0100.
    const Case cases[] = {
        {{0x4E72, 0x2700}, "CALLOTHER", 4},            // STOP
        {{0x4E70}, "CALLOTHER", 2},                    // RESET
        {{0x4E76}, "CALLOTHER", 2},                    // TRAPV
        {{0x4AFC}, "CALLOTHER", 2},                    // ILLEGAL
        {{0x4E4F}, "CALLOTHER", 2},                    // TRAP #15
        {{0x4181}, "CALLOTHER", 2},                    // CHK D1,D0
        {{0x4800}, "CALLOTHER", 2},                    // NBCD D0
        {{0xC109}, "CALLOTHER", 2},                    // ABCD -(A1),-(A0)
        {{0x8300}, "CALLOTHER", 2},                    // SBCD D0,D1
        {{0xA123}, "CALLOTHER", 2},                    // line A
        {{0x4E73}, "UNIMPLEMENTED", 2},                // RTE
        {{0x48E7, 0x0001}, "UNIMPLEMENTED", 4},        // MOVEM.L A7,-(A7)
        {{0x4CD8, 0x0100}, "UNIMPLEMENTED", 4},        // MOVEM.L (A0)+,A0
        {{0x48E7, 0xC080}, nullptr, 4},                // MOVEM.L D0-D1/A0,-(A7)
        {{0x4038, 0x6000}, "UNIMPLEMENTED", 4},        // NEGX.B $6000.W
        {{0x4078, 0x6000}, nullptr, 4},                // NEGX.W $6000.W
        {{0x0800, 0x1203}, "UNIMPLEMENTED", 4},        // BTST with a wide bit-number word
        {{0x0800, 0x0003}, nullptr, 4},                // BTST #3,D0
        {{0x3030, 0x0110}, "INVALID_OUTPUT_SPACE", 4}, // full-format index word
        {{0x3030, 0x0210}, "INVALID_OUTPUT_SPACE", 4}, // scaled index
        {{0x3030, 0x0010}, nullptr, 4},
        {{0xEDC0, 0x0000}, "LZCOUNT", 2},    // bit-field find-first-one
        {{0xE8C0, 0x0000}, "LZCOUNT", 2},    // bit-field test
        {{0x23FC, 1, 2, 3, 4}, nullptr, 10}, // MOVE.L #imm,abs.L
        {{0x5048}, nullptr, 2},              // ADDQ.W #8,A0
        {{0x5008}, "CALLOTHER", 2},          // ADDQ.B #8,A0: no such instruction
    };
    for (const Case& k : cases) {
        const auto insn = decodeWords(k.words);
        ASSERT_TRUE(insn) << std::hex << k.words[0];
        EXPECT_EQ(insn->length, k.length) << std::hex << k.words[0];
        if (k.kind == nullptr) {
            EXPECT_FALSE(insn->site) << std::hex << k.words[0];
            EXPECT_FALSE(insn->code.empty());
        } else {
            ASSERT_TRUE(insn->site) << std::hex << k.words[0];
            EXPECT_STREQ(m68kSiteKind(*insn->site), k.kind) << std::hex << k.words[0];
        }
    }
}

// MOVE.L #imm,abs.L needs four extension words and gets two. The lone NOP shows that a complete
// one-word program does decode.
TEST(M68kDecoder, MissingExtensionWordsMakeNoUnit) {
    EXPECT_FALSE(decodeWords({0x23FC, 1, 2}));
    EXPECT_TRUE(decodeWords({0x4E71}));
}

// The base for PC-relative operands is the address of the extension word, 0x1002 here: 0x1002 +
// 0x24 is 0x1026, and 0x1002 - 2 leads back to 0x1000.
TEST(M68kDecoder, PcRelativeOperandsAreConstants) {
    const auto lea = decodeWords({0x41FA, 0x0024}); // lea 0x24(pc),a0 at 0x1000
    ASSERT_TRUE(lea);
    EXPECT_EQ(lea->code.front().text, "m68k::lea(c, m68k::Abs{0x1026u}, 0);");
    const auto jmp = decodeWords({0x4EFA, 0xFFFE}); // jmp -2(pc): itself
    ASSERT_TRUE(jmp);
    EXPECT_EQ(jmp->code.front().goTo, std::optional<std::uint32_t>(0x1000));
    const auto jsr = decodeWords({0x4E90}); // jsr (a0): computed, returns to the dispatcher
    ASSERT_TRUE(jsr);
    EXPECT_EQ(jsr->code.back().text, "return;");
}

TEST(M68kOutput, SoundPagesMustBeConsecutive) {
    Translation translation;
    for (std::uint32_t number : {0x10u, 0x11u, 0x14u}) {
        PageCode page;
        page.pageNumber = number;
        translation.m68kPages.push_back(page);
    }
    // The exact message matters: an error about the folder, which is not meant to exist, would not
    // satisfy the test. The page numbers in it are hexadecimal.
    try {
        writeTranslation(translation, "/nonexistent", 1);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(
            error.what(),
            "the page plan's m68k pages must be consecutive: it has none between 11 and 14");
    }
}

} // namespace
} // namespace velmora::aotgen
