/*
 * Copies an unscaled character from VRAM to the framebuffer. draw_vdp1_normal_sprite validates the
 * buffers and the command, gathers what the loop needs into a Sprite and picks the drawRows
 * instance for the colour mode. drawRows tests end codes, transparency, clipping and mesh, in that
 * order, before it writes a pixel.
 */
#include "video/vdp1_normal_sprite.hpp"

#include "video/vdp1_command_table.hpp"
#include "video/vdp1_draw_mode.hpp"
#include "video/vdp1_framebuffer.hpp"
#include "video/vdp1_texel.hpp"

#include <stdexcept>
#include <string>

namespace velmora {

namespace {

using namespace vdp1;

// The two pointers borrow the caller's buffers, which must outlive the draw. x0 and y0 already
// include the local coordinates.
struct Sprite {
    const std::uint8_t* vram;
    std::uint8_t* framebuffer;
    CommandListState state;
    FramebufferGeometry geometry;
    DrawMode mode;
    std::uint32_t base;
    std::uint16_t colr;
    std::int32_t width;
    std::int32_t height;
    std::int32_t x0;
    std::int32_t y0;
    bool flipHorizontal;
    bool flipVertical;
};

// The colour mode is a template argument so that each mode's texel fetch is inlined.
// Takes the sprite by value: framebuffer stores may alias anything reached through a reference.
template <unsigned ColourMode> void drawRows(const Sprite s) {
    const std::uint16_t end = endCode(ColourMode);
    // Widened to 64 bits so that comparing with a signed coordinate does not turn that coordinate
    // unsigned.
    const std::int64_t clipX = s.state.systemClipX;
    const std::int64_t clipY = s.state.systemClipY;
    for (std::int32_t i = 0; i < s.height; ++i) {
        const std::int32_t y = s.y0 + i;
        if (y < 0 || y >= s.geometry.height || y > clipY || !s.geometry.lineInField(y)) {
            continue;
        }
        // A flip changes which texels are read, not where the sprite lies: at height 8 a vertical
        // flip draws texel row 7 on line y0.
        const std::int32_t texelRow = s.flipVertical ? s.height - 1 - i : i;
        const auto rowIndex = static_cast<std::uint32_t>(texelRow * s.width);
        bool endCodeSeen = false;
        for (std::int32_t c = 0; c < s.width; ++c) {
            const std::int32_t t = s.flipHorizontal ? s.width - 1 - c : c;
            const Texel texel = fetchTexel(s.vram, ColourMode, s.base,
                                           rowIndex + static_cast<std::uint32_t>(t), s.colr);
            // The first end code in a row leaves a gap and the second ends the row. The test comes
            // before clipping, so end codes in columns off the screen count too. With a horizontal
            // flip they are met from the right.
            if (!s.mode.endCodesDisabled && texel.raw == end) {
                if (endCodeSeen) {
                    break;
                }
                endCodeSeen = true;
                continue;
            }
            if (!s.mode.transparentDrawn && isTransparent(ColourMode, texel.raw)) {
                continue;
            }
            const std::int32_t x = s.x0 + c;
            // Columns left of the screen are passed over without leaving the row, since later ones
            // may be visible.
            if (x < 0 || x >= s.geometry.width || x > clipX) {
                continue;
            }
            if (!userClipPasses(s.mode, s.state, x, y) || !meshPasses(s.mode, x, y)) {
                continue;
            }
            s.geometry.write(s.framebuffer, s.geometry.offset(x, y), texel.colour, s.mode.msbOn);
        }
    }
}

} // namespace

std::uint64_t draw_vdp1_normal_sprite(std::span<const std::uint8_t> vram, std::uint32_t address,
                                      const CommandListState& state,
                                      std::span<std::uint8_t> framebuffer, bool eightBit,
                                      std::uint8_t fbcr) {
    // drawRows works on raw pointers, so the sizes are settled here. A framebuffer of 256 rows of
    // 1024 bytes holds every pixel that passes the geometry tests.
    if (vram.size() != kVramBytes || address > kLastTableAddress ||
        framebuffer.size() != kFramebufferBytes) {
        throw std::invalid_argument("Invalid native sprite buffers/command range");
    }
    const CommandTable table = readCommandTable(vram, address);
    if (table.code() != kCodeNormalSprite) {
        throw std::runtime_error("VDP1 primitive type pending: " + std::to_string(table.code()) +
                                 " at=" + std::to_string(address) +
                                 " PMOD=" + std::to_string(table.pmod));
    }
    const auto width = static_cast<std::int32_t>(table.characterWidth());
    const auto height = static_cast<std::int32_t>(table.characterHeight());
    // An empty character returns before the mode check, so it raises no error even with an
    // unsupported mode.
    if (width == 0 || height == 0) {
        return 0;
    }
    const DrawMode mode = DrawMode::decode(table.pmod);
    // PMOD bits 2-0 are Gouraud shading and colour calculation. This path writes the texel's
    // colour without reading the framebuffer, so a non-zero value there is refused.
    if ((table.pmod & 7) != 0 || isReservedColourMode(mode.colourMode)) {
        throw std::runtime_error("VDP1 sprite color calculation pending: PMOD=" +
                                 std::to_string(table.pmod));
    }
    // Filled by position, so the order must match the struct. An xa of 0x7F0 is -16, and with
    // localX 160 the sprite starts at x = 144.
    const Sprite sprite{vram.data(),
                        framebuffer.data(),
                        state,
                        FramebufferGeometry::of(eightBit, fbcr),
                        mode,
                        table.characterAddress(),
                        table.colr,
                        width,
                        height,
                        signed11(table.xa) + state.localX,
                        signed11(table.ya) + state.localY,
                        (table.ctrl & kCtrlFlipHorizontal) != 0,
                        (table.ctrl & kCtrlFlipVertical) != 0};
    // Turns the run-time mode into a template argument. Reserved modes were refused above, and a
    // mode without its own case is drawn as RGB.
    switch (mode.colourMode) {
    case kModeBank16:
        drawRows<kModeBank16>(sprite);
        break;
    case kModeLookup16:
        drawRows<kModeLookup16>(sprite);
        break;
    case kModeBank64:
        drawRows<kModeBank64>(sprite);
        break;
    case kModeBank128:
        drawRows<kModeBank128>(sprite);
        break;
    case kModeBank256:
        drawRows<kModeBank256>(sprite);
        break;
    default:
        drawRows<kModeRgb>(sprite);
        break;
    }
    // Counts the whole character even where clipping or end codes cut it short: 16 x 8 returns
    // 128.
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

} // namespace velmora
