/*
 * Draws one straight segment into the framebuffer, with optional texture, Gouraud shading, mesh,
 * user clipping and colour calculation. makeSegmentContext gathers what stays the same for a whole
 * command; plotSegment then rejects segments that cannot show, works out which steps fall inside
 * the clip window and picks the matching instance of walk. That loop moves position, texel and
 * shading in lockstep and relies on plotSegment's checks: it does not test the window again, nor
 * the field of a horizontal row.
 */
#include "video/vdp1_segment.hpp"

#include "video/vdp1_colour_calculation.hpp"
#include "video/vdp1_step.hpp"
#include "video/vdp1_texel.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora::vdp1 {

namespace {

// An inclusive range of step numbers.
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
    // The bounds turned into distances from the start. Falling from 10 with lo 0 and hi 5, the
    // distance must lie in 5 to 10.
    const std::int64_t qLow = delta >= 0 ? lo - start : start - hi;
    const std::int64_t qHigh = delta >= 0 ? hi - start : start - lo;
    // The start is already past the far bound, or the walk ends short of the near one.
    if (qHigh < 0 || qLow > magnitude) {
        return {1, 0};
    }
    // The first step whose floor reaches qLow and the last whose floor does not exceed qHigh. For
    // a walk from 0 by 5 in 10 steps with bounds 2 and 3, first is 24 / 5 = 4 and last is 39 / 5 =
    // 7; steps 3 and 8 would give 1 and 4. With a delta of zero neither division is reached, as
    // the tests before them catch it.
    const std::int64_t first = qLow <= 0 ? 0 : (qLow * n + magnitude - 1) / magnitude;
    const std::int64_t last = qHigh >= magnitude ? n : ((qHigh + 1) * n - 1) / magnitude;
    return {first, last};
}

