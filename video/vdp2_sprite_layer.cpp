/*
 * Draws VDP1 framebuffer pixels onto a canvas that other layers have already filled. Register
 * settings are decoded once per call, then each canvas pixel is mapped to a framebuffer pixel,
 * which must win on priority and pass the window before its colour is written. The canvas
 * priorities are read but not updated here, so they must be in place before the call.
 */
#include "video/vdp2_sprite_layer.hpp"

#include "video/vdp2_window.hpp"

#include <array>

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kSpctl = 0xE0;
constexpr std::uint32_t kCraofb = 0xE6;
constexpr std::uint32_t kPrisa = 0xF0; // PRISB..PRISD follow

constexpr std::uint16_t kMixedRgb = 0x20; // SPCTL bit 5
constexpr std::uint16_t kRgbPixel = 0x8000;
constexpr std::size_t kTvmrLowByte = 1; // VDP1 TVMR
constexpr std::uint8_t kEightBitPixels = 0x1;

constexpr std::uint32_t kFramebufferLines = 256;
constexpr std::size_t kLineBytes = 1024;
constexpr std::uint32_t kSixteenBitLineWidth = 512;
constexpr std::uint32_t kEightBitLineWidth = 1024;

struct SpriteType {
    unsigned priorityShift;
    unsigned priorityMask;
    std::uint32_t colorMask;
};

// Indexed by the low four bits of SPCTL. With entry 1, value 0xA123 gives priority group 5 and
// colour code 0x123. In entries 12 to 14 the priority bits also lie inside the colour mask, so
// they count towards both.
constexpr std::array<SpriteType, 16> kSpriteTypes{{
    {14, 3, 0x7FF},
    {13, 7, 0x7FF},
    {14, 1, 0x7FF},
    {13, 3, 0x7FF},
    {13, 3, 0x3FF},
    {12, 7, 0x7FF},
    {12, 7, 0x3FF},
    {12, 7, 0x1FF},
    {7, 1, 0x7F},
    {7, 1, 0x3F},
    {6, 3, 0x3F},
    {0, 0, 0x3F},
    {7, 1, 0xFF},
    {7, 1, 0xFF},
    {6, 3, 0xFF},
    {0, 0, 0xFF},
}};

} // namespace

void draw_sprite_layer(const Vdp2Registers& registers, const ScreenMode& mode,
                       std::span<const std::uint8_t> framebuffer,
                       std::span<const std::uint8_t> vdp1Registers, const Vdp2Palettes& palettes,
                       const Canvas& canvas) {
    const bool eightBit = (vdp1Registers[kTvmrLowByte] & kEightBitPixels) != 0;
    const std::uint32_t lineWidth = eightBit ? kEightBitLineWidth : kSixteenBitLineWidth;
    // A line of 512 sixteen-bit pixels spans 1024 columns by showing each pixel twice; an
    // eight-bit line already holds 1024.
    const bool halveColumns = mode.doubledWidth && !eightBit;
    const std::uint16_t control = registers[kSpctl];
    const bool mixedRgb = (control & kMixedRgb) != 0;
    const SpriteType type = kSpriteTypes[control & 0xF];
    const std::uint32_t paletteBase = (registers[kCraofb] & 0x70u) << 4;
    const std::uint32_t shadowCode = type.colorMask - 1; // normal shadow: not drawn
    std::array<std::uint8_t, 8> groupPriority{};
    for (unsigned group = 0; group < groupPriority.size(); ++group) {
        // Two groups share a register, the odd one in the high byte: group 5 reads bits 8 to 10 at
        // 0xF4.
        groupPriority[group] = (registers[kPrisa + 2 * (group / 2)] >> (group % 2 ? 8 : 0)) & 7;
    }
    const WindowRule window(registers, WindowLayer::sprite);
    const LayerColors& colors = palettes.colors(kOffsetBitSprite);

    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        // Interlaced rows 2n and 2n + 1 show the same framebuffer line.
        const std::uint32_t line = mode.interlaced ? y / 2 : y;
        if (line >= kFramebufferLines) {
            continue;
        }
        std::uint32_t* pixels = canvas.pixels + std::size_t{y} * canvas.width;
        const std::uint8_t* priorities = canvas.priority + std::size_t{y} * canvas.width;
        const std::uint8_t* source = framebuffer.data() + std::size_t{line} * kLineBytes;
        for (std::uint32_t x = 0; x < canvas.width; ++x) {
            const std::uint32_t column = halveColumns ? x / 2 : x;
            if (column >= lineWidth) {
                break;
            }
            const std::uint32_t value =
                eightBit ? source[column]
                         : (std::uint32_t{source[2 * column]} << 8) | source[2 * column + 1];
            if (value == 0) {
                continue;
            }
            const bool rgb = !eightBit && mixedRgb && (value & kRgbPixel);
            const unsigned group = rgb ? 0 : (value >> type.priorityShift) & type.priorityMask;
            const std::uint8_t priority = groupPriority[group];
            // On equal priority the sprite wins, and priority 0 hides it. The window test can
            // throw and comes last, so pixels that lose on priority never reach it.
            if (priority == 0 || priority < priorities[x] || !window.visible(x, y)) {
                continue;
            }
            if (rgb) {
                pixels[x] = colors.direct(expand_rgb555(static_cast<std::uint16_t>(value)));
                continue;
            }
            const std::uint32_t code = value & type.colorMask;
            if (code == 0 || code == shadowCode) {
                continue;
            }
            // Checked per palette pixel, so RGB pixels still draw in that mode.
            if (colors.paletteRefused) {
                raise_reserved_color_ram_mode();
            }
            pixels[x] = colors.lookup(paletteBase + code);
        }
    }
}

} // namespace velmora::vdp2
