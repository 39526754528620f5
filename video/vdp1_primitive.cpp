/*
 * Draws the command of one table and returns the points it walked, which run_vdp1_list charges to
 * its budget. Normal sprites go to their own routine. For the other drawn codes
 * draw_vdp1_primitive builds a SegmentContext, works out corners A to D in framebuffer
 * coordinates, drops shapes wholly outside the limits and hands the rest to the line or quad
 * drawing.
 */
#include "video/vdp1_primitive.hpp"

#include "aot/big_endian.hpp"
#include "video/vdp1_normal_sprite.hpp"
#include "video/vdp1_quad.hpp"
#include "video/vdp1_texel.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {

using namespace vdp1;

// The Gouraud bit, 4, plus the shadow calculation, 1.
constexpr unsigned kGouraudWithShadow = 5; // CMDPMOD bits 2-0

// The normal sprite is absent because it is dispatched before this test. Clipping and
// local-coordinate codes are handled by the list walker.
bool isDrawnCode(unsigned code) {
    return code == kCodeScaledSprite || code == kCodeDistortedSprite || code == kCodePolygon ||
           code == kCodePolyline || code == kCodeLine;
}

// Gouraud table entry k (A = 0 .. D = 3): 5-bit channels offset by -16.
void readGouraud(const std::uint8_t* vram, std::uint16_t grda, int k, Vertex& corner) {
    // An entry takes 2 bytes: grda 0x10 with k = 2 reads at 0x84. The largest grda puts entry D in
    // the last two bytes of VRAM.
    const std::uint16_t word = loadBe16(vram + std::uint32_t{grda} * 8 + 2u * k);
    // Offsets run from -16 to 15, and a channel of 16 changes nothing, so the word 0x4210 leaves a
    // colour as it was.
    corner.r = static_cast<std::int32_t>(word & 0x1F) - 16;
    corner.g = static_cast<std::int32_t>((word >> 5) & 0x1F) - 16;
    corner.b = static_cast<std::int32_t>((word >> 10) & 0x1F) - 16;
}

// The last two values of a corner are its texel position, which ends at the last texel: a 16 x 8
// character has (15, 7) at C.
Quad cornersOf(const std::uint8_t* vram, const CommandTable& t, const CommandListState& state) {
    const std::int32_t w = static_cast<std::int32_t>(t.characterWidth());
    const std::int32_t h = static_cast<std::int32_t>(t.characterHeight());
    Quad quad{Vertex{signed11(t.xa), signed11(t.ya), 0, 0, 0, 0, 0},
              Vertex{signed11(t.xb), signed11(t.yb), 0, 0, 0, w - 1, 0},
              Vertex{signed11(t.xc), signed11(t.yc), 0, 0, 0, w - 1, h - 1},
              Vertex{signed11(t.xd), signed11(t.yd), 0, 0, 0, 0, h - 1}};
    for (int k = 0; k < 4; ++k) {
        quad[k].x += state.localX;
        quad[k].y += state.localY;
        readGouraud(vram, t.grda, k, quad[k]);
    }
    return quad;
}

// A zoom-point component: 3 anchors the far edge at A, 2 the centre, 0 and 1 the near edge.
std::int32_t anchoredStart(std::int32_t a, std::int32_t extent, unsigned component) {
    // With a = 100 and extent 40, component 3 starts at 60, 2 at 80 and the others at 100.
    switch (component) {
    case 3:
        return a - extent;
    case 2:
        return a - extent / 2;
    default:
        return a;
    }
}

