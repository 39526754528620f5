#pragma once

// Why a 68000 unit is not translated, and the kind word its message ends in. One table in
// m68k_sites.cpp decides every kind.
namespace velmora::aotgen {

enum class M68kSite {
    UndefinedWord,      // no MC68000 instruction: line A, line F, later processors' words
    BitField,           // a later processor's bit-field word
    Index68020,         // an index word in the later processors' format (full format or scale)
    BitNumber68020,     // a static bit operation whose bit-number word has its high byte set
    NegxByteAbsShort,   // NEGX.B with an absolute short address
    BaseRegisterInList, // MOVEM (An)+ or -(An) with An in the list
    ExceptionReturn,    // RTE: the session returns from the driver's interrupt natively
    Trap,               // TRAP, TRAPV, CHK, ILLEGAL: exceptions the pages do not take
    Decimal,            // ABCD, SBCD, NBCD
    ProcessorState,     // STOP and RESET: the pages model no halted processor, no reset line
};

const char* m68kSiteKind(M68kSite site);

} // namespace velmora::aotgen
