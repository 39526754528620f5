#pragma once

#include "video/native_frame.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The picture as a top-down 32-bit BMP file (each pixel blue, green, red, 0).
std::vector<std::uint8_t> bitmapBytes(const NativeFrame& frame);

// Writes the picture's BMP file; one that is not written whole is reported on standard error and
// not left behind (app/output_file.hpp).
void saveBitmap(const NativeFrame& frame, const std::string& path);

} // namespace velmora
