#include "tools/aotgen/m68k_pages.hpp"

#include "tools/aotgen/m68k_decoder.hpp"
#include "tools/aotgen/sh2_pages.hpp"

namespace velmora::aotgen {
namespace {

// A 2-byte instruction is guarded with its word, a 4-byte one with both words at once, longer
// ones word by word.
std::vector<GuardCall> guards(const GuestMemory& memory, std::uint32_t address,
                              std::uint32_t length) {
    const auto word = [&](std::uint32_t at) -> std::uint32_t { return *memory.wordAt(at); };
    if (length == 2) {
        return {{address, word(address), 2}};
    }
    if (length == 4) {
        return {{address, word(address) << 16 | word(address + 2), 4}};
    }
    std::vector<GuardCall> calls;
    for (std::uint32_t offset = 0; offset < length; offset += 2) {
        calls.push_back({address + offset, word(address + offset), 2});
    }
    return calls;
}

} // namespace

PageCode buildM68kPage(const GuestMemory& memory, std::uint32_t pageNumber) {
    PageCode page;
    page.functionName = pageFunctionName(pageNumber);
    page.contextType = "Context";
    page.busType = "aot::DataBus";
    page.pageNumber = pageNumber;

    const M68kWords words = [&memory](std::uint32_t at) { return memory.wordAt(at); };
    const std::uint32_t base = pageNumber * kPageBytes;
    for (std::uint32_t address = base; address < base + kPageBytes; address += 2) {
        const auto insn = decodeM68k(words, address);
        if (!insn) {
            continue;
        }
        Unit unit;
        unit.address = address;
        unit.mnemonic = insn->mnemonic;
        unit.guards = guards(memory, address, insn->length);
        if (insn->site) {
            unit.siteKind = m68kSiteKind(*insn->site);
        } else {
            unit.code = insn->code;
        }
        page.units.push_back(std::move(unit));
    }
    return page;
}

} // namespace velmora::aotgen
