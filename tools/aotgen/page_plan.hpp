#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::aotgen {

// Which 256-byte pages to translate, per processor, in ascending order.
struct PagePlan {
    std::vector<std::uint32_t> sh2Pages;
    std::vector<std::uint32_t> m68kPages;
};

// Lines "sh2 FIRST[-LAST]" or "m68k FIRST[-LAST]", page numbers in hexadecimal; '#' starts a
// comment. Raises with the line number on anything else.
PagePlan readPagePlan(const std::string& path);
PagePlan parsePagePlan(const std::string& text);

} // namespace velmora::aotgen
