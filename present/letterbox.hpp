#pragma once

#include <cstdint>

namespace velmora {

// Where the picture goes inside a client area or back buffer. A width or height of 0 means the
// picture is not drawn at all.
struct PresentRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const PresentRect&) const = default;
};

// The Direct3D viewport in a back buffer: the whole buffer when stretched, else the largest 4:3
// rectangle, centred with the odd pixel on the right and bottom.
PresentRect gpu_viewport(std::uint32_t bufferWidth, std::uint32_t bufferHeight, bool stretch);

// The GDI destination rectangle in a client area of at least 1 x 1: the whole client when
// stretched, else the same 4:3 rule, empty when its height would be 0.
PresentRect gdi_destination(std::int32_t clientWidth, std::int32_t clientHeight, bool stretch);

} // namespace velmora
