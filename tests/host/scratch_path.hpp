#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace velmora::test {

// A path in the temporary folder that no other test run uses, natively and under Wine alike.
inline std::filesystem::path scratchPath(const std::string& stem) {
    return std::filesystem::temp_directory_path() /
           ("velmora-" + stem + "-" + std::to_string(std::random_device{}()));
}

} // namespace velmora::test
