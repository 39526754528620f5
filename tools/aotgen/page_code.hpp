#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Processor-neutral form of a translated page: its units in address order and the rendering of
// the page function around them (entry switch, unit prologue, in-page jumps).
namespace velmora::aotgen {

// A piece of a unit's code after its charge: text, then optionally a transfer to a known
// address, rendered as an in-page jump when that address is an entry of the page.
struct Piece {
    std::string text;
    std::optional<std::uint32_t> goTo;
};

struct GuardCall {
    std::uint32_t address;
    std::uint32_t opcode;
    std::uint32_t width;
};

struct Unit {
    std::uint32_t address = 0;
    std::vector<GuardCall> guards;
    std::vector<Piece> code;
    std::string mnemonic;
    const char* siteKind = nullptr; // untranslated site
};

struct PageCode {
    std::string functionName; // "page_6000c"
    std::string contextType;  // "Context"
    std::string busType;      // "DataBus" or "aot::DataBus"
    std::uint32_t pageNumber = 0;
    std::vector<Unit> units;
};

// The whole page function.
std::string renderPage(const PageCode& page);

// "Untranslated source operation at 0x<address>: <kind>"
std::string siteMessage(std::uint32_t address, const char* kind);

// "page_" and the page number in lower-case hexadecimal.
std::string pageFunctionName(std::uint32_t pageNumber);

} // namespace velmora::aotgen
