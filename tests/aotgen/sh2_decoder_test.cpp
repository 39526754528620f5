#include "tools/aotgen/sh2_decoder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>

namespace velmora::aotgen {
namespace {

// What objdump -m sh2 makes of every word at its own address (the word times two): the
// disassembly with tabs as spaces and without the trailing "! ..." note, or "" for ".word".
std::map<std::uint32_t, std::string> readListing() {
    std::ifstream in(VELMORA_SH2_LISTING);
    EXPECT_TRUE(in) << "cannot read " << VELMORA_SH2_LISTING;
    const std::regex line(R"(^\s*([0-9a-f]+):\t([0-9a-f]{2}) ([0-9a-f]{2})\s*\t(.*)$)");
    std::map<std::uint32_t, std::string> listing;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch match;
        if (!std::regex_match(text, match, line)) {
            continue;
        }
        const auto address = static_cast<std::uint32_t>(std::stoul(match[1], nullptr, 16));
        const auto word = std::stoul(match[2].str() + match[3].str(), nullptr, 16);
        EXPECT_EQ(address, 2 * word) << text;
        std::string disassembly = match[4];
        disassembly = disassembly.substr(0, disassembly.find("\t!"));
        for (char& ch : disassembly) {
            ch = ch == '\t' ? ' ' : ch;
        }
        disassembly.erase(disassembly.find_last_not_of(' ') + 1);
        listing[word] = disassembly.rfind(".word", 0) == 0 ? "" : disassembly;
    }
    return listing;
}

// objdump's SH-2 instruction set and the translator's are the same, word for word: which words
// are instructions, and with which operands and targets.
TEST(Sh2Decoder, AgreesWithObjdumpOnEveryWord) {
    const auto listing = readListing();
    ASSERT_EQ(listing.size(), 65536u);
    unsigned decoded = 0;
    for (const auto& [word, expected] : listing) {
        const auto instruction = decodeSh2(static_cast<std::uint16_t>(word), 2 * word);
        const std::string ours = instruction ? instruction->text : "";
        decoded += instruction.has_value();
        EXPECT_EQ(ours, expected) << "word 0x" << std::hex << word;
    }
    EXPECT_EQ(decoded, 53752u);
}

} // namespace
} // namespace velmora::aotgen
