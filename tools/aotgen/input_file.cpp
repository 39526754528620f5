#include "tools/aotgen/input_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

constexpr std::size_t kChunkBytes = 1 << 16;

} // namespace

std::vector<std::uint8_t> readInputFile(const std::string& what, const std::string& path,
                                        std::size_t limit) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw std::runtime_error(what + " " + path + " is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + what + " " + path);
    }
    std::vector<std::uint8_t> bytes;
    // One byte past the limit tells a file that is too long from one that fits exactly. The
    // room is taken once (and only touched as it fills), so a 48 MiB image is never moved.
    bytes.reserve(limit + 1);
    while (in && bytes.size() <= limit) {
        const std::size_t had = bytes.size();
        bytes.resize(had + std::min(kChunkBytes, limit + 1 - had));
        in.read(reinterpret_cast<char*>(bytes.data() + had),
                static_cast<std::streamsize>(bytes.size() - had));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read " + what + " " + path);
    }
    if (bytes.size() > limit) {
        throw std::runtime_error(what + " " + path + " is larger than " + std::to_string(limit) +
                                 " bytes");
    }
    return bytes;
}

} // namespace velmora::aotgen
