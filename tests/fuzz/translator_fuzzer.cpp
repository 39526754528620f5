#include "tests/fuzz/harness.hpp"
#include "tools/aotgen/page_code.hpp"
#include "tools/aotgen/translate.hpp"

#include <array>
#include <cstdio>
#include <vector>

// The SH-2 and 68000 decoders and the page generator on arbitrary code bytes: the input picks
// the processor and where its bytes lie, every page they touch is translated (for the SH-2 the
// cache-through twin too) and rendered as C++ text.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {"page plan line "};

// Work RAM, the boot ROM, the top of the address space (targets that wrap) for the SH-2; the
// driver's pages, the top of the 24-bit and of the 32-bit space for the 68000.
constexpr std::array<std::uint32_t, 3> kSh2Bases = {0x06004000, 0x00000000, 0xFFFFF000};
constexpr std::array<std::uint32_t, 3> kM68kBases = {0x00001000, 0x00FFF000, 0xFFFFF000};
constexpr std::uint32_t kCacheThroughPages = 0x200000;
constexpr std::uint64_t kTop = 0xFFFFFFFF;

std::string run(const char* cpu, std::uint32_t first, std::uint32_t last) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %x-%x\n", cpu, first, last);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        using namespace velmora::aotgen;
        const std::uint8_t choice = input.take<std::uint8_t>();
        const bool sh2 = (choice & 1) != 0;
        const std::uint32_t base = (sh2 ? kSh2Bases : kM68kBases)[(choice >> 1) % 3];
        const std::uint32_t address = base + (input.take<std::uint8_t>() & 0xFEu);
        const std::span<const std::uint8_t> code = input.bytes(0x1000);
        GuestMemory memory;
        memory.place("input", address, {code.begin(), code.end()});
        const std::uint32_t first = address >> 8;
        const std::uint64_t end = std::uint64_t{address} + std::max<std::size_t>(code.size(), 1);
        const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - 1, kTop) >> 8);
        std::string plan = run(sh2 ? "sh2" : "m68k", first, last);
        if (sh2 && address < 0x20000000) {
            plan += run("sh2", first + kCacheThroughPages, last + kCacheThroughPages);
        }
        const GuestMemory none;
        const Translation translation = sh2 ? translatePlan(parsePagePlan(plan), memory, none)
                                            : translatePlan(parsePagePlan(plan), none, memory);
        for (const auto* pages : {&translation.sh2Pages, &translation.m68kPages}) {
            for (const PageCode& page : *pages) {
                renderPage(page);
            }
        }
    });
}
