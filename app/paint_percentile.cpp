/*
 * Sorts its own copy of the intervals and picks one element, without interpolation.
 */
#include "app/paint_percentile.hpp"

#include <algorithm>
#include <cstddef>

namespace velmora {

double paintIntervalP95(std::vector<double> intervals) {
    if (intervals.empty()) {
        return 0;
    }
    std::sort(intervals.begin(), intervals.end());
    const std::size_t n = intervals.size();
    // Ten intervals give 9.5, truncated to 9: the largest.
    const auto index = static_cast<std::size_t>(static_cast<double>(n) * 0.95);
    return intervals[std::min(n - 1, index)];
}

} // namespace velmora
