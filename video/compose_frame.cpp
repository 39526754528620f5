/*
 * Composes one picture from a view of the video memories and registers. After checking the view
 * and deriving the screen mode, it paints the back screen, rotation layer, normal layers and
 * sprites onto one canvas. The canvas joins the pixels with a priority per pixel that the passes
 * share, so their order is part of the result.
 */
#include "video/compose_frame.hpp"

#include "video/vdp2_back_screen.hpp"
#include "video/vdp2_memory.hpp"
#include "video/vdp2_normal_layer.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"
#include "video/vdp2_rotation_layer.hpp"
#include "video/vdp2_sprite_layer.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

using namespace vdp2;

constexpr std::uint16_t kRbg1On = 0x20;

// Sizes must match exactly, and the check has to precede `first`, which requires that many bytes.
// drawFramebuffer is left out because the composition does not read it.
void check_view(const NativeVideoView& view) {
    if (view.displayFramebuffer.size() != NativeVideoView::kFramebufferBytes ||
        view.vdp2Vram.size() != NativeVideoView::kVdp2VramBytes ||
        view.colorRam.size() != NativeVideoView::kColorRamBytes ||
        view.vdp1Registers.size() != NativeVideoView::kVdp1RegisterBytes ||
        view.vdp2Registers.size() != NativeVideoView::kVdp2RegisterBytes) {
        throw std::invalid_argument("Invalid native video view");
    }
}

} // namespace

void compose_native_frame_into(const NativeVideoView& view, NativeFrame& frame) {
    check_view(view);
    const Vdp2Registers registers(view.vdp2Registers.first<NativeVideoView::kVdp2RegisterBytes>());
    const ScreenMode mode = screen_mode(registers);
    frame.width = mode.width;
    frame.height = mode.height;
    // Resizing reuses the storage of a recycled frame but also keeps its old pixels, so every path
    // below has to overwrite them.
    frame.pixels.resize(std::size_t{mode.width} * mode.height);
    if (!mode.displayOn) {
        // Display off yields a black picture of full size, not a missing one.
        std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
        return;
    }

    const Vdp2Memory memory{view.vdp2Vram.data(), view.colorRam.data()};
    const Vdp2Palettes palettes(registers, memory);
    std::vector<std::uint8_t> priority(frame.pixels.size(), 0);
    const Canvas canvas{frame.pixels.data(), priority.data(), mode.width, mode.height};
    draw_back_screen(registers, memory, palettes, canvas);

    const std::uint16_t layersOn = registers[kBgon];
    if (layersOn & kRbg1On) {
        // The frame already has its size and back screen here, so after an exception its contents
        // are no finished picture.
        throw std::runtime_error("VDP2 RBG1 screen pending");
    }
    if ((layersOn & kBgonRbg0) && (registers[kRpmd] & 3) == kRpmdByWindow) {
        throw std::runtime_error("VDP2 rotation parameter window selection pending");
    }

    // Later passes win ties: RBG0 B, RBG0 A, then NBG3 up to NBG0.
    draw_rotation_layer(registers, memory, palettes, mode, canvas);
    // Testing before decrementing visits 3, 2, 1 and 0 with an unsigned counter.
    for (unsigned nbg = 4; nbg-- > 0;) {
        draw_normal_layer(registers, memory, palettes, canvas, nbg);
    }
    draw_sprite_layer(registers, mode, view.displayFramebuffer, view.vdp1Registers, palettes,
                      canvas);
}

NativeFrame compose_native_frame(const NativeVideoView& view) {
    NativeFrame frame;
    compose_native_frame_into(view, frame);
    return frame;
}

} // namespace velmora
