#include "video/compose_frame.hpp"

#include "video/vdp2_layer_pass.hpp"
#include "video/vdp2_memory.hpp"
#include "video/vdp2_normal_layer.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"
#include "video/vdp2_rotation_layer.hpp"
#include "video/vdp2_sprite_layer.hpp"
#include "video/vdp2_window.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

using namespace vdp2;

constexpr std::uint32_t kBktau = 0xAC;
constexpr std::uint32_t kBktal = 0xAE;
constexpr std::uint32_t kPrina = 0xF8;
constexpr std::uint32_t kPrinb = 0xFA;

constexpr std::uint16_t kBackScreenPerLine = 0x8000;
constexpr std::uint32_t kBackScreenAddressMask = 0x7FFFE;
constexpr std::uint16_t kRbg1On = 0x20;

void check_view(const NativeVideoView& view) {
    if (view.displayFramebuffer.size() != NativeVideoView::kFramebufferBytes ||
        view.vdp2Vram.size() != NativeVideoView::kVdp2VramBytes ||
        view.colorRam.size() != NativeVideoView::kColorRamBytes ||
        view.vdp1Registers.size() != NativeVideoView::kVdp1RegisterBytes ||
        view.vdp2Registers.size() != NativeVideoView::kVdp2RegisterBytes) {
        throw std::invalid_argument("Invalid native video view");
    }
}

void draw_back_screen(const Vdp2Registers& registers, const Vdp2Memory& memory,
                      const Vdp2Palettes& palettes, const Canvas& canvas) {
    const std::uint16_t upper = registers[kBktau];
    const std::uint32_t table = ((upper & 7u) << 17) | (std::uint32_t{registers[kBktal]} << 1);
    const LayerColors& colors = palettes.colors(kOffsetBitBackScreen);
    for (std::uint32_t row = 0; row < canvas.height; ++row) {
        const std::uint32_t address =
            (table + ((upper & kBackScreenPerLine) ? 2 * row : 0)) & kBackScreenAddressMask;
        const std::uint32_t color = colors.direct(expand_rgb555(memory.vram16(address)));
        std::uint32_t* pixels = canvas.pixels + std::size_t{row} * canvas.width;
        std::fill(pixels, pixels + canvas.width, color);
    }
}

std::uint8_t layer_priority(const Vdp2Registers& registers, unsigned nbg) {
    const std::uint16_t word = registers[nbg < 2 ? kPrina : kPrinb];
    return static_cast<std::uint8_t>((word >> (nbg % 2 ? 8 : 0)) & 7);
}

} // namespace

void compose_native_frame_into(const NativeVideoView& view, NativeFrame& frame) {
    check_view(view);
    const Vdp2Registers registers(view.vdp2Registers.first<NativeVideoView::kVdp2RegisterBytes>());
    const ScreenMode mode = screen_mode(registers);
    frame.width = mode.width;
    frame.height = mode.height;
    frame.pixels.resize(std::size_t{mode.width} * mode.height);
    if (!mode.displayOn) {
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
        throw std::runtime_error("VDP2 RBG1 screen pending");
    }
    if ((layersOn & kBgonRbg0) && (registers[kRpmd] & 3) == kRpmdByWindow) {
        throw std::runtime_error("VDP2 rotation parameter window selection pending");
    }

    draw_rotation_layer(registers, memory, palettes, mode, canvas);
    for (unsigned nbg = 4; nbg-- > 0;) {
        const std::uint8_t layerPriority = layer_priority(registers, nbg);
        if (!((layersOn >> nbg) & 1) || layerPriority == 0) {
            continue;
        }
        NormalLayer layer(registers, memory, palettes, nbg);
        const WindowRule window(registers, static_cast<WindowLayer>(nbg));
        run_layer_pass(layer, canvas, layerPriority, window);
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
