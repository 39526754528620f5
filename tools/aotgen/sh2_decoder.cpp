#include "tools/aotgen/sh2_decoder.hpp"

#include "aot/sh2/pc_relative.hpp"
#include "tools/aotgen/code_text.hpp"

#include <cstdio>
#include <functional>
#include <vector>

namespace velmora::aotgen {
namespace {

using Form = Sh2Instruction::Form;
using Transfer = Sh2Instruction::Transfer;
using aot::sh2::afterPair;
using aot::sh2::branchTarget;
using aot::sh2::pcRelativeLong;
using aot::sh2::pcRelativeWord;

// Operand fields of an instruction word.
struct Fields {
    std::uint16_t word;
    std::uint32_t address;

    unsigned n() const { return (word >> 8) & 0xF; }
    unsigned m() const { return (word >> 4) & 0xF; }
    unsigned disp4() const { return word & 0xF; }
    unsigned imm8() const { return word & 0xFF; }
    std::int32_t simm8() const { return static_cast<std::int8_t>(word & 0xFF); }
    std::int32_t d12() const { return (static_cast<std::int32_t>(word & 0xFFF) ^ 0x800) - 0x800; }
    std::uint32_t branch8() const { return branchTarget(address, simm8()); }
    std::uint32_t branch12() const { return branchTarget(address, d12()); }
};

std::string hexAddress(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The disassembly, in the assembler's syntax: %n and %m are the registers, %s and %u the 8-bit
// immediate signed and unsigned, %1 %2 %4 the 4-bit displacement in bytes, %B %W %L the 8-bit
// GBR displacement in bytes, %w and %l PC-relative word and longword addresses, %8 and %c the
// targets of 8- and 12-bit branch displacements.
std::string render(const char* syntax, const Fields& f) {
    std::string text;
    for (const char* p = syntax; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        switch (*++p) {
        case 'n':
            text += 'r';
            text += dec(f.n());
            break;
        case 'm':
            text += 'r';
            text += dec(f.m());
            break;
        case 's':
            text += '#';
            text += std::to_string(f.simm8());
            break;
        case 'u':
            text += '#';
            text += dec(f.imm8());
            break;
        case '1':
        case '2':
        case '4':
            text += dec(f.disp4() * static_cast<unsigned>(*p - '0'));
            break;
        case 'B':
            text += dec(f.imm8());
            break;
        case 'W':
            text += dec(f.imm8() * 2);
            break;
        case 'L':
            text += dec(f.imm8() * 4);
            break;
        case 'w':
            text += hexAddress(pcRelativeWord(f.address, f.imm8()));
            break;
        case 'l':
            text += hexAddress(pcRelativeLong(f.address, f.imm8()));
            break;
        case '8':
            text += hexAddress(f.branch8());
            break;
        case 'c':
            text += hexAddress(f.branch12());
            break;
        }
    }
    return text;
}

// Arguments of a template call.
// Zero stands for R0 in the forms that name it; Target is the delayed branch's `target`.
enum class Arg { Context, Bus, M, N, Zero, Imm, Disp, PcWord, PcLong, Next, AfterPair, Target };

std::string argument(Arg arg, const Fields& f) {
    switch (arg) {
    case Arg::Context:
        return "c";
    case Arg::Bus:
        return "bus";
    case Arg::M:
        return dec(f.m());
    case Arg::N:
        return dec(f.n());
    case Arg::Zero:
        return "0";
    case Arg::Imm:
        return hex(f.imm8());
    case Arg::Disp:
        return hex(f.disp4());
    case Arg::PcWord:
        return hex(pcRelativeWord(f.address, f.imm8()));
    case Arg::PcLong:
        return hex(pcRelativeLong(f.address, f.imm8()));
    case Arg::Next:
        return hex(f.address + 2);
    case Arg::AfterPair:
        return hex(afterPair(f.address));
    case Arg::Target:
        return "target";
    }
    return "";
}

std::string callText(const std::string& name, const std::vector<Arg>& args, const Fields& f) {
    std::string text = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        text += (i == 0 ? "" : ", ") + argument(args[i], f);
    }
    return text + ")";
}

using Build = std::function<Sh2Instruction(const Fields&)>;

constexpr Arg C = Arg::Context;
constexpr Arg B = Arg::Bus;
constexpr Arg M = Arg::M;
constexpr Arg N = Arg::N;

// A plain instruction: one template call.
Build op(std::string name, std::vector<Arg> args) {
    return [name = std::move(name), args = std::move(args)](const Fields& f) {
        Sh2Instruction i;
        i.effect = callText(name, args, f) + ";";
        return i;
    };
}

Build conditional(std::string condition) {
    return [condition = std::move(condition)](const Fields& f) {
        Sh2Instruction i;
        i.form = Form::Conditional;
        i.condition = condition;
        i.target = f.branch8();
        return i;
    };
}

// BRA and BSR: a 12-bit displacement.
Build delayedStatic(std::string effects, bool slotMayBranch) {
    return [effects = std::move(effects), slotMayBranch](const Fields& f) {
        Sh2Instruction i;
        i.form = Form::Delayed;
        i.transfer = Transfer::Static;
        i.target = f.branch12();
        if (!effects.empty()) {
            i.branchEffects = callText(effects, {C, Arg::AfterPair}, f) + ";";
        }
        i.slotMayBranch = slotMayBranch;
        return i;
    };
}

// BT/S and BF/S: T is read before the slot.
Build delayedConditional(std::string condition) {
    return [condition = std::move(condition)](const Fields& f) {
        Sh2Instruction i;
        i.form = Form::Delayed;
        i.transfer = Transfer::Conditional;
        i.condition = condition;
        i.target = f.branch8();
        return i;
    };
}

// A delayed branch to a register or memory value: `read` defines `target` before the slot.
Build delayedComputed(std::string read, std::vector<Arg> readArgs, std::string effects,
                      std::vector<Arg> effectArgs, bool slotMayBranch = false) {
    return [=](const Fields& f) {
        Sh2Instruction i;
        i.form = Form::Delayed;
        i.transfer = Transfer::Computed;
        i.branchRead = "const std::uint32_t target = " + callText(read, readArgs, f) + ";";
        if (!effects.empty()) {
            i.branchEffects = callText(effects, effectArgs, f) + ";";
        }
        i.slotMayBranch = slotMayBranch;
        return i;
    };
}

Build rte() {
    return [](const Fields&) {
        Sh2Instruction i;
        i.form = Form::Delayed;
        i.transfer = Transfer::Computed;
        i.branchRead = "const sh2::ExceptionFrame frame = sh2::rtePop(c, bus); "
                       "const std::uint32_t target = frame.pc;";
        i.branchEffects = "sh2::rteEffects(c, frame);";
        return i;
    };
}

Build trapa() {
    return [](const Fields& f) {
        Sh2Instruction i;
        i.form = Form::Jump;
        i.effect =
            "const std::uint32_t next = " + callText("sh2::trapa", {C, B, Arg::Imm, Arg::Next}, f) +
            ";";
        return i;
    };
}

Build site(const char* kind) {
    return [kind](const Fields&) {
        Sh2Instruction i;
        i.form = Form::Site;
        i.siteKind = kind;
        return i;
    };
}

struct Pattern {
    std::uint16_t mask;
    std::uint16_t match;
    const char* syntax;
    Build build;
};

// One row per encoding of the SH-2 instruction set; no two rows match the same word.
const std::vector<Pattern>& patterns() {
    const std::string load = "sh2::movLoad", store = "sh2::movStore";
    const std::string kSr = "<kOffsetSr>", kGbr = "<kOffsetGbr>", kVbr = "<kOffsetVbr>";
    const std::string kMach = "<kOffsetMach>", kMacl = "<kOffsetMacl>", kPr = "<kOffsetPr>";
    const std::string ldc = "sh2::loadControl", ldcInc = "sh2::loadControlPostIncrement";
    const std::string stc = "sh2::storeControl", stcDec = "sh2::storeControlPreDecrement";
    static const std::vector<Pattern> table = {
        // Data transfer
        {0xF000, 0xE000, "mov %s,%n", op("sh2::movImm", {C, N, Arg::Imm})},
        {0xF00F, 0x6003, "mov %m,%n", op("sh2::mov", {C, M, N})},
        {0xF000, 0x9000, "mov.w %w,%n", op("sh2::movLoadConstant<2>", {C, B, N, Arg::PcWord})},
        {0xF000, 0xD000, "mov.l %l,%n", op("sh2::movLoadConstant<4>", {C, B, N, Arg::PcLong})},
        {0xFF00, 0xC700, "mova %l,r0", op("sh2::mova", {C, Arg::PcLong})},
        {0xF00F, 0x6000, "mov.b @%m,%n", op(load + "<1>", {C, B, M, N})},
        {0xF00F, 0x6001, "mov.w @%m,%n", op(load + "<2>", {C, B, M, N})},
        {0xF00F, 0x6002, "mov.l @%m,%n", op(load + "<4>", {C, B, M, N})},
        {0xF00F, 0x2000, "mov.b %m,@%n", op(store + "<1>", {C, B, M, N})},
        {0xF00F, 0x2001, "mov.w %m,@%n", op(store + "<2>", {C, B, M, N})},
        {0xF00F, 0x2002, "mov.l %m,@%n", op(store + "<4>", {C, B, M, N})},
        {0xF00F, 0x6004, "mov.b @%m+,%n", op(load + "PostIncrement<1>", {C, B, M, N})},
        {0xF00F, 0x6005, "mov.w @%m+,%n", op(load + "PostIncrement<2>", {C, B, M, N})},
        {0xF00F, 0x6006, "mov.l @%m+,%n", op(load + "PostIncrement<4>", {C, B, M, N})},
        {0xF00F, 0x2004, "mov.b %m,@-%n", op(store + "PreDecrement<1>", {C, B, M, N})},
        {0xF00F, 0x2005, "mov.w %m,@-%n", op(store + "PreDecrement<2>", {C, B, M, N})},
        {0xF00F, 0x2006, "mov.l %m,@-%n", op(store + "PreDecrement<4>", {C, B, M, N})},
        {0xF00F, 0x000C, "mov.b @(r0,%m),%n", op(load + "Indexed<1>", {C, B, M, N})},
        {0xF00F, 0x000D, "mov.w @(r0,%m),%n", op(load + "Indexed<2>", {C, B, M, N})},
        {0xF00F, 0x000E, "mov.l @(r0,%m),%n", op(load + "Indexed<4>", {C, B, M, N})},
        {0xF00F, 0x0004, "mov.b %m,@(r0,%n)", op(store + "Indexed<1>", {C, B, M, N})},
        {0xF00F, 0x0005, "mov.w %m,@(r0,%n)", op(store + "Indexed<2>", {C, B, M, N})},
        {0xF00F, 0x0006, "mov.l %m,@(r0,%n)", op(store + "Indexed<4>", {C, B, M, N})},
        {0xF000, 0x5000, "mov.l @(%4,%m),%n", op(load + "Displaced<4>", {C, B, M, N, Arg::Disp})},
        {0xF000, 0x1000, "mov.l %m,@(%4,%n)", op(store + "Displaced<4>", {C, B, M, N, Arg::Disp})},
        // The register field of the byte and word forms sits where Rm usually does.
        {0xFF00, 0x8400, "mov.b @(%1,%m),r0",
         op(load + "Displaced<1>", {C, B, M, Arg::Zero, Arg::Disp})},
        {0xFF00, 0x8500, "mov.w @(%2,%m),r0",
         op(load + "Displaced<2>", {C, B, M, Arg::Zero, Arg::Disp})},
        {0xFF00, 0x8000, "mov.b r0,@(%1,%m)",
         op(store + "Displaced<1>", {C, B, Arg::Zero, M, Arg::Disp})},
        {0xFF00, 0x8100, "mov.w r0,@(%2,%m)",
         op(store + "Displaced<2>", {C, B, Arg::Zero, M, Arg::Disp})},
        {0xFF00, 0xC400, "mov.b @(%B,gbr),r0", op(load + "Gbr<1>", {C, B, Arg::Imm})},
        {0xFF00, 0xC500, "mov.w @(%W,gbr),r0", op(load + "Gbr<2>", {C, B, Arg::Imm})},
        {0xFF00, 0xC600, "mov.l @(%L,gbr),r0", op(load + "Gbr<4>", {C, B, Arg::Imm})},
        {0xFF00, 0xC000, "mov.b r0,@(%B,gbr)", op(store + "Gbr<1>", {C, B, Arg::Imm})},
        {0xFF00, 0xC100, "mov.w r0,@(%W,gbr)", op(store + "Gbr<2>", {C, B, Arg::Imm})},
        {0xFF00, 0xC200, "mov.l r0,@(%L,gbr)", op(store + "Gbr<4>", {C, B, Arg::Imm})},
        {0xF0FF, 0x0029, "movt %n", op("sh2::movt", {C, N})},
        {0xF00F, 0x6008, "swap.b %m,%n", op("sh2::swapB", {C, M, N})},
        {0xF00F, 0x6009, "swap.w %m,%n", op("sh2::swapW", {C, M, N})},
        {0xF00F, 0x200D, "xtrct %m,%n", op("sh2::xtrct", {C, M, N})},
        {0xF00F, 0x600E, "exts.b %m,%n", op("sh2::extsB", {C, M, N})},
        {0xF00F, 0x600F, "exts.w %m,%n", op("sh2::extsW", {C, M, N})},
        {0xF00F, 0x600C, "extu.b %m,%n", op("sh2::extuB", {C, M, N})},
        {0xF00F, 0x600D, "extu.w %m,%n", op("sh2::extuW", {C, M, N})},
        // Arithmetic and comparison
        {0xF00F, 0x300C, "add %m,%n", op("sh2::add", {C, M, N})},
        {0xF000, 0x7000, "add %s,%n", op("sh2::addImm", {C, N, Arg::Imm})},
        {0xF00F, 0x300E, "addc %m,%n", op("sh2::addc", {C, M, N})},
        {0xF00F, 0x300F, "addv %m,%n", op("sh2::addv", {C, M, N})},
        {0xF00F, 0x3008, "sub %m,%n", op("sh2::sub", {C, M, N})},
        {0xF00F, 0x300A, "subc %m,%n", op("sh2::subc", {C, M, N})},
        {0xF00F, 0x300B, "subv %m,%n", op("sh2::subv", {C, M, N})},
        {0xF00F, 0x600B, "neg %m,%n", op("sh2::neg", {C, M, N})},
        {0xF00F, 0x600A, "negc %m,%n", op("sh2::negc", {C, M, N})},
        {0xF00F, 0x3000, "cmp/eq %m,%n", op("sh2::cmpEq", {C, M, N})},
        {0xFF00, 0x8800, "cmp/eq %s,r0", op("sh2::cmpEqImm", {C, Arg::Imm})},
        {0xF00F, 0x3002, "cmp/hs %m,%n", op("sh2::cmpHs", {C, M, N})},
        {0xF00F, 0x3003, "cmp/ge %m,%n", op("sh2::cmpGe", {C, M, N})},
        {0xF00F, 0x3006, "cmp/hi %m,%n", op("sh2::cmpHi", {C, M, N})},
        {0xF00F, 0x3007, "cmp/gt %m,%n", op("sh2::cmpGt", {C, M, N})},
        {0xF0FF, 0x4011, "cmp/pz %n", op("sh2::cmpPz", {C, N})},
        {0xF0FF, 0x4015, "cmp/pl %n", op("sh2::cmpPl", {C, N})},
        {0xF00F, 0x200C, "cmp/str %m,%n", op("sh2::cmpStr", {C, M, N})},
        {0xF0FF, 0x4010, "dt %n", op("sh2::dt", {C, N})},
        // Division steps
        {0xFFFF, 0x0019, "div0u", op("sh2::div0u", {C})},
        {0xF00F, 0x2007, "div0s %m,%n", op("sh2::div0s", {C, M, N})},
        {0xF00F, 0x3004, "div1 %m,%n", op("sh2::div1", {C, M, N})},
        // Multiplication and multiply-accumulate
        {0xF00F, 0x0007, "mul.l %m,%n", op("sh2::mulL", {C, M, N})},
        {0xF00F, 0x200F, "muls.w %m,%n", op("sh2::mulsW", {C, M, N})},
        {0xF00F, 0x200E, "mulu.w %m,%n", op("sh2::muluW", {C, M, N})},
        {0xF00F, 0x300D, "dmuls.l %m,%n", op("sh2::dmulsL", {C, M, N})},
        {0xF00F, 0x3005, "dmulu.l %m,%n", op("sh2::dmuluL", {C, M, N})},
        {0xF00F, 0x000F, "mac.l @%m+,@%n+", op("sh2::macL", {C, B, M, N})},
        {0xF00F, 0x400F, "mac.w @%m+,@%n+", op("sh2::macW", {C, B, M, N})},
        // Logic
        {0xF00F, 0x2009, "and %m,%n", op("sh2::andReg", {C, M, N})},
        {0xF00F, 0x200B, "or %m,%n", op("sh2::orReg", {C, M, N})},
        {0xF00F, 0x200A, "xor %m,%n", op("sh2::xorReg", {C, M, N})},
        {0xF00F, 0x2008, "tst %m,%n", op("sh2::tstReg", {C, M, N})},
        {0xF00F, 0x6007, "not %m,%n", op("sh2::notReg", {C, M, N})},
        {0xFF00, 0xC900, "and %u,r0", op("sh2::andImm", {C, Arg::Imm})},
        {0xFF00, 0xCB00, "or %u,r0", op("sh2::orImm", {C, Arg::Imm})},
        {0xFF00, 0xCA00, "xor %u,r0", op("sh2::xorImm", {C, Arg::Imm})},
        {0xFF00, 0xC800, "tst %u,r0", op("sh2::tstImm", {C, Arg::Imm})},
        {0xFF00, 0xCD00, "and.b %u,@(r0,gbr)", op("sh2::andByte", {C, B, Arg::Imm})},
        {0xFF00, 0xCF00, "or.b %u,@(r0,gbr)", op("sh2::orByte", {C, B, Arg::Imm})},
        {0xFF00, 0xCE00, "xor.b %u,@(r0,gbr)", op("sh2::xorByte", {C, B, Arg::Imm})},
        {0xFF00, 0xCC00, "tst.b %u,@(r0,gbr)", op("sh2::tstByte", {C, B, Arg::Imm})},
        {0xF0FF, 0x401B, "tas.b @%n", op("sh2::tasByte", {C, B, N})},
        // Shifts and rotates
        {0xF0FF, 0x4000, "shll %n", op("sh2::shll", {C, N})},
        {0xF0FF, 0x4020, "shal %n", op("sh2::shll", {C, N})},
        {0xF0FF, 0x4001, "shlr %n", op("sh2::shlr", {C, N})},
        {0xF0FF, 0x4021, "shar %n", op("sh2::shar", {C, N})},
        {0xF0FF, 0x4004, "rotl %n", op("sh2::rotl", {C, N})},
        {0xF0FF, 0x4005, "rotr %n", op("sh2::rotr", {C, N})},
        {0xF0FF, 0x4024, "rotcl %n", op("sh2::rotcl", {C, N})},
        {0xF0FF, 0x4025, "rotcr %n", op("sh2::rotcr", {C, N})},
        {0xF0FF, 0x4008, "shll2 %n", op("sh2::shllBy<2>", {C, N})},
        {0xF0FF, 0x4018, "shll8 %n", op("sh2::shllBy<8>", {C, N})},
        {0xF0FF, 0x4028, "shll16 %n", op("sh2::shllBy<16>", {C, N})},
        {0xF0FF, 0x4009, "shlr2 %n", op("sh2::shlrBy<2>", {C, N})},
        {0xF0FF, 0x4019, "shlr8 %n", op("sh2::shlrBy<8>", {C, N})},
        {0xF0FF, 0x4029, "shlr16 %n", op("sh2::shlrBy<16>", {C, N})},
        // Branches
        {0xFF00, 0x8900, "bt %8", conditional("sh2::bt(c)")},
        {0xFF00, 0x8B00, "bf %8", conditional("sh2::bf(c)")},
        {0xFF00, 0x8D00, "bt.s %8", delayedConditional("sh2::bt(c)")},
        {0xFF00, 0x8F00, "bf.s %8", delayedConditional("sh2::bf(c)")},
        {0xF000, 0xA000, "bra %c", delayedStatic("", true)},
        {0xF000, 0xB000, "bsr %c", delayedStatic("sh2::bsrEffects", false)},
        {0xF0FF, 0x0023, "braf %n",
         delayedComputed("sh2::brafTarget", {C, N, Arg::AfterPair}, "", {})},
        {0xF0FF, 0x0003, "bsrf %n",
         delayedComputed("sh2::brafTarget", {C, N, Arg::AfterPair}, "sh2::bsrEffects",
                         {C, Arg::AfterPair}, true)},
        {0xF0FF, 0x402B, "jmp @%n",
         delayedComputed("sh2::jmpTarget", {C, N}, "sh2::jmpEffects", {C, Arg::Target})},
        {0xF0FF, 0x400B, "jsr @%n",
         delayedComputed("sh2::jmpTarget", {C, N}, "sh2::jsrEffects",
                         {C, Arg::Target, Arg::AfterPair})},
        {0xFFFF, 0x000B, "rts",
         delayedComputed("sh2::rtsTarget", {C}, "sh2::jmpEffects", {C, Arg::Target})},
        {0xFFFF, 0x002B, "rte", rte()},
        {0xFF00, 0xC300, "trapa %u", trapa()},
        // System control
        {0xFFFF, 0x0008, "clrt", op("sh2::clrt", {C})},
        {0xFFFF, 0x0018, "sett", op("sh2::sett", {C})},
        {0xFFFF, 0x0028, "clrmac", op("sh2::clrmac", {C})},
        {0xFFFF, 0x0009, "nop", op("sh2::nop", {C})},
        {0xFFFF, 0x001B, "sleep", site("CALLOTHER")},
        {0xF0FF, 0x400E, "ldc %n,sr", op("sh2::ldcSr", {C, N})},
        {0xF0FF, 0x401E, "ldc %n,gbr", op(ldc + kGbr, {C, N})},
        {0xF0FF, 0x402E, "ldc %n,vbr", op(ldc + kVbr, {C, N})},
        {0xF0FF, 0x4007, "ldc.l @%n+,sr", op("sh2::ldcSrPostIncrement", {C, B, N})},
        {0xF0FF, 0x4017, "ldc.l @%n+,gbr", op(ldcInc + kGbr, {C, B, N})},
        {0xF0FF, 0x4027, "ldc.l @%n+,vbr", op(ldcInc + kVbr, {C, B, N})},
        {0xF0FF, 0x0002, "stc sr,%n", op(stc + kSr, {C, N})},
        {0xF0FF, 0x0012, "stc gbr,%n", op(stc + kGbr, {C, N})},
        {0xF0FF, 0x0022, "stc vbr,%n", op(stc + kVbr, {C, N})},
        {0xF0FF, 0x4003, "stc.l sr,@-%n", op(stcDec + kSr, {C, B, N})},
        {0xF0FF, 0x4013, "stc.l gbr,@-%n", op(stcDec + kGbr, {C, B, N})},
        {0xF0FF, 0x4023, "stc.l vbr,@-%n", op(stcDec + kVbr, {C, B, N})},
        {0xF0FF, 0x400A, "lds %n,mach", op(ldc + kMach, {C, N})},
        {0xF0FF, 0x401A, "lds %n,macl", op(ldc + kMacl, {C, N})},
        {0xF0FF, 0x402A, "lds %n,pr", op(ldc + kPr, {C, N})},
        {0xF0FF, 0x4006, "lds.l @%n+,mach", op(ldcInc + kMach, {C, B, N})},
        {0xF0FF, 0x4016, "lds.l @%n+,macl", op(ldcInc + kMacl, {C, B, N})},
        {0xF0FF, 0x4026, "lds.l @%n+,pr", op(ldcInc + kPr, {C, B, N})},
        {0xF0FF, 0x000A, "sts mach,%n", op(stc + kMach, {C, N})},
        {0xF0FF, 0x001A, "sts macl,%n", op(stc + kMacl, {C, N})},
        {0xF0FF, 0x002A, "sts pr,%n", op(stc + kPr, {C, N})},
        {0xF0FF, 0x4002, "sts.l mach,@-%n", op(stcDec + kMach, {C, B, N})},
        {0xF0FF, 0x4012, "sts.l macl,@-%n", op(stcDec + kMacl, {C, B, N})},
        {0xF0FF, 0x4022, "sts.l pr,@-%n", op(stcDec + kPr, {C, B, N})},
    };
    return table;
}

} // namespace

std::optional<Sh2Instruction> decodeSh2(std::uint16_t word, std::uint32_t address) {
    const Fields fields{word, address};
    for (const Pattern& pattern : patterns()) {
        if ((word & pattern.mask) == pattern.match) {
            Sh2Instruction instruction = pattern.build(fields);
            instruction.text = render(pattern.syntax, fields);
            return instruction;
        }
    }
    return std::nullopt;
}

} // namespace velmora::aotgen
