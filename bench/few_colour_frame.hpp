/*
 * Builds a synthetic picture for the presenter timings from runs of four equal pixels, each run's
 * colour picked from four.
 */
#pragma once

#include "video/native_frame.hpp"

#include <cstddef>
#include <cstdint>
#include <random>

namespace velmora::bench {

// A game-like 352 x 240 picture: large areas of few colours with edges between them.
inline NativeFrame few_colour_frame() {
    constexpr std::uint32_t kWidth = 352;
    constexpr std::uint32_t kHeight = 240;
    const std::uint32_t palette[] = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    std::mt19937 random(352240);
    std::uniform_int_distribution<unsigned> pick(0, 3);
    NativeFrame frame{kWidth, kHeight, {}};
    frame.pixels.resize(std::size_t{kWidth} * kHeight);
    // The width of 352 is a multiple of four, so no run crosses a row's end and the inner loop
    // stays inside the 84,480 pixels.
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        const std::uint32_t colour = palette[pick(random)];
        for (std::size_t j = i; j < i + 4; ++j) {
            frame.pixels[j] = colour;
        }
    }
    return frame;
}

} // namespace velmora::bench
