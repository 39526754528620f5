#pragma once

#include <vector>

namespace velmora {

// The 95th percentile of the intervals between presents or paints, in ms: the element at
// min(n - 1, trunc(0.95 n)) of the sorted intervals; 0 without intervals.
double paintIntervalP95(std::vector<double> intervals);

} // namespace velmora
