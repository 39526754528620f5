#include "tools/aotgen/page_plan.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

std::uint32_t parseHex(const std::string& text, int line) {
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || value > 0xFFFFFF) {
        throw std::runtime_error("page plan line " + std::to_string(line) + ": bad page number '" +
                                 text + "'");
    }
    return static_cast<std::uint32_t>(value);
}

void addRun(std::vector<std::uint32_t>& pages, const std::string& run, int line) {
    const std::size_t dash = run.find('-');
    const std::uint32_t first = parseHex(run.substr(0, dash), line);
    const std::uint32_t last =
        dash == std::string::npos ? first : parseHex(run.substr(dash + 1), line);
    if (last < first) {
        throw std::runtime_error("page plan line " + std::to_string(line) + ": empty run");
    }
    for (std::uint32_t page = first; page <= last; ++page) {
        pages.push_back(page);
    }
}

void normalise(std::vector<std::uint32_t>& pages) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
}

} // namespace

PagePlan parsePagePlan(const std::string& text) {
    PagePlan plan;
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    while (std::getline(in, lineText)) {
        ++line;
        lineText = lineText.substr(0, lineText.find('#'));
        std::istringstream words(lineText);
        std::string cpu;
        if (!(words >> cpu)) {
            continue;
        }
        std::string run;
        std::string extra;
        if (!(words >> run) || (words >> extra)) {
            throw std::runtime_error("page plan line " + std::to_string(line) +
                                     ": expected a processor and one run");
        }
        if (cpu == "sh2") {
            addRun(plan.sh2Pages, run, line);
        } else if (cpu == "m68k") {
            addRun(plan.m68kPages, run, line);
        } else {
            throw std::runtime_error("page plan line " + std::to_string(line) +
                                     ": unknown processor '" + cpu + "'");
        }
    }
    normalise(plan.sh2Pages);
    normalise(plan.m68kPages);
    return plan;
}

PagePlan readPagePlan(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read page plan " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parsePagePlan(text.str());
}

} // namespace velmora::aotgen
