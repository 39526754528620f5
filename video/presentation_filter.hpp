#pragma once

namespace velmora {

// How a picture is enlarged for the window. The composer acts only on scale2x; nearest and
// smooth are the presenters' business.
enum class PresentationFilter : int {
    nearest = 0,
    smooth = 1,
    scale2x = 2,
};

} // namespace velmora
