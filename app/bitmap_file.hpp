#pragma once

#include "video/native_frame.hpp"

#include <string>

namespace velmora {

// Writes the picture as a top-down 32-bit BMP file (each pixel blue, green, red, 0). A file that
// cannot be created is silently not written.
void saveBitmap(const NativeFrame& frame, const std::string& path);

} // namespace velmora
