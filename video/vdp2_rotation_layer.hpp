#pragma once

#include "video/vdp2_character.hpp"
#include "video/vdp2_layer_pass.hpp"
#include "video/vdp2_memory.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"
#include "video/vdp2_window.hpp"

#include <cstdint>

// The rotation layer RBG0: map coordinates from a rotation parameter table and an optional
// coefficient table, the screen-over rule, then the character or bitmap fetch of a map of 4 x 4
// planes. All values are signed 16.16 fixed point.
namespace velmora::vdp2 {

enum class RotationParameter { a, b };

// One parameter set as read from its table.
struct RotationParameterSet {
    std::int64_t xst, yst, zst;
    std::int64_t deltaXst, deltaYst;
    std::int64_t deltaX, deltaY;
    std::int64_t a, b, c, d, e, f;
    std::int64_t px, py, pz;
    std::int64_t cx, cy, cz;
    std::int64_t mx, my;
    std::int64_t kx, ky;
    std::int64_t kast, deltaKast, deltaKax;
};

RotationParameterSet read_rotation_parameters(const Vdp2Memory& memory, std::uint32_t address);

// What a parameter set fixes for the whole pass.
struct RotationSetup {
    std::int64_t xp, yp; // map position of the viewpoint
    std::int64_t cX, cY; // the Z terms of the screen coordinates
};

RotationSetup rotation_setup(const RotationParameterSet& p);

// Start values of one output row.
struct RotationRow {
    std::int64_t xs0, ys0;
    std::int64_t ka; // coefficient table address
    std::int64_t xsp, ysp;
};

// readControl bits: 0 keeps Xst, 1 keeps Yst, 2 keeps KAst on every row.
RotationRow rotation_row(const RotationParameterSet& p, const RotationSetup& setup,
                         std::int64_t rowIndex, unsigned readControl);

struct ScreenPoint {
    std::int64_t xs, ys;
};

// Screen coordinates of column x' of a row by the general rule.
inline ScreenPoint screen_point(const RotationParameterSet& p, const RotationSetup& setup,
                                const RotationRow& row, std::int64_t column) {
    const std::int64_t sx = column * p.deltaX + row.xs0;
    const std::int64_t sy = column * p.deltaY + row.ys0;
    return {((sx * p.a) >> 16) + ((sy * p.b) >> 16) + setup.cX,
            ((sx * p.d) >> 16) + ((sy * p.e) >> 16) + setup.cY};
}

// Per-column steps of the screen coordinates when the low 16 bits of dX and dY are 0: every
// product with a whole multiple of 1.0 shifts out exactly, so the row's sums plus a step per
// column give the general rule's values.
struct ScreenStep {
    std::int64_t xs, ys;
};

inline bool whole_screen_step(const RotationParameterSet& p) {
    return (p.deltaX & 0xFFFF) == 0 && (p.deltaY & 0xFFFF) == 0;
}

inline ScreenStep screen_step(const RotationParameterSet& p) {
    return {((p.a * p.deltaX) >> 16) + ((p.b * p.deltaY) >> 16),
            ((p.d * p.deltaX) >> 16) + ((p.e * p.deltaY) >> 16)};
}

inline ScreenPoint screen_point_whole_step(const ScreenStep& step, const RotationRow& row,
                                           std::int64_t column) {
    return {row.xsp + column * step.xs, row.ysp + column * step.ys};
}

// Blocks follow the doubled axes unless an enabled window has an edge inside a block.
BlockSize rotation_block_size(const ScreenMode& mode, const WindowRule& window);

// Both RBG0 passes, parameter set B before A, when RBG0 is on with a non-zero priority.
void draw_rotation_layer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                         const Vdp2Palettes& palettes, const ScreenMode& mode,
                         const Canvas& canvas);

class RotationLayer {
public:
    RotationLayer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                  const Vdp2Palettes& palettes, const ScreenMode& mode,
                  RotationParameter parameter);

    void beginRow(std::uint32_t y);
    // Inlined into the pass: it runs once per sample.
    [[gnu::always_inline]] inline std::uint32_t pixel(std::uint32_t x);

private:
    struct Coefficient {
        bool transparent;
        std::int64_t value;
    };

    Coefficient coefficient(std::int64_t ka) const;
    void applyCoefficient(std::int64_t value, std::int64_t& kx, std::int64_t& ky,
                          std::int64_t& xp) const;
    [[gnu::always_inline]] inline std::uint32_t fetch(std::int64_t x, std::int64_t y);

    const Vdp2Memory& memory_;
    bool doubledWidth_;
    bool interlaced_;
    CharacterMap map_;
    PixelFormat pixel_;
    bool reservedDepth_;
    bool bitmap_;
    bool twoByTwo_;
    std::uint32_t mapWidthMask_;
    std::uint32_t mapHeightMask_;
    std::int64_t boundWidth_;
    std::int64_t boundHeight_;
    std::uint32_t bitmapHeight_;
    std::uint32_t bitmapBase_;
    std::uint32_t bitmapPalette_;
    unsigned overMode_;
    PatternName overName_;
    unsigned readControl_;
    bool coefficientsOn_;
    bool oneWordCoefficients_;
    bool coefficientsInColorRam_;
    unsigned coefficientMode_;
    std::uint32_t coefficientBase_;

    RotationParameterSet parameters_;
    RotationSetup setup_;
    bool wholeStep_;
    ScreenStep step_;

    RotationRow row_{};
    bool rowTransparent_ = false;
    std::int64_t rowKx_ = 0;
    std::int64_t rowKy_ = 0;
    std::int64_t rowXp_ = 0;
};

} // namespace velmora::vdp2