// The scaled sprite becomes the axis-aligned rectangle its zoom point describes.
void placeScaledSprite(const CommandTable& t, Quad& q) {
    std::int32_t left = q[0].x;
    std::int32_t top = q[0].y;
    std::int32_t right = q[2].x;
    std::int32_t bottom = q[2].y;
    const unsigned zp = t.zoomPoint();
    // With zoom point 0 the rectangle spans corners A and C. Otherwise vertex B holds a width and
    // height, so its words are read again from the table, without the local offset that cornersOf
    // added.
    if (zp != 0) {
        const std::int32_t width = signed11(t.xb);
        const std::int32_t height = signed11(t.yb);
        // The low two bits place the sprite horizontally, the high two vertically: 0xA centres it
        // both ways.
        left = anchoredStart(q[0].x, width, zp & 3);
        top = anchoredStart(q[0].y, height, zp >> 2);
        right = left + width;
        bottom = top + height;
    }
    // Only positions are replaced; the Gouraud offsets and texel positions set by cornersOf stay
    // with their corners.
    q[0].x = left;
    q[0].y = top;
    q[1].x = right;
    q[1].y = top;
    q[2].x = right;
    q[2].y = bottom;
    q[3].x = left;
    q[3].y = bottom;
}

// Compares the bounding box with the limits, which are themselves inside. A shape that passes may
// still miss the screen. For a line the unused corners C and D enlarge the box, which can keep the
// line from being dropped here but cannot drop a visible one.
bool entirelyOutside(const Quad& q, const SegmentContext& c) {
    auto byX = [](const Vertex& p, const Vertex& e) { return p.x < e.x; };
    auto byY = [](const Vertex& p, const Vertex& e) { return p.y < e.y; };
    const auto [minX, maxX] = std::minmax_element(q.begin(), q.end(), byX);
    const auto [minY, maxY] = std::minmax_element(q.begin(), q.end(), byY);
    return maxX->x < 0 || minX->x > c.rightLimit || maxY->y < 0 || minY->y > c.bottomLimit;
}

} // namespace

std::uint64_t draw_vdp1_primitive(std::span<const std::uint8_t> vram, std::uint32_t address,
                                  const CommandListState& state,
                                  std::span<std::uint8_t> framebuffer, bool eightBit,
                                  std::uint8_t fbcr) {
    if (vram.size() != kVramBytes || address > kLastTableAddress ||
        framebuffer.size() != kFramebufferBytes) {
        throw std::invalid_argument("Invalid native primitive buffers/command range");
    }
    const CommandTable table = readCommandTable(vram, address);
    const unsigned code = table.code();
    if (code == kCodeNormalSprite) {
        return draw_vdp1_normal_sprite(vram, address, state, framebuffer, eightBit, fbcr);
    }
    if (!isDrawnCode(code)) {
        throw std::runtime_error("VDP1 primitive pending: type=" + std::to_string(code) +
                                 " offset=" + std::to_string(address));
    }
    // Refused before the size and position tests, so the error comes even when nothing would be
    // drawn.
    if ((table.pmod & 7) == kGouraudWithShadow) {
        throw std::runtime_error("Prohibited VDP1 color calculation mode");
    }
    const SegmentContext context =
        makeSegmentContext(vram, table, state, framebuffer, eightBit, fbcr);
    // Size and colour mode matter just to textured commands. An empty character returns before its
    // format is judged.
    if (context.textured) {
        if (context.characterWidth == 0 || context.characterHeight == 0) {
            return 0;
        }
        if (isReservedColourMode(context.mode.colourMode)) {
            throw std::runtime_error("Reserved VDP1 texture format");
        }
    }
    Quad quad = cornersOf(vram.data(), table, state);
    if (code == kCodeScaledSprite) {
        placeScaledSprite(table, quad);
    }
    if (entirelyOutside(quad, context)) {
        return 0;
    }
    switch (code) {
    case kCodeLine:
        return 1 + plotSegment(quad[0], quad[1], context);
    case kCodePolyline: {
        std::uint64_t points = 0;
        for (int k = 0; k < 4; ++k) {
            // The modulo joins D back to A, closing the outline at k = 3.
            points += 1 + plotSegment(quad[k], quad[(k + 1) % 4], context);
        }
        return points;
    }
    default:
        // Scaled sprites, distorted sprites and polygons end here, and the shape alone decides
        // between the two fill methods.
        return isConvex(quad) ? scanConvertQuad(quad, context) : drawQuadFan(quad, context);
    }
}

} // namespace velmora
