#pragma once

#include "present/letterbox.hpp"
#include "video/native_frame.hpp"

#include <cstdint>
#include <string>

namespace velmora::test {

// A picture of blocks and single pixels in three colours, so that Scale2x finds both agreeing
// and disagreeing neighbours everywhere.
NativeFrame patterned_frame(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

// `picture` drawn into a black target of the given size at `area`, each target pixel taking the
// picture pixel under its centre: floor(((2o + 1) x picture size) / (2 x area size)) per axis.
NativeFrame centre_sampled(const NativeFrame& picture, std::uint32_t targetWidth,
                           std::uint32_t targetHeight, const PresentRect& area);

// The same target with a bilinear sample at each pixel centre, texels clamped at the edges.
NativeFrame bilinear_sampled(const NativeFrame& picture, std::uint32_t targetWidth,
                             std::uint32_t targetHeight, const PresentRect& area);

// "" when both frames have the same size and no channel differs by more than `tolerance`, else
// the number of differing pixels and the first of them.
std::string picture_difference(const NativeFrame& actual, const NativeFrame& expected,
                               int tolerance = 0);

} // namespace velmora::test
