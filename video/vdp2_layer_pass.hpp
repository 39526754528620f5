#pragma once

#include "video/vdp2_character.hpp"
#include "video/vdp2_rotation_layer.hpp"
#include "video/vdp2_window.hpp"

#include <cstdint>

// One layer pass over the picture: the priority test first (a hidden pixel costs one compare),
// then the window test, then the layer's fetch.
namespace velmora::vdp2 {

struct Canvas {
    std::uint32_t* pixels;
    std::uint8_t* priority; // priority of the layer pixel last written, 0 where none was
    std::uint32_t width;
    std::uint32_t height;
};

// Layer provides beginRow(y) and pixel(x). A block's sample is taken at its top-left pixel.
template <class Layer>
void run_layer_pass(Layer& layer, const Canvas& canvas, std::uint8_t priority,
                    const WindowRule& window, BlockSize block = {}) {
    for (std::uint32_t y = 0; y < canvas.height; y += block.rows) {
        layer.beginRow(y);
        std::uint32_t* pixels = canvas.pixels + std::size_t{y} * canvas.width;
        std::uint8_t* priorities = canvas.priority + std::size_t{y} * canvas.width;
        for (std::uint32_t x = 0; x < canvas.width; x += block.columns) {
            if (priority < priorities[x] || !window.visible(x, y)) {
                continue;
            }
            const std::uint32_t color = layer.pixel(x);
            if (color == kTransparent) {
                continue;
            }
            for (std::uint32_t dy = 0; dy < block.rows; ++dy) {
                const std::size_t row = std::size_t{dy} * canvas.width;
                for (std::uint32_t dx = 0; dx < block.columns; ++dx) {
                    pixels[row + x + dx] = color;
                    priorities[row + x + dx] = priority;
                }
            }
        }
    }
}

} // namespace velmora::vdp2
