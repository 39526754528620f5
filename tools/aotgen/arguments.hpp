#pragma once

#include "tools/aotgen/profile_images.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::aotgen {

extern const char* const kUsage;

// More shards than this would only write empty files.
inline constexpr unsigned kMostShards = 4096;

struct Arguments {
    std::string plan;
    std::string out;
    unsigned shards = 1;
    std::vector<std::pair<std::string, std::uint32_t>> sh2;
    std::optional<ImageSet> images;
    std::vector<std::pair<std::string, std::uint32_t>> m68k;
};

// The command line after the program name; an invalid-argument error names the option and the
// value it refuses.
Arguments parseArguments(const std::vector<std::string>& words);

} // namespace velmora::aotgen
