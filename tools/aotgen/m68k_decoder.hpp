#pragma once

#include "tools/aotgen/m68k_operands.hpp"
#include "tools/aotgen/m68k_sites.hpp"
#include "tools/aotgen/page_code.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Maps the 68000 instruction at a known address to the template calls that translate it. The
// decoder knows encodings, lengths and operand fields only; what an instruction does lives in
// the templates under aot/m68k/.
namespace velmora::aotgen {

struct M68kInstruction {
    std::uint32_t length = 2; // bytes, 2 to 10
    bool defined = false;     // an MC68000 instruction (else a 2-byte undefined word)
    std::string mnemonic;
    std::optional<M68kSite> site; // untranslated
    std::vector<Piece> code;      // after the charge; always ends in a transfer or return
};

// The instruction at `address`, or none when a word it needs lies outside the image.
std::optional<M68kInstruction> decodeM68k(const M68kWords& words, std::uint32_t address);

} // namespace velmora::aotgen
