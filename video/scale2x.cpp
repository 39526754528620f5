/*
 * Doubles a frame in width and height by turning a pixel into a 2 x 2 block whose corners may take
 * a neighbour's colour along a diagonal edge. scale_frame checks the source, sizes the target and
 * walks the rows, handing a RowPass to the row function its caller chose. The vector and scalar
 * row functions must give identical pixels, so a change to the rule in one has to be made in the
 * other.
 */
#include "video/scale2x.hpp"

#include <cstddef>
#include <stdexcept>

#if !defined(__SSE2__)
#error "Scale2x needs SSE2 (every x86-64 target has it)"
#endif
#include <emmintrin.h>

namespace velmora {
namespace {

// Keeps a doubled side at 8192 or less, so that 2 * width and 2 * y stay far below the 32-bit
// limit.
constexpr std::uint32_t kMaxSide = 4096;
constexpr const char* kInvalidSource = "Invalid source for pixel scaling";

// One source row with its neighbours, and the two target rows it becomes. At the top and bottom
// edges `above` and `below` are the row itself.
struct RowPass {
    const std::uint32_t* above;
    const std::uint32_t* row;
    const std::uint32_t* below;
    std::uint32_t width;
    std::uint32_t* top;
    std::uint32_t* bottom;
};

// Handles pixels `first` to `last` - 1 but takes neighbours from the whole row, so a range may
// begin or end in mid-row.
void scale_pixels_scalar(const RowPass& pass, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t x = first; x < last; ++x) {
        const std::uint32_t p = pass.row[x];
        const std::uint32_t b = pass.above[x];
        const std::uint32_t h = pass.below[x];
        // At the row's ends the pixel itself stands in for the missing neighbour.
        const std::uint32_t d = x == 0 ? p : pass.row[x - 1];
        const std::uint32_t f = x + 1 == pass.width ? p : pass.row[x + 1];
        std::uint32_t* top = pass.top + 2 * std::size_t{x};
        std::uint32_t* bottom = pass.bottom + 2 * std::size_t{x};
        // Equal neighbours on opposite sides mean no diagonal edge. With p = 1, b = d = 2 and f =
        // h = 3 the block becomes 2 1 over 1 3.
        if (b == h || d == f) {
            top[0] = top[1] = bottom[0] = bottom[1] = p;
        } else {
            top[0] = d == b ? d : p;
            top[1] = b == f ? f : p;
            bottom[0] = d == h ? d : p;
            bottom[1] = h == f ? f : p;
        }
    }
}

void scale_row_scalar(const RowPass& pass) {
    scale_pixels_scalar(pass, 0, pass.width);
}

// SSE2 has no blend instruction. A mask lane must be all ones or all zeros, as the compares
// produce.
__m128i select(__m128i mask, __m128i chosen, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, chosen), _mm_andnot_si128(mask, otherwise));
}

__m128i load(const std::uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

void store(std::uint32_t* pixels, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

// Four source pixels at a time wherever all their left and right neighbours lie inside the row;
// the first pixel and the rest of the row take the scalar rule.
void scale_row_sse2(const RowPass& pass) {
    // Pixel 0 has no left neighbour in the row: a vector load at x - 1 would start before it.
    scale_pixels_scalar(pass, 0, 1);
    std::uint32_t x = 1;
    // The load at x + 1 reaches pixel x + 4, which must lie inside the row. At width 8 the vector
    // step covers pixels 1 to 4 and the scalar tail 5 to 7.
    for (; x + 4 < pass.width; x += 4) {
        const __m128i p = load(pass.row + x);
        const __m128i d = load(pass.row + x - 1);
        const __m128i f = load(pass.row + x + 1);
        const __m128i b = load(pass.above + x);
        const __m128i h = load(pass.below + x);
        const __m128i flat = _mm_or_si128(_mm_cmpeq_epi32(b, h), _mm_cmpeq_epi32(d, f));
        // Lanes marked flat are cleared from the mask and so keep p, like the scalar early case.
        const __m128i topLeft = select(_mm_andnot_si128(flat, _mm_cmpeq_epi32(d, b)), d, p);
        const __m128i topRight = select(_mm_andnot_si128(flat, _mm_cmpeq_epi32(b, f)), f, p);
        const __m128i bottomLeft = select(_mm_andnot_si128(flat, _mm_cmpeq_epi32(d, h)), d, p);
        const __m128i bottomRight = select(_mm_andnot_si128(flat, _mm_cmpeq_epi32(h, f)), f, p);
        std::uint32_t* top = pass.top + 2 * std::size_t{x};
        std::uint32_t* bottom = pass.bottom + 2 * std::size_t{x};
        // Interleaving left and right gives L0 R0 L1 R1 here, and L2 R2 L3 R3 from the high half.
        store(top, _mm_unpacklo_epi32(topLeft, topRight));
        store(top + 4, _mm_unpackhi_epi32(topLeft, topRight));
        store(bottom, _mm_unpacklo_epi32(bottomLeft, bottomRight));
        store(bottom + 4, _mm_unpackhi_epi32(bottomLeft, bottomRight));
    }
    scale_pixels_scalar(pass, x, pass.width);
}

void scale_frame(const NativeFrame& source, NativeFrame& target, void (*scaleRow)(const RowPass&)) {
    const std::uint32_t width = source.width;
    const std::uint32_t height = source.height;
    // The pixel count must match exactly, because the row pointers below are formed without
    // further checks.
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
        source.pixels.size() != std::size_t{width} * height) {
        throw std::runtime_error(kInvalidSource);
    }
    if (&source == &target) {
        // Doubling in place would overwrite the rows still to be read.
        const NativeFrame copy = source;
        // The copy has its own address, so this recursion goes one level deep.
        scale_frame(copy, target, scaleRow);
        return;
    }
    target.width = 2 * width;
    target.height = 2 * height;
    target.pixels.resize(std::size_t{target.width} * target.height);
    const std::uint32_t* pixels = source.pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + std::size_t{y} * width;
        std::uint32_t* top = target.pixels.data() + std::size_t{2 * y} * target.width;
        scaleRow(RowPass{
            .above = y == 0 ? row : row - width,
            .row = row,
            .below = y + 1 == height ? row : row + width,
            .width = width,
            .top = top,
            .bottom = top + target.width,
        });
    }
}

} // namespace

void scale2x(const NativeFrame& source, NativeFrame& target) {
    scale_frame(source, target, scale_row_sse2);
}

void scale2x_scalar(const NativeFrame& source, NativeFrame& target) {
    scale_frame(source, target, scale_row_scalar);
}

} // namespace velmora
