/*
 * Drives a whole run from parsed arguments to written files: it reads the page plan, fills one
 * memory per CPU, translates the planned pages that hold code and writes the result. Both memories
 * must be complete before translatePlan, because the pages to build are chosen from the bytes
 * present. Both CPUs share the same page selection and differ in the builder called for each page.
 */
#include "tools/aotgen/translate.hpp"

#include "tools/aotgen/m68k_pages.hpp"
#include "tools/aotgen/sh2_pages.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

// Both ranges include their last page: 4-7 and 7-9 overlap in page 7, 4-6 and 7-9 do not.
bool overlaps(std::uint32_t first, std::uint32_t last, const PageRange& range) {
    return first <= range.last && range.first <= last;
}

// The planned pages that hold code: the runs, merged, cut down to the pages the memory has
// bytes in.
std::vector<std::uint32_t> pagesWithCode(std::vector<PageRun> runs, const GuestMemory& memory,
                                         const char* cpu) {
    const std::vector<PageRange> code = memory.pageRanges();
    // Runs are checked before they are merged, so the message can name the plan line at fault. A
    // run that lies partly outside the code passes and is cut down below.
    for (const PageRun& run : runs) {
        if (std::none_of(code.begin(), code.end(), [&run](const PageRange& range) {
                return overlaps(run.first, run.last, range);
            })) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "page plan line %d: %s pages %x-%x hold no byte of the guest code",
                          run.line, cpu, run.first, run.last);
            throw std::runtime_error(text);
        }
    }
    // With the runs ordered by first page, the single mark `next` is enough to keep a page from
    // being taken twice by overlapping runs.
    std::sort(runs.begin(), runs.end(),
              [](const PageRun& a, const PageRun& b) { return a.first < b.first; });
    std::vector<std::uint32_t> pages;
    // 64 bits wide, so that a run ending at page 0xffffffff can move it on without wrapping to 0.
    std::uint64_t next = 0; // the first page not yet taken
    for (const PageRun& run : runs) {
        for (const PageRange& range : code) {
            // Runs 10-20 and 15-30 over code 12-25 give 12-20, then 21-25. Where nothing is left,
            // `first` exceeds `last` and the loop does not run.
            const std::uint64_t first =
                std::max({std::uint64_t{run.first}, std::uint64_t{range.first}, next});
            const std::uint64_t last = std::min(run.last, range.last);
            for (std::uint64_t page = first; page <= last; ++page) {
                pages.push_back(static_cast<std::uint32_t>(page));
            }
        }
        // The maximum matters for a nested run: after 10-30, a run 15-20 must leave the mark at
        // 31.
        next = std::max<std::uint64_t>(next, std::uint64_t{run.last} + 1);
    }
    return pages;
}

void addInput(Translation& translation, const std::string& path, std::uint32_t address,
              const char* cpu) {
    // The longest text, with eight hex digits and the name 68000, takes 23 characters including
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, " at 0x%x (%s)", address, cpu);
    translation.inputs.push_back(path + text);
}

} // namespace

Translation translatePlan(const PagePlan& plan, const GuestMemory& sh2Memory,
                          const GuestMemory& m68kMemory) {
    Translation translation;
    for (const std::uint32_t page : pagesWithCode(plan.sh2Runs, sh2Memory, "sh2")) {
        translation.sh2Pages.push_back(buildSh2Page(sh2Memory, page));
    }
    for (const std::uint32_t page : pagesWithCode(plan.m68kRuns, m68kMemory, "m68k")) {
        translation.m68kPages.push_back(buildM68kPage(m68kMemory, page));
    }
    return translation;
}

void translate(const Arguments& arguments) {
    const PagePlan plan = readPagePlan(arguments.plan);
    GuestMemory sh2Memory;
    for (const auto& [path, address] : arguments.sh2) {
        sh2Memory.load(path, address);
    }
    GuestMemory m68kMemory;
    std::optional<ProfileConstants> constants;
    if (arguments.images) {
        constants = readImageSet(*arguments.images, sh2Memory, m68kMemory);
    }
    for (const auto& [path, address] : arguments.m68k) {
        m68kMemory.load(path, address);
    }
    Translation translation = translatePlan(plan, sh2Memory, m68kMemory);
    // Inputs are listed in the order they were loaded: SH-2 files, image set, 68000 files.
    for (const auto& [path, address] : arguments.sh2) {
        addInput(translation, path, address, "SH-2");
    }
    if (arguments.images) {
        translation.inputs.push_back("image set of " + arguments.images->eprom);
    }
    for (const auto& [path, address] : arguments.m68k) {
        addInput(translation, path, address, "68000");
    }
    writeTranslation(translation, arguments.out, arguments.shards);
    // `constants` is set only when an image set was given, which makes dereferencing
    // arguments.images valid here.
    if (constants) {
        writeIfChanged(arguments.out + "/profile_constants.cpp",
                       renderProfileConstants(*constants, *arguments.images));
        std::printf("aotgen: sound driver at %s\n", constants->soundDriverLocation.c_str());
    }
}

} // namespace velmora::aotgen
