/*
 * Holds the HLSL text that draws a frame with one triangle and works out each output pixel's
 * colour in the pixel shader. The vertex entry needs no vertex buffer, and the pixel entry maps a
 * viewport pixel back to an image texel using the sizes in Settings.
 */
#include "present/presentation_shader.hpp"

namespace velmora {

// The viewport sizes are divisors and must not be 0. Example for an image 320 wide in a viewport
// 640 wide, at o.x = 3: nearest gives 7 * 320 / 1280 = 1, texel 1. Scale2x gives p.x = 7 * 640 /
// 1280 = 3, so e.x = 1 and toward.x = +1, the right half of texel 1. TEXEL clamps its coordinates,
// so neighbours beyond an edge repeat the edge texel.
const std::string_view shader = R"hlsl(
cbuffer Settings : register(b0)
{
    uint imageWidth;
    uint imageHeight;
    uint filter;
    uint pad;
    uint viewportX;
    uint viewportY;
    uint viewportWidth;
    uint viewportHeight;
};

Texture2D<float4> image : register(t0);
SamplerState linearSampler : register(s0);

struct Interpolants
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

// Vertices 0, 1, 2 at texture coordinates (0, 0), (2, 0), (0, 2): one triangle whose inner half
// covers the viewport.
Interpolants vs(uint id : SV_VertexID)
{
    Interpolants output;
    output.uv = float2((id & 1) * 2, id & 2);
    output.position = float4(output.uv.x * 2 - 1, 1 - output.uv.y * 2, 0, 1);
    return output;
}

#define TEXEL(p) image.Load(int3(clamp((p), int2(0, 0), int2(imageWidth, imageHeight) - 1), 0))
#define DIFFERENT(a, b) (dot(abs((a) - (b)), float4(1, 1, 1, 1)) > 0)

float4 ps(Interpolants input) : SV_Target
{
    uint2 o = uint2(input.position.xy) - uint2(viewportX, viewportY);
    // 1 for Scale2x, whose virtual picture is twice the image in each direction.
    uint doubled = filter >> 1;
    uint2 virtualSize = uint2(imageWidth, imageHeight) << doubled;
    // Pixel-centre mapping onto the virtual picture, one axis at a time.
    uint2 p = uint2(((2 * o.x + 1) * virtualSize.x) / (2 * viewportWidth),
                    ((2 * o.y + 1) * virtualSize.y) / (2 * viewportHeight));
    int2 e = int2(p >> doubled);
    // -1 or +1 per axis: the left or right neighbour and the one above or below that this
    // quarter of the doubled pixel faces.
    int2 toward = int2(p & doubled) * 2 - 1;
    float4 b = TEXEL(e + int2(0, -1));
    float4 h = TEXEL(e + int2(0, 1));
    float4 d = TEXEL(e + int2(-1, 0));
    float4 f = TEXEL(e + int2(1, 0));
    float4 side = TEXEL(e + int2(toward.x, 0));
    float4 vertical = TEXEL(e + int2(0, toward.y));
    bool takeSide = doubled == 1 && DIFFERENT(b, h) && DIFFERENT(d, f) && !DIFFERENT(side, vertical);
    float4 colour = TEXEL(e + int2(toward.x, 0) * (int)takeSide);
    float4 smooth = image.Sample(linearSampler, input.uv);
    if (filter == 1)
        colour = smooth;
    return float4(colour.rgb, 1);
}
)hlsl";

} // namespace velmora