// Draws the walk's points from step `visible.first` to `visible.last`, the steps whose point lies
// inside the clip window; no later point can be drawn. With end codes to count, the steps before
// the window are walked first, for their end codes only. Texturing with its colour mode, shading
// and a horizontal walk (every span of a scan-converted quad) are template arguments so that
// each combination's loop stays lean.
template <bool Textured, unsigned ColourMode, bool Gouraud, bool Horizontal>
void walk(const Vertex& start, const Vertex& end, const SegmentContext& c, std::int64_t n,
          const StepRange visible) {
    // Local copies: framebuffer stores may alias anything reached through a reference.
    const DrawMode mode = c.mode;
    const FramebufferGeometry geometry = c.geometry;
    const CommandListState state = c.state;
    const std::uint32_t characterWidth = static_cast<std::uint32_t>(c.characterWidth);
    const std::uint32_t characterBase = c.characterBase;
    const std::uint16_t colr = c.colr;
    const std::uint8_t* const vram = c.vram.data();
    std::uint8_t* const framebuffer = c.framebuffer.data();
    const bool countEndCodes = Textured && !mode.endCodesDisabled;
    // Lets a point skip both tests when the command uses neither user clipping nor mesh.
    const bool perPointTests = mode.userClip || mode.mesh;
    const std::uint16_t terminator = endCode(ColourMode);
    const std::int32_t rowY = start.y;
    // A horizontal walk computes the offset of column 0 once and adds px * pixelBytes for each
    // point.
    const std::uint32_t rowOffset = Horizontal ? geometry.offset(0, rowY) : 0;
    const std::uint32_t pixelBytes = geometry.eightBit ? 1 : 2;
    const std::int64_t visibleFirst = visible.first;
    const std::int64_t visibleLast = visible.last;

    // A flip walks the texel column (row) W - 1 - u (H - 1 - v); since the steps truncate toward
    // zero, that is the walk from the flipped start to the flipped end.
    auto flipped = [](bool flip, std::int32_t extent, std::int32_t value) {
        return flip ? extent - 1 - value : value;
    };
    // Without end codes to count, the walk starts straight at the first visible step, since Step
    // can begin at any k; otherwise it must read the texels from step 0.
    std::int64_t k = countEndCodes ? 0 : visibleFirst;
    Step x = Horizontal ? Step() : Step(start.x, end.x, n, k);
    Step y = Horizontal ? Step() : Step(start.y, end.y, n, k);
    Step u = Textured ? Step(flipped(c.flipHorizontal, c.characterWidth, start.u),
                             flipped(c.flipHorizontal, c.characterWidth, end.u), n, k)
                      : Step();
    Step v = Textured ? Step(flipped(c.flipVertical, c.characterHeight, start.v),
                             flipped(c.flipVertical, c.characterHeight, end.v), n, k)
                      : Step();
    Step r = Gouraud ? Step(start.r, end.r, n, k) : Step();
    Step g = Gouraud ? Step(start.g, end.g, n, k) : Step();
    Step b = Gouraud ? Step(start.b, end.b, n, k) : Step();
    // A horizontal walk moves x by exactly one a step and keeps y.
    const std::int32_t xStep = end.x < start.x ? -1 : 1;
    // On a horizontal walk n equals |dx|, so step k is exactly k columns away from the start.
    std::int32_t hx = start.x + xStep * static_cast<std::int32_t>(k);
    auto advance = [&] {
        if constexpr (Horizontal) {
            hx += xStep;
        } else {
            x.advance();
            y.advance();
        }
        if constexpr (Textured) {
            u.advance();
            v.advance();
        }
        if constexpr (Gouraud) {
            r.advance();
            g.advance();
            b.advance();
        }
    };
    auto texelIndex = [&] {
        return static_cast<std::uint32_t>(v.value()) * characterWidth +
               static_cast<std::uint32_t>(u.value());
    };

    // Shared by both loops: one end code before the window and one inside it together end the
    // segment.
    int endCodes = 0;
    if constexpr (Textured) {
        for (; k < visibleFirst; ++k, advance()) {
            const Texel texel = fetchTexel(vram, ColourMode, characterBase, texelIndex(), colr);
            if (texel.raw == terminator && ++endCodes == 2) {
                return;
            }
        }
    }
    for (; k <= visibleLast; ++k, advance()) {
        const std::int32_t px = Horizontal ? hx : x.value();
        const std::int32_t py = Horizontal ? rowY : y.value();
        const bool drawable =
            (Horizontal || geometry.lineInField(py)) &&
            (!perPointTests || (userClipPasses(mode, state, px, py) && meshPasses(mode, px, py)));
        // With end codes counted, a point that may not be drawn goes on to the texel fetch,
        // because its texel can still be the one that ends the walk.
        if (!drawable && !countEndCodes) {
            continue;
        }
        std::uint16_t colour = colr;
        if constexpr (Textured) {
            const Texel texel = fetchTexel(vram, ColourMode, characterBase, texelIndex(), colr);
            // Must come before the transparency test: the RGB end code 0x7FFF has bit 15 clear and
            // would be skipped as transparent without being counted. The first end code draws
            // nothing, the second stops the walk.
            if (countEndCodes && texel.raw == terminator) {
                if (++endCodes == 2) {
                    return;
                }
                continue;
            }
            if (!mode.transparentDrawn && isTransparent(ColourMode, texel.raw)) {
                continue;
            }
            colour = texel.colour;
        }
        if (!drawable) {
            continue;
        }
        const std::uint32_t offset = Horizontal
                                         ? rowOffset + static_cast<std::uint32_t>(px) * pixelBytes
                                         : geometry.offset(px, py);
        if constexpr (Gouraud) {
            // Shading is applied to the source colour before it is combined with the framebuffer.
            colour = applyGouraud(colour, r.value(), g.value(), b.value());
        }
        std::uint16_t result = colour;
        // Replace mode writes without reading the framebuffer; in the other modes nothing is
        // written when calculateColour returns false.
        if (mode.colourCalculation == kCalcReplace ||
            calculateColour(mode.colourCalculation, colour, geometry.read(framebuffer, offset),
                            result)) {
            geometry.write(framebuffer, offset, result, mode.msbOn);
        }
    }
}

