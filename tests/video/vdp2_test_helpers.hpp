#pragma once

#include "tests/support/error_text.hpp"
#include "tests/support/video_state.hpp"
#include "tests/video/vdp2_offsets.hpp"
#include "video/compose_frame.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace velmora::test {

inline std::uint32_t pixel_at(const NativeFrame& frame, std::uint32_t x, std::uint32_t y) {
    return frame.pixels.at(std::size_t{y} * frame.width + x);
}

// The message of the runtime error the composition raises, or "" when it succeeds.
inline std::string composition_error(const VideoState& state) {
    return errorOf<std::runtime_error>([&] { compose_native_frame(state.view()); });
}

// Colours of the uniform layers below, as RGB555 words and as expanded colours.
inline constexpr std::uint16_t kUniformWord[4] = {0x001F, 0x03E0, 0x7C00, 0x7FFF};
inline constexpr std::uint32_t kUniformColor[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

inline void set_priority(VideoState& state, unsigned n, std::uint16_t priority) {
    const unsigned shift = 8 * (n % 2);
    state.regBits(n < 2 ? vdp2reg::PRINA : vdp2reg::PRINB, static_cast<std::uint16_t>(7u << shift),
                  static_cast<std::uint16_t>(priority << shift));
}

// NBGn as 1-cell, 16-colour characters, every pattern name 0 (the planes of map number 4 lie at
// VRAM 0x8000), character 0 at VRAM 0 holding code 1 everywhere, colour RAM offset n: every pixel
// is palette entry n * 256 + 1 (colour RAM mode 0: byte n * 512 + 2).
inline void uniform_layer(VideoState& state, unsigned n, std::uint16_t priority) {
    using namespace vdp2reg;
    for (std::uint32_t i = 0; i < 32; ++i) {
        state.vram.at(i) = 0x11;
    }
    state.reg(PNCN0 + 2 * n, 0x8000);
    state.reg(MPABN0 + 4 * n, 0x0404);
    state.reg(MPCDN0 + 4 * n, 0x0404);
    state.regBits(CRAOFA, static_cast<std::uint16_t>(7u << (4 * n)),
                  static_cast<std::uint16_t>(n << (4 * n)));
    state.regBits(BGON, static_cast<std::uint16_t>(1u << n), 0xFFFF);
    set_priority(state, n, priority);
    state.cram16(n * 512 + 2, kUniformWord[n]);
}

} // namespace velmora::test
