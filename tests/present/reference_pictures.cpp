/*
 * Makes source pictures and computes in plain CPU code what a presenter should show, so tests can
 * compare real output with it. A test builds a frame from a seed, draws it into a black target
 * with one of the two samplers, and passes the captured and the computed picture to the
 * comparison, which answers with text for the test log. Pixels hold 8-bit channels at shifts 0, 8
 * and 16. The samplers do not clip, so the area must lie inside the target.
 */
#include "tests/present/reference_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <sstream>

namespace velmora::test {
namespace {

// The three colours differ from each other by at least 15 in every channel, so a wrongly picked
// pixel shows even with a tolerance of 1.
constexpr std::uint32_t kColours[] = {0x00D03010, 0x0020A0F0, 0x00FFFFFF};

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

} // namespace

NativeFrame patterned_frame(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    // The standard fixes the output of this engine for a given seed. Taking its raw values,
    // without a distribution whose results vary by library, gives the same picture everywhere.
    std::mt19937 random(seed);
    NativeFrame frame{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Blocks of 3 x 2 with one pixel in four changed.
            const std::uint32_t block = (x / 3 + y / 2 * 7 + seed) % 3;
            // The second draw happens only when the first is divisible by 4, and it can pick the
            // block's own colour again, so about one pixel in six really differs from its block.
            const std::uint32_t pick = random() % 4 == 0 ? random() % 3 : block;
            frame.pixels[std::size_t{y} * width + x] = kColours[pick];
        }
    }
    return frame;
}

NativeFrame centre_sampled(const NativeFrame& picture, std::uint32_t targetWidth,
                           std::uint32_t targetHeight, const PresentRect& area) {
    NativeFrame target{targetWidth, targetHeight,
                       std::vector<std::uint32_t>(std::size_t{targetWidth} * targetHeight)};
    for (std::uint32_t oy = 0; oy < area.height; ++oy) {
        // Doubling from 240 to 480 rows gives 1 * 240 / 960 = 0 for row 0, 3 * 240 / 960 = 0 for
        // row 1 and 5 * 240 / 960 = 1 for row 2. The 64-bit product keeps large sizes from
        // wrapping. An empty area skips the loop and with it the division by zero.
        const std::uint64_t py = (2 * std::uint64_t{oy} + 1) * picture.height / (2 * area.height);
        for (std::uint32_t ox = 0; ox < area.width; ++ox) {
            const std::uint64_t px = (2 * std::uint64_t{ox} + 1) * picture.width / (2 * area.width);
            target.pixels[std::size_t{area.y + oy} * targetWidth + area.x + ox] =
                picture.pixels[py * picture.width + px] & 0x00FFFFFF;
        }
    }
    return target;
}

NativeFrame bilinear_sampled(const NativeFrame& picture, std::uint32_t targetWidth,
                             std::uint32_t targetHeight, const PresentRect& area) {
    NativeFrame target{targetWidth, targetHeight,
                       std::vector<std::uint32_t>(std::size_t{targetWidth} * targetHeight)};
    // At the borders the sampler asks for texels at -1 or one past the end; clamping repeats the
    // edge pixel instead of reading outside the vector.
    const auto texel = [&](long x, long y) {
        x = std::clamp<long>(x, 0, picture.width - 1);
        y = std::clamp<long>(y, 0, picture.height - 1);
        return picture.pixels[std::size_t(y) * picture.width + std::size_t(x)];
    };
    for (std::uint32_t oy = 0; oy < area.height; ++oy) {
        // The halves put samples at pixel centres. Doubling 240 rows to 480 gives 0.5 / 480 * 240
        // - 0.5 = -0.25 for row 0, hence y0 = -1 and fy = 0.75.
        const double ty = (oy + 0.5) / area.height * picture.height - 0.5;
        const long y0 = static_cast<long>(std::floor(ty));
        const double fy = ty - y0;
        for (std::uint32_t ox = 0; ox < area.width; ++ox) {
            const double tx = (ox + 0.5) / area.width * picture.width - 0.5;
            // floor is needed for negative positions: a plain cast would turn -0.25 into 0 and
            // leave a negative fraction.
            const long x0 = static_cast<long>(std::floor(tx));
            const double fx = tx - x0;
            std::uint32_t pixel = 0;
            for (const int shift : {0, 8, 16}) {
                const double top = channel(texel(x0, y0), shift) * (1 - fx) +
                                   channel(texel(x0 + 1, y0), shift) * fx;
                const double bottom = channel(texel(x0, y0 + 1), shift) * (1 - fx) +
                                      channel(texel(x0 + 1, y0 + 1), shift) * fx;
                // The weights add up to 1, so the rounded value stays within 0 to 255 and cannot
                // spill into the next channel.
                const auto value =
                    static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
                pixel |= value << shift;
            }
            target.pixels[std::size_t{area.y + oy} * targetWidth + area.x + ox] = pixel;
        }
    }
    return target;
}

std::string picture_difference(const NativeFrame& actual, const NativeFrame& expected,
                               int tolerance) {
    std::ostringstream out;
    // Sizes come first because the loop below indexes both vectors with one counter.
    if (actual.width != expected.width || actual.height != expected.height ||
        actual.pixels.size() != expected.pixels.size()) {
        out << "size " << actual.width << "x" << actual.height << " instead of " << expected.width
            << "x" << expected.height;
        return out.str();
    }
    std::size_t wrong = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        for (const int shift : {0, 8, 16}) {
            // The casts to int allow a negative difference; unsigned subtraction would wrap.
            const int difference = std::abs(static_cast<int>(channel(actual.pixels[i], shift)) -
                                            static_cast<int>(channel(expected.pixels[i], shift)));
            if (difference > tolerance) {
                if (wrong++ == 0) {
                    first = i;
                }
                // One bad channel settles the pixel, so a pixel wrong in several channels counts
                // once.
                break;
            }
        }
    }
    if (wrong == 0) {
        return "";
    }
    // The index is turned back into x and y. Hex starts after the position, so the counts and
    // coordinates are decimal and the two colours are not.
    out << wrong << " of " << actual.pixels.size() << " pixels differ; first at ("
        << first % actual.width << ", " << first / actual.width << "): " << std::hex
        << actual.pixels[first] << " instead of " << expected.pixels[first];
    return out.str();
}

} // namespace velmora::test
