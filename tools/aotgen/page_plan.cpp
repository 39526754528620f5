#include "tools/aotgen/page_plan.hpp"

#include "tools/aotgen/input_file.hpp"
#include "tools/aotgen/numbers.hpp"

#include <optional>
#include <sstream>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

constexpr std::uint32_t kLastPage = 0xFFFFFF; // 32-bit addresses

std::uint32_t parsePage(const std::string& text, int line) {
    const std::optional<std::uint64_t> value = parseHexNumber(text);
    if (!value || *value > kLastPage) {
        throw std::runtime_error("page plan line " + std::to_string(line) + ": bad page number '" +
                                 text + "'");
    }
    return static_cast<std::uint32_t>(*value);
}

void addRun(std::vector<PageRun>& runs, const std::string& run, int line) {
    const std::size_t dash = run.find('-');
    const std::uint32_t first = parsePage(run.substr(0, dash), line);
    const std::uint32_t last =
        dash == std::string::npos ? first : parsePage(run.substr(dash + 1), line);
    if (last < first) {
        throw std::runtime_error("page plan line " + std::to_string(line) + ": empty run");
    }
    runs.push_back({first, last, line});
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
            addRun(plan.sh2Runs, run, line);
        } else if (cpu == "m68k") {
            addRun(plan.m68kRuns, run, line);
        } else {
            throw std::runtime_error("page plan line " + std::to_string(line) +
                                     ": unknown processor '" + cpu + "'");
        }
    }
    return plan;
}

PagePlan readPagePlan(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readInputFile("page plan", path, kPagePlanLimit);
    return parsePagePlan(std::string(bytes.begin(), bytes.end()));
}

} // namespace velmora::aotgen
