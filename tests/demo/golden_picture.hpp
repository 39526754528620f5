#pragma once

#include "video/native_frame.hpp"

#include <cstdint>
#include <span>
#include <vector>

// Stored pictures: 8-bit BMP files with run-length encoding (BI_RLE8), which any image viewer
// opens and which keep a picture of few colours small.
namespace velmora::test {

// Raises std::invalid_argument for a picture of more than 256 colours.
std::vector<std::uint8_t> encodeBmp(const NativeFrame& picture);

// Reads what encodeBmp writes; raises std::invalid_argument for anything else.
NativeFrame decodeBmp(std::span<const std::uint8_t> file);

} // namespace velmora::test
