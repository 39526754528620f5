/*
 * Sweeps one SH-2 page and turns the words that decode into units of C++ text, each with a guard
 * on the opcode it was made from. An ordinary instruction makes a unit by itself; a delayed branch
 * is decoded together with the word after it and the two are emitted interleaved. A code line
 * pairs text with an optional guest address to go on to, and the order in which lines are pushed
 * is the order of execution the unit relies on.
 */
#include "tools/aotgen/sh2_pages.hpp"

#include "tools/aotgen/sh2_decoder.hpp"

namespace velmora::aotgen {
namespace {

using Form = Sh2Instruction::Form;
using Transfer = Sh2Instruction::Transfer;

constexpr const char* kUnimplemented = "UNIMPLEMENTED";

void addSingle(Unit& unit, const Sh2Instruction& insn, std::uint32_t address) {
    // SH-2 instructions are two bytes long, so one at 0x1000 falls through to 0x1002.
    const std::uint32_t next = address + 2;
    switch (insn.form) {
    case Form::Plain:
        unit.code.push_back({insn.effect, next});
        break;
    case Form::Conditional:
        // The conditional exit has to come first, since the bare exit after it takes whatever the
        // condition lets through.
        unit.code.push_back({"if (" + insn.condition + ")", insn.target});
        unit.code.push_back({"", next});
        break;
    case Form::Jump:
        // These lines carry no successor address because the target exists only at run time: the
        // effect defines `next`, which must be stored in c.pc before the return.
        unit.code.push_back({insn.effect, std::nullopt});
        unit.code.push_back({"c.pc = next;", std::nullopt});
        unit.code.push_back({"return;", std::nullopt});
        break;
    case Form::Site:
        unit.siteKind = insn.siteKind;
        break;
    case Form::Delayed:
        break; // handled by addPair
    }
}

// A slot runs by its own template; a conditional branch there (allowed under BRA and BSRF) goes to
// its own target and skips the delayed branch's effects.
void addSlot(Unit& unit, const Sh2Instruction& slot) {
    if (slot.form == Form::Conditional) {
        // No else line is needed: when the condition fails, control reaches the lines addPair
        // appends after the slot.
        unit.code.push_back({"if (" + slot.condition + ")", slot.target});
    } else {
        unit.code.push_back({slot.effect, std::nullopt});
    }
}

// The pair order: the branch reads what decides its target, the slot runs, the branch's own
// register effects follow, then the transfer.
void addPair(Unit& unit, const Sh2Instruction& branch, const Sh2Instruction& slot,
             std::uint32_t address) {
    // The slot may overwrite the register the target comes from, so `target` is computed before
    // it.
    if (!branch.branchRead.empty()) {
        unit.code.push_back({branch.branchRead, std::nullopt});
    }
    if (branch.transfer == Transfer::Conditional) {
        // The condition is latched in a local because the slot may change the flag it reads; the
        // exit below tests `taken`.
        unit.code.push_back({"const bool taken = " + branch.condition + ";", std::nullopt});
    }
    addSlot(unit, slot);
    if (!branch.branchEffects.empty()) {
        unit.code.push_back({branch.branchEffects, std::nullopt});
    }
    switch (branch.transfer) {
    case Transfer::Static:
        unit.code.push_back({"", branch.target});
        break;
    case Transfer::Conditional:
        unit.code.push_back({"if (taken)", branch.target});
        // Not taken, the branch resumes behind its slot: from 0x1000 at 0x1004.
        unit.code.push_back({"", address + 4});
        break;
    case Transfer::Computed:
        unit.code.push_back({"c.pc = target;", std::nullopt});
        unit.code.push_back({"return;", std::nullopt});
        break;
    }
}

// Delayed branches, traps, SLEEP and untranslatable words cannot stand in a slot, nor can a
// conditional branch other than under BRA and BSRF.
bool translatableSlot(const Sh2Instruction& branch, const std::optional<Sh2Instruction>& slot) {
    // `slot` is empty when its word does not decode, so it is tested before its form is read.
    return slot &&
           (slot->form == Form::Plain || (slot->form == Form::Conditional && branch.slotMayBranch));
}

} // namespace

PageCode buildSh2Page(const GuestMemory& memory, std::uint32_t pageNumber) {
    PageCode page;
    page.functionName = pageFunctionName(pageNumber);
    page.contextType = "Context";
    page.busType = "DataBus";
    page.pageNumber = pageNumber;

    const std::uint32_t base = pageNumber * kPageBytes;
    for (std::uint32_t address = base; address < base + kPageBytes; address += 2) {
        const auto word = memory.wordAt(address);
        if (!word) {
            continue;
        }
        const auto insn = decodeSh2(*word, address);
        if (!insn) {
            continue;
        }
        Unit unit;
        unit.address = address;
        unit.mnemonic = insn->text;
        if (insn->form != Form::Delayed) {
            unit.guards.push_back({address, *word, 2});
            addSingle(unit, *insn, address);
            page.units.push_back(std::move(unit));
            continue;
        }
        // The slot of a branch in the last word of a page lies in the next page: offset 254 reads
        // offset 256.
        const auto slotWord = memory.wordAt(address + 2);
        if (!slotWord) {
            continue;
        }
        // The branch takes the upper half: 0xA002 followed by 0x0009 gives 0xA0020009.
        const std::uint32_t opcode = std::uint32_t{*word} << 16 | *slotWord;
        unit.guards.push_back({address, opcode, 4});
        const auto slot = decodeSh2(*slotWord, address + 2);
        if (!translatableSlot(*insn, slot)) {
            // The guard is already pushed, so a refused pair still covers both words.
            unit.siteKind = kUnimplemented;
            unit.mnemonic += " with an untranslatable slot";
        } else {
            unit.mnemonic += " / " + slot->text;
            addPair(unit, *insn, *slot, address);
        }
        page.units.push_back(std::move(unit));
    }
    return page;
}

} // namespace velmora::aotgen
