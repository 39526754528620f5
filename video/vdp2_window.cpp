/*
 * Turns a layer's window control byte and the shared rectangle registers into a visibility test
 * per pixel. The constructor decodes everything once, so later register writes need a new rule
 * object. A layer without masking is answered at once; otherwise the enabled rectangles vote.
 */
#include "video/vdp2_window.hpp"

#include <stdexcept>

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kWpsx0 = 0xC0; // then WPSY0, WPEX0, WPEY0 and the same for window 1
constexpr std::uint32_t kWindowStride = 8;
constexpr std::uint32_t kWctla = 0xD0;

constexpr unsigned kArea0 = 0x01;
constexpr unsigned kEnable0 = 0x02;
constexpr unsigned kArea1 = 0x04;
constexpr unsigned kEnable1 = 0x08;
constexpr unsigned kSpriteWindow = 0x20;
constexpr unsigned kLogicOr = 0x80;

constexpr std::uint32_t kXMask = 0x3FF;
constexpr std::uint32_t kYMask = 0x7FF;

// The enumerator order of WindowLayer picks the byte: sprite is 5, so it reads the high byte at
// 0xD4.
unsigned control_byte(const Vdp2Registers& registers, WindowLayer layer) {
    const auto index = static_cast<unsigned>(layer);
    // Two layers per register, the even one in the low byte.
    return (registers[kWctla + 2 * (index / 2)] >> (8 * (index % 2))) & 0xFF;
}

WindowRectangle rectangle(const Vdp2Registers& registers, unsigned index, bool enabled,
                          bool showInside) {
    const std::uint32_t base = kWpsx0 + kWindowStride * index;
    // Outside the doubled-width modes the X registers count half pixels.
    const unsigned xShift = screen_mode(registers).doubledWidth ? 0 : 1;
    // Both ends are inclusive. With the shift, an X register of 0x27E becomes column 319. A start
    // past its end contains no pixel.
    return {enabled,
            showInside,
            (registers[base] & kXMask) >> xShift,
            (registers[base + 4] & kXMask) >> xShift,
            registers[base + 2] & kYMask,
            registers[base + 6] & kYMask};
}

} // namespace

WindowRule::WindowRule(const Vdp2Registers& registers, WindowLayer layer) {
    const unsigned control = control_byte(registers, layer);
    windows_[0] = rectangle(registers, 0, control & kEnable0, control & kArea0);
    windows_[1] = rectangle(registers, 1, control & kEnable1, control & kArea1);
    eitherVisible_ = (control & kLogicOr) != 0;
    spriteWindow_ = (control & kSpriteWindow) != 0;
    alwaysVisible_ = !spriteWindow_ && !windows_[0].enabled && !windows_[1].enabled;
}

bool WindowRule::test(std::uint32_t x, std::uint32_t y) const {
    // Thrown at the first pixel tested, not at construction.
    if (spriteWindow_) {
        throw std::runtime_error("VDP2 sprite-window masking pending");
    }
    if (windows_[0].enabled && windows_[1].enabled) {
        const bool vote0 = windows_[0].votesVisible(x, y);
        const bool vote1 = windows_[1].votesVisible(x, y);
        return eitherVisible_ ? vote0 || vote1 : vote0 && vote1;
    }
    // Exactly one window is enabled here, since visible() has already handled the case of neither.
    return windows_[0].enabled ? windows_[0].votesVisible(x, y) : windows_[1].votesVisible(x, y);
}

} // namespace velmora::vdp2
