#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// A picture: row-major 0x00RRGGBB pixels, top row first. Width 0 means no picture.
struct NativeFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

} // namespace velmora
