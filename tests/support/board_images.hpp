#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// The synthetic board image set (guest/board), opened by relative name: tests that use it run
// with the images' folder as their working directory, natively and under Wine alike.
namespace velmora::test {

inline constexpr const char* kEprom = "eprom.bin";
inline constexpr const char* kBios = "bios.bin";
inline constexpr const char* kCartridge = "cartridge.bin";
inline constexpr const char* kResident = "resident.bin";
inline constexpr const char* kLegacyResident = "resident-legacy.bin";

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("test: cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

// A text file read in text mode, so that Windows line ends read as "\n".
inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("test: cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("test: cannot write " + path);
    }
}

} // namespace velmora::test
