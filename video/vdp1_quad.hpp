#pragma once

#include "video/vdp1_segment.hpp"

#include <array>

// Quadrilaterals (scaled and distorted sprites, polygons): convex ones are scan-converted row by
// row, the others drawn as a fan of lines between the edges A-D and B-C.
namespace velmora::vdp1 {

using Quad = std::array<Vertex, 4>; // A, B, C, D

// Convex with zero cross products allowed; false for concave, self-crossing and degenerate quads.
bool isConvex(const Quad& quad);

// Both return the points they walked, counting each row or line they tried as one more.
std::uint64_t scanConvertQuad(const Quad& quad, const SegmentContext& context);

std::uint64_t drawQuadFan(const Quad& quad, const SegmentContext& context);

} // namespace velmora::vdp1
