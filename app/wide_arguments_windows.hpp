#pragma once

#include <filesystem>
#include <vector>

namespace velmora {

// The process's own command line split into wide arguments, argument 0 the program. Raises
// runtime error "Cannot read native Unicode arguments" when it cannot be split or gives another
// count than the narrow arguments main received.
std::vector<std::filesystem::path> wideArguments(int narrowCount);

} // namespace velmora
