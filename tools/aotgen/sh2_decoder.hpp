#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Maps one SH-2 instruction word at a known address to the template calls that translate it.
// The decoder knows encodings and operand fields only; what an instruction does lives in the
// templates under aot/sh2/.
namespace velmora::aotgen {

struct Sh2Instruction {
    enum class Form {
        Plain,       // `effect`, then the next instruction
        Conditional, // `condition` true: `target`, else the next instruction
        Jump,        // `effect` defines `next`, a computed target; the page always returns
        Delayed,     // a delayed branch, translated together with its slot
        Site,        // untranslated: raises "...: `siteKind`"
    };
    enum class Transfer {
        Static,      // delayed branch to `target`
        Conditional, // delayed branch to `target` when `condition`, read before the slot
        Computed,    // delayed branch to the runtime value `target`
    };

    Form form = Form::Plain;
    std::string text; // the disassembly, "mov.l r2,@r3"
    std::string effect;
    std::string condition;
    std::uint32_t target = 0;

    // Delayed branches: `branchRead` runs before the slot (it defines `target` when the transfer
    // is computed), `branchEffects` after it.
    Transfer transfer = Transfer::Static;
    std::string branchRead;
    std::string branchEffects;
    // A BT or BF in this branch's slot is translated (BRA and BSRF); elsewhere it is not.
    bool slotMayBranch = false;

    const char* siteKind = nullptr;
};

// The translation of `word` at `address`, or none when the word is no SH-2 instruction.
std::optional<Sh2Instruction> decodeSh2(std::uint16_t word, std::uint32_t address);

} // namespace velmora::aotgen
