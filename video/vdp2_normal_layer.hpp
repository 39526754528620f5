#pragma once

#include "video/vdp2_character.hpp"
#include "video/vdp2_layer_pass.hpp"
#include "video/vdp2_memory.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"

#include <cstdint>
#include <optional>

// One normal scroll layer, NBG0 to NBG3: scroll, line scroll and coordinate increment over a
// character map of 2 x 2 planes or a bitmap.
namespace velmora::vdp2 {

// The pass of NBG<layer>, when it is on with a non-zero priority.
void draw_normal_layer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                       const Vdp2Palettes& palettes, const Canvas& canvas, unsigned layer);

class NormalLayer {
public:
    // Decodes the layer's registers; raises the set-up refusals of a displayed layer.
    NormalLayer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                const Vdp2Palettes& palettes, unsigned layer);

    void beginRow(std::uint32_t y);

    // The colour at column x of the current row, or kTransparent.
    std::uint32_t pixel(std::uint32_t x) {
        const std::uint32_t mapX =
            rowX_ + static_cast<std::uint32_t>((std::uint64_t{x} * rowIncrementX_) >> 16);
        if (bitmap_) {
            const std::uint32_t u =
                (rowY_ & (bitmapHeight_ - 1)) * bitmapWidth_ + (mapX & (bitmapWidth_ - 1));
            return fetch_pixel(memory_, pixel_, bitmapBase_, u, bitmapPalette_);
        }
        const std::uint32_t wrappedX = mapX & mapWidthMask_;
        return character_pixel(memory_, pixel_, twoByTwo_, map_->name(memory_, wrappedX, rowY_),
                               wrappedX, rowY_);
    }

private:
    const Vdp2Memory& memory_;
    PixelFormat pixel_;
    bool bitmap_;
    bool twoByTwo_;
    std::optional<CharacterMap> map_;
    std::uint32_t mapWidthMask_ = 0;
    std::uint32_t mapHeightMask_ = 0;
    std::uint32_t bitmapWidth_ = 0;
    std::uint32_t bitmapHeight_ = 0;
    std::uint32_t bitmapBase_ = 0;
    std::uint32_t bitmapPalette_ = 0;

    std::uint32_t scrollX_;
    std::uint32_t scrollY_;
    std::uint32_t incrementX_;
    std::uint32_t incrementY_;
    unsigned lineControl_; // scroll control bits 1-3
    unsigned lineIntervalShift_;
    std::uint32_t lineTable_;
    std::uint32_t lineEntryBytes_;

    std::uint32_t rowX_ = 0;
    std::uint32_t rowY_ = 0;
    std::uint32_t rowIncrementX_ = 0;
};

} // namespace velmora::vdp2
