#pragma once

#include "video/vdp2_character.hpp"
#include "video/vdp2_window.hpp"

#include <cstdint>

// One layer pass over the picture: the priority test first (a hidden pixel costs one compare),
// then the window test, then the layer's fetch.
namespace velmora::vdp2 {

// How a pass samples: one fetch for every pixel, or one per 2 x 1, 1 x 2 or 2 x 2 block.
struct BlockSize {
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
};

struct Canvas {
    std::uint32_t* pixels;
    std::uint8_t* priority; // priority of the layer pixel last written, 0 where none was
    std::uint32_t width;
    std::uint32_t height;
};

// Layer provides beginRow(y) and pixel(x). A block's sample is taken at its top-left pixel.
template <std::uint32_t kColumns, std::uint32_t kRows, class Layer>
void run_layer_pass_in_blocks(Layer& layer, const Canvas& canvas, std::uint8_t priority,
                              const WindowRule& window) {
    for (std::uint32_t y = 0; y < canvas.height; y += kRows) {
        layer.beginRow(y);
        std::uint32_t* pixels = canvas.pixels + std::size_t{y} * canvas.width;
        std::uint8_t* priorities = canvas.priority + std::size_t{y} * canvas.width;
        for (std::uint32_t x = 0; x < canvas.width; x += kColumns) {
            if (priority < priorities[x] || !window.visible(x, y)) {
                continue;
            }
            const std::uint32_t color = layer.pixel(x);
            if (color == kTransparent) {
                continue;
            }
            for (std::uint32_t dy = 0; dy < kRows; ++dy) {
                const std::size_t row = std::size_t{dy} * canvas.width;
                for (std::uint32_t dx = 0; dx < kColumns; ++dx) {
                    pixels[row + x + dx] = color;
                    priorities[row + x + dx] = priority;
                }
            }
        }
    }
}

template <class Layer>
void run_layer_pass(Layer& layer, const Canvas& canvas, std::uint8_t priority,
                    const WindowRule& window, BlockSize block = {}) {
    if (block.columns == 2 && block.rows == 2) {
        run_layer_pass_in_blocks<2, 2>(layer, canvas, priority, window);
    } else if (block.columns == 2) {
        run_layer_pass_in_blocks<2, 1>(layer, canvas, priority, window);
    } else if (block.rows == 2) {
        run_layer_pass_in_blocks<1, 2>(layer, canvas, priority, window);
    } else {
        run_layer_pass_in_blocks<1, 1>(layer, canvas, priority, window);
    }
}

} // namespace velmora::vdp2