using Walk = void (*)(const Vertex&, const Vertex&, const SegmentContext&, std::int64_t, StepRange);

// Maps the run-time colour mode to a template instance. Untextured walks do not use the mode, so
// they share one instance, and modes above kModeBank256 are walked as RGB.
template <bool Gouraud, bool Horizontal> Walk walkFor(bool textured, unsigned colourMode) {
    if (!textured) {
        return walk<false, 0, Gouraud, Horizontal>;
    }
    switch (colourMode) {
    case kModeBank16:
        return walk<true, kModeBank16, Gouraud, Horizontal>;
    case kModeLookup16:
        return walk<true, kModeLookup16, Gouraud, Horizontal>;
    case kModeBank64:
        return walk<true, kModeBank64, Gouraud, Horizontal>;
    case kModeBank128:
        return walk<true, kModeBank128, Gouraud, Horizontal>;
    case kModeBank256:
        return walk<true, kModeBank256, Gouraud, Horizontal>;
    default:
        return walk<true, kModeRgb, Gouraud, Horizontal>;
    }
}

} // namespace

SegmentContext makeSegmentContext(std::span<const std::uint8_t> vram, const CommandTable& table,
                                  const CommandListState& state,
                                  std::span<std::uint8_t> framebuffer, bool eightBit,
                                  std::uint8_t fbcr) {
    const FramebufferGeometry geometry = FramebufferGeometry::of(eightBit, fbcr);
    const unsigned code = table.code();
    // The initialisers are positional and must keep the member order of SegmentContext. The limits
    // are the tighter of system clip and framebuffer: with a width of 512, a systemClipX of 600
    // gives 511.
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

std::uint64_t plotSegment(const Vertex& start, const Vertex& end, const SegmentContext& c) {
    const std::int32_t right = c.rightLimit;
    const std::int32_t bottom = c.bottomLimit;
    // Both ends beyond the same side of the window, so no point between them can be inside.
    if ((start.x < 0 && end.x < 0) || (start.x > right && end.x > right) ||
        (start.y < 0 && end.y < 0) || (start.y > bottom && end.y > bottom)) {
        return 0;
    }
    const DrawMode& mode = c.mode;
    // An untextured segment has the one colour colr; if that is zero and transparent pixels are
    // not drawn, nothing would appear.
    if (!c.textured && c.colr == 0 && !mode.transparentDrawn) {
        return 0;
    }
    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));

    const StepRange xs = stepsWithin(start.x, dx, n, 0, right);
    const StepRange ys = stepsWithin(start.y, dy, n, 0, bottom);
    // A point shows only where both axes are in range. From (-10, 5) to (5, -10), x is inside from
    // step 10 and y only up to step 5, so the line passes outside the corner and the range is
    // empty.
    const StepRange visible{std::max(xs.first, ys.first), std::min(xs.last, ys.last)};
    if (visible.first > visible.last) {
        return 0; // no point of the walk can be drawn
    }
    const bool horizontal = dy == 0;
    // The field is tested here once for the whole row, as the horizontal walk leaves it out.
    if (horizontal && !c.geometry.lineInField(start.y)) {
        return 0;
    }
    const Walk chosen = mode.gouraud
                            ? (horizontal ? walkFor<true, true>(c.textured, mode.colourMode)
                                          : walkFor<true, false>(c.textured, mode.colourMode))
                            : (horizontal ? walkFor<false, true>(c.textured, mode.colourMode)
                                          : walkFor<false, false>(c.textured, mode.colourMode));
    chosen(start, end, c, n, visible);
    const bool countEndCodes = c.textured && !mode.endCodesDisabled;
    // For visible steps 10 to 20 this is 11, or 21 when end codes make the walk start at step 0.
    return static_cast<std::uint64_t>(visible.last - (countEndCodes ? 0 : visible.first) + 1);
}

} // namespace velmora::vdp1
