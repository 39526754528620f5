#include "tools/aotgen/sh2_decoder.hpp"

#include "tools/aotgen/code_text.hpp"

#include <array>
#include <vector>

namespace velmora::aotgen {
namespace {

using Form = Sh2Instruction::Form;
using Transfer = Sh2Instruction::Transfer;

// Operand fields of an instruction word.
struct Fields {
    std::uint16_t word;
    std::uint32_t address;

    unsigned n() const { return (word >> 8) & 0xF; }
    unsigned m() const { return (word >> 4) & 0xF; }
    unsigned imm8() const { return word & 0xFF; }
    std::int32_t d8() const { return static_cast<std::int8_t>(word & 0xFF); }
    std::int32_t d12() const { return (static_cast<std::int32_t>(word & 0xFFF) ^ 0x800) - 0x800; }
    std::uint32_t branch8() const { return address + 4 + static_cast<std::uint32_t>(2 * d8()); }
    std::uint32_t branch12() const { return address + 4 + static_cast<std::uint32_t>(2 * d12()); }
};

Sh2Instruction plain(std::string mnemonic, std::string effect) {
    Sh2Instruction i;
    i.form = Form::Plain;
    i.mnemonic = std::move(mnemonic);
    i.effect = std::move(effect);
    return i;
}

Sh2Instruction conditional(std::string mnemonic, std::string condition, std::uint32_t target) {
    Sh2Instruction i;
    i.form = Form::Conditional;
    i.mnemonic = std::move(mnemonic);
    i.condition = std::move(condition);
    i.target = target;
    return i;
}

Sh2Instruction delayedStatic(std::string mnemonic, std::uint32_t target, std::string effects) {
    Sh2Instruction i;
    i.form = Form::Delayed;
    i.mnemonic = std::move(mnemonic);
    i.transfer = Transfer::Static;
    i.target = target;
    i.branchEffects = std::move(effects);
    return i;
}

Sh2Instruction delayedComputed(std::string mnemonic, std::string targetExpression,
                               std::string effects) {
    Sh2Instruction i;
    i.form = Form::Delayed;
    i.mnemonic = std::move(mnemonic);
    i.transfer = Transfer::Computed;
    i.branchRead = "const std::uint32_t target = " + targetExpression + ";";
    i.branchEffects = std::move(effects);
    return i;
}

Sh2Instruction site(std::string mnemonic, const char* kind) {
    Sh2Instruction i;
    i.form = Form::Site;
    i.mnemonic = std::move(mnemonic);
    i.siteKind = kind;
    return i;
}

struct Pattern {
    std::uint16_t mask;
    std::uint16_t match;
    Sh2Instruction (*build)(const Fields&);
};

// One row per encoding, most specific masks first where encodings nest.
const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> table = {
        {0xFFFF, 0x0009, [](const Fields&) { return plain("nop", "sh2::nop(c);"); }},
        {0xFFFF, 0x001B, [](const Fields&) { return site("sleep", "CALLOTHER"); }},
        {0xF000, 0xE000,
         [](const Fields& f) {
             return plain("mov #imm,Rn", call("sh2::movImm", {"c", dec(f.n()), hex(f.imm8())}));
         }},
        {0xF00F, 0x2002,
         [](const Fields& f) {
             return plain("mov.l Rm,@Rn",
                          call("sh2::movLStore", {"c", "bus", dec(f.m()), dec(f.n())}));
         }},
        {0xF000, 0x7000,
         [](const Fields& f) {
             return plain("add #imm,Rn", call("sh2::addImm", {"c", dec(f.n()), hex(f.imm8())}));
         }},
        {0xF0FF, 0x4010,
         [](const Fields& f) { return plain("dt Rn", call("sh2::dt", {"c", dec(f.n())})); }},
        {0xFF00, 0x8900,
         [](const Fields& f) { return conditional("bt", "sh2::bt(c)", f.branch8()); }},
        {0xFF00, 0x8B00,
         [](const Fields& f) { return conditional("bf", "sh2::bf(c)", f.branch8()); }},
        {0xF000, 0xA000, [](const Fields& f) { return delayedStatic("bra", f.branch12(), ""); }},
        {0xF0FF, 0x402B,
         [](const Fields& f) {
             return delayedComputed("jmp @Rm", call("sh2::jmpTarget", {"c", dec(f.n())}, false),
                                    "sh2::jmpEffects(c, target);");
         }},
    };
    return table;
}

} // namespace

std::optional<Sh2Instruction> decodeSh2(std::uint16_t word, std::uint32_t address) {
    const Fields fields{word, address};
    for (const Pattern& pattern : patterns()) {
        if ((word & pattern.mask) == pattern.match) {
            return pattern.build(fields);
        }
    }
    return std::nullopt;
}

} // namespace velmora::aotgen
