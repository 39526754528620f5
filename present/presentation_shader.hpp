#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The presenter's HLSL: entry "vs" (one triangle over the viewport, from the vertex index) and
// entry "ps" (filter 0 nearest, 1 bilinear, 2 Scale2x). Wine's compiler takes only a subset of
// HLSL, so the text keeps to it: no 'u' literal suffix, no ternary operator, no calls of its own
// functions, no any()/all(), a single return per entry and no integer division of vectors.
extern const std::string_view shader;

// The shader's constant buffer Settings (register b0), field for field.
struct ShaderSettings {
    std::uint32_t imageWidth = 0;
    std::uint32_t imageHeight = 0;
    std::uint32_t filter = 0;
    std::uint32_t pad = 0;
    std::uint32_t viewportX = 0;
    std::uint32_t viewportY = 0;
    std::uint32_t viewportWidth = 0;
    std::uint32_t viewportHeight = 0;
};
static_assert(sizeof(ShaderSettings) == 32);

} // namespace velmora
