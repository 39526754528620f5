#include "video/vdp1_segment.hpp"

#include "video/vdp1_colour_calculation.hpp"
#include "video/vdp1_texel.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora::vdp1 {

namespace {

// One attribute of the walk: at step k it equals start + k * delta / n, truncated toward zero,
// kept exactly with a remainder accumulator.
struct Stepper {
    std::int32_t value = 0;
    std::int32_t whole = 0;
    std::int32_t carry = 0;
    std::int64_t remainder = 0;
    std::int64_t accumulator = 0;
    std::int64_t n = 0;

    Stepper() = default;
    Stepper(std::int32_t start, std::int32_t end, std::int64_t steps, std::int64_t k) : n(steps) {
        value = start;
        if (n == 0) {
            return;
        }
        const std::int64_t delta = std::int64_t{end} - start;
        const std::int64_t magnitude = std::abs(delta);
        const std::int32_t sign = delta < 0 ? -1 : 1;
        whole = sign * static_cast<std::int32_t>(magnitude / n);
        carry = sign;
        remainder = magnitude % n;
        const std::int64_t progress = k * magnitude;
        value = static_cast<std::int32_t>(start + sign * (progress / n));
        accumulator = progress % n;
    }

    void advance() {
        value += whole;
        accumulator += remainder;
        if (accumulator >= n) {
            accumulator -= n;
            value += carry;
        }
    }
};

struct StepRange {
    std::int64_t first;
    std::int64_t last;
};

// The steps of an n-step walk of one axis from `start` by `delta` whose value lies in [lo, hi];
// the walk is monotone, so they form one range (empty when first > last).
StepRange stepsWithin(std::int64_t start, std::int64_t delta, std::int64_t n, std::int64_t lo,
                      std::int64_t hi) {
    // Along the walk the value is start +- q(k), q(k) = floor(k * |delta| / n) rising 0..|delta|.
    const std::int64_t magnitude = std::abs(delta);
    const std::int64_t qLow = delta >= 0 ? lo - start : start - hi;
    const std::int64_t qHigh = delta >= 0 ? hi - start : start - lo;
    if (qHigh < 0 || qLow > magnitude) {
        return {1, 0};
    }
    const std::int64_t first = qLow <= 0 ? 0 : (qLow * n + magnitude - 1) / magnitude;
    const std::int64_t last = qHigh >= magnitude ? n : ((qHigh + 1) * n - 1) / magnitude;
    return {first, last};
}

} // namespace

SegmentContext makeSegmentContext(std::span<const std::uint8_t> vram, const CommandTable& table,
                                  const CommandListState& state,
                                  std::span<std::uint8_t> framebuffer, bool eightBit,
                                  std::uint8_t fbcr) {
    const FramebufferGeometry geometry = FramebufferGeometry::of(eightBit, fbcr);
    const unsigned code = table.code();
    return SegmentContext{
        vram,
        framebuffer,
        state,
        geometry,
        DrawMode::decode(table.pmod),
        static_cast<std::int32_t>(std::min<std::int64_t>(state.systemClipX, geometry.width - 1)),
        static_cast<std::int32_t>(std::min<std::int64_t>(state.systemClipY, geometry.height - 1)),
        code == kCodeScaledSprite || code == kCodeDistortedSprite,
        table.colr,
        (table.ctrl & kCtrlFlipHorizontal) != 0,
        (table.ctrl & kCtrlFlipVertical) != 0,
        static_cast<std::int32_t>(table.characterWidth()),
        static_cast<std::int32_t>(table.characterHeight()),
        table.characterAddress()};
}

void plotSegment(const Vertex& start, const Vertex& end, const SegmentContext& c) {
    const std::int32_t right = c.rightLimit;
    const std::int32_t bottom = c.bottomLimit;
    if ((start.x < 0 && end.x < 0) || (start.x > right && end.x > right) ||
        (start.y < 0 && end.y < 0) || (start.y > bottom && end.y > bottom)) {
        return;
    }
    const DrawMode& mode = c.mode;
    if (!c.textured && c.colr == 0 && !mode.transparentDrawn) {
        return;
    }
    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));

    // Without end codes to count, points outside the window can be left out of the walk.
    const bool countEndCodes = c.textured && !mode.endCodesDisabled;
    std::int64_t first = 0;
    std::int64_t last = n;
    if (!countEndCodes && n > 0) {
        const StepRange xs = stepsWithin(start.x, dx, n, 0, right);
        const StepRange ys = stepsWithin(start.y, dy, n, 0, bottom);
        first = std::max(xs.first, ys.first);
        last = std::min(xs.last, ys.last);
    }
    if (first > last) {
        return;
    }

    const bool gouraud = mode.gouraud;
    Stepper x(start.x, end.x, n, first);
    Stepper y(start.y, end.y, n, first);
    Stepper u = c.textured ? Stepper(start.u, end.u, n, first) : Stepper();
    Stepper v = c.textured ? Stepper(start.v, end.v, n, first) : Stepper();
    Stepper r = gouraud ? Stepper(start.r, end.r, n, first) : Stepper();
    Stepper g = gouraud ? Stepper(start.g, end.g, n, first) : Stepper();
    Stepper b = gouraud ? Stepper(start.b, end.b, n, first) : Stepper();
    auto advance = [&] {
        x.advance();
        y.advance();
        if (c.textured) {
            u.advance();
            v.advance();
        }
        if (gouraud) {
            r.advance();
            g.advance();
            b.advance();
        }
    };

    const std::uint8_t* vram = c.vram.data();
    std::uint8_t* framebuffer = c.framebuffer.data();
    const std::uint16_t terminator = endCode(mode.colourMode);
    int endCodes = 0;
    for (std::int64_t k = first; k <= last; ++k, advance()) {
        const std::int32_t px = x.value;
        const std::int32_t py = y.value;
        const bool inside = px >= 0 && px <= right && py >= 0 && py <= bottom &&
                            c.geometry.lineInField(py) && userClipPasses(mode, c.state, px, py) &&
                            meshPasses(mode, px, py);
        if (!inside && !countEndCodes) {
            continue;
        }
        std::uint16_t colour = c.colr;
        if (c.textured) {
            const std::int32_t column = c.flipHorizontal ? c.characterWidth - 1 - u.value : u.value;
            const std::int32_t row = c.flipVertical ? c.characterHeight - 1 - v.value : v.value;
            const std::uint32_t index =
                static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(c.characterWidth) +
                static_cast<std::uint32_t>(column);
            const Texel texel = fetchTexel(vram, mode.colourMode, c.characterBase, index, c.colr);
            if (countEndCodes && texel.raw == terminator) {
                if (++endCodes == 2) {
                    return;
                }
                continue;
            }
            if (!mode.transparentDrawn && isTransparent(mode.colourMode, texel.raw)) {
                continue;
            }
            colour = texel.colour;
        }
        if (!inside) {
            continue;
        }
        const std::uint32_t offset = c.geometry.offset(px, py);
        const std::uint16_t current = c.geometry.read(framebuffer, offset);
        if (gouraud) {
            colour = applyGouraud(colour, r.value, g.value, b.value);
        }
        std::uint16_t result;
        if (calculateColour(mode.colourCalculation, colour, current, result)) {
            c.geometry.write(framebuffer, offset, result, mode.msbOn);
        }
    }
}

} // namespace velmora::vdp1
