#pragma once

#include "video/vdp2_registers.hpp"

#include <cstdint>

// The window test: two rectangles, each enabled and given an area (show inside or outside) by a
// layer's window control byte, combined by its logic bit.
namespace velmora::vdp2 {

// Which window control byte a layer uses.
enum class WindowLayer { nbg0, nbg1, nbg2, nbg3, rbg0, sprite };

struct WindowRectangle {
    bool enabled;
    bool showInside; // area bit
    std::uint32_t startX;
    std::uint32_t endX;
    std::uint32_t startY;
    std::uint32_t endY;

    bool votesVisible(std::uint32_t x, std::uint32_t y) const {
        const bool inside = startX <= x && x <= endX && startY <= y && y <= endY;
        return inside == showInside;
    }
};

class WindowRule {
public:
    WindowRule(const Vdp2Registers& registers, WindowLayer layer);

    // Raises when the control byte asks for sprite-window masking.
    bool visible(std::uint32_t x, std::uint32_t y) const {
        if (alwaysVisible_) {
            return true;
        }
        return test(x, y);
    }

    const WindowRectangle& window(unsigned index) const { return windows_[index]; }

private:
    bool test(std::uint32_t x, std::uint32_t y) const;

    WindowRectangle windows_[2];
    bool eitherVisible_; // logic bit: OR instead of AND
    bool spriteWindow_;
    bool alwaysVisible_;
};

} // namespace velmora::vdp2
