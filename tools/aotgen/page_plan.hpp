#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::aotgen {

// A run of page numbers (guest address / 256) of one plan line, both ends included.
struct PageRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    int line = 0;
};

// Which 256-byte pages to translate, per processor, in the order of the plan's lines.
struct PagePlan {
    std::vector<PageRun> sh2Runs;
    std::vector<PageRun> m68kRuns;
};

// A plan is a short text; anything longer is refused unread.
inline constexpr std::size_t kPagePlanLimit = 1 << 20;

// Lines "sh2 FIRST[-LAST]" or "m68k FIRST[-LAST]", page numbers in hexadecimal; '#' starts a
// comment. Raises with the line number on anything else.
PagePlan readPagePlan(const std::string& path);
PagePlan parsePagePlan(const std::string& text);

} // namespace velmora::aotgen
