#include "tools/aotgen/page_code.hpp"

#include "tools/aotgen/code_text.hpp"

#include <cstdio>

namespace velmora::aotgen {
namespace {

std::string label(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "u_%x", address);
    return text;
}

std::string renderTransfer(std::uint32_t target, const std::set<std::uint32_t>& entries) {
    if (entries.count(target) != 0) {
        return "goto " + label(target) + ";";
    }
    return "{ c.pc = " + hex(target) + "; return; }";
}

} // namespace

std::string pageFunctionName(std::uint32_t pageNumber) {
    char text[24];
    std::snprintf(text, sizeof text, "page_%x", pageNumber);
    return text;
}

std::string siteMessage(std::uint32_t address, const char* kind) {
    char text[32];
    std::snprintf(text, sizeof text, "%x", address);
    return std::string("Untranslated source operation at 0x") + text + ": " + kind;
}

std::string renderPage(const PageCode& page) {
    std::set<std::uint32_t> entries;
    for (const Unit& unit : page.units) {
        entries.insert(unit.address);
    }

    std::string out = "void " + page.functionName + "(" + page.contextType +
                      "& c, [[maybe_unused]] " + page.busType + "& bus) {\n    switch (c.pc) {\n";
    for (const Unit& unit : page.units) {
        out += "    case " + hex(unit.address) + ": goto " + label(unit.address) + ";\n";
    }
    out += "    default: raiseUntranslatedEntry(c.pc);\n    }\n";

    for (const Unit& unit : page.units) {
        const std::string a = hex(unit.address);
        out += label(unit.address) + ": // " + unit.mnemonic + "\n";
        out += "    c.pc = " + a + ";\n";
        // One branch for the three stop tests: all of them only return.
        out += "    if ((c.stopPc == " + a +
               ") | (c.budget == 0) | (c.stopFlag != 0)) [[unlikely]] return;\n";
        for (const GuardCall& guard : unit.guards) {
            out += "    bus.verifySource(" + hex(guard.address) + ", " + hex(guard.opcode) + ", " +
                   dec(guard.width) + ");\n";
        }
        out += "    --c.budget;\n    ++c.retired;\n";
        if (unit.siteKind != nullptr) {
            out += "    raiseUntranslatedSite(\"" + siteMessage(unit.address, unit.siteKind) +
                   "\");\n";
            continue;
        }
        out += "    {\n";
        for (const Piece& piece : unit.code) {
            out += "        " + piece.text;
            if (piece.goTo) {
                out += (piece.text.empty() ? "" : " ") + renderTransfer(*piece.goTo, entries);
            }
            out += "\n";
        }
        out += "    }\n";
    }
    out += "}\n";
    return out;
}

} // namespace velmora::aotgen
