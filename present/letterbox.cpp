/*
 * Computes in whole pixels where the picture goes: the entire area, or the largest centred 4:3
 * fit. Both presenters' functions share the same fitting arithmetic.
 */
#include "present/letterbox.hpp"

#include <algorithm>

namespace velmora {
namespace {

// The width and height of the largest 4:3 rectangle inside the area; 64-bit so that four times
// any 32-bit height fits.
PresentRect four_by_three(std::uint32_t width, std::uint32_t height) {
    // In 1920 x 1080 the height allows 1440, giving 1440 x 1080 at x 240. In 1000 x 1000 it allows
    // 1333, cut to 1000, giving 1000 x 750 at y 125.
    const std::uint64_t fitWidth = std::min<std::uint64_t>(std::uint64_t{height} * 4 / 3, width);
    const std::uint64_t fitHeight = fitWidth * 3 / 4;
    return PresentRect{
        .x = static_cast<std::uint32_t>((width - fitWidth) / 2),
        .y = static_cast<std::uint32_t>((height - fitHeight) / 2),
        .width = static_cast<std::uint32_t>(fitWidth),
        .height = static_cast<std::uint32_t>(fitHeight),
    };
}

} // namespace

PresentRect gpu_viewport(std::uint32_t bufferWidth, std::uint32_t bufferHeight, bool stretch) {
    if (stretch) {
        return PresentRect{.width = bufferWidth, .height = bufferHeight};
    }
    return four_by_three(bufferWidth, bufferHeight);
}

PresentRect gdi_destination(std::int32_t clientWidth, std::int32_t clientHeight, bool stretch) {
    // Clamped before the cast, which would turn -1 into 4294967295.
    const auto width = static_cast<std::uint32_t>(std::max(clientWidth, 0));
    const auto height = static_cast<std::uint32_t>(std::max(clientHeight, 0));
    if (stretch) {
        return PresentRect{.width = width, .height = height};
    }
    const PresentRect fitted = four_by_three(width, height);
    // A 1 x 100 client fits 1 x 0 at y 50; that becomes the all-zero rectangle.
    return fitted.height == 0 ? PresentRect{} : fitted;
}

} // namespace velmora
