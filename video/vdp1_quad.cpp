/*
 * Turns a four-cornered shape into line segments and hands each one to plotSegment, which draws
 * it. scanConvertQuad cuts the quad with whole rows in double arithmetic and emits at most one
 * horizontal span per row, while drawQuadFan steps along A-D and B-C in integers and joins each
 * pair of points. The row scan fills everything between the outermost crossings, so it suits
 * shapes that a row meets in a single stretch, which is what isConvex tests. Nothing is kept
 * between calls.
 */
#include "video/vdp1_quad.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora::vdp1 {

namespace {

// Column and attribute tolerance of the scan conversion: a value this close to a whole number is
// taken as that number, since it is whole in exact arithmetic.
constexpr double kTolerance = 1e-9;

struct Crossing {
    double x, r, g, b, u, v;
};

Crossing crossingOf(const Vertex& p) {
    return Crossing{double(p.x), double(p.r), double(p.g), double(p.b), double(p.u), double(p.v)};
}

Crossing interpolate(const Crossing& p, const Crossing& q, double t) {
    return Crossing{p.x + (q.x - p.x) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
                    p.b + (q.b - p.b) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
}

// Coordinates and attributes stay far inside the 64-bit range, so a cast truncates toward zero.
double truncated(double value) {
    return static_cast<double>(static_cast<std::int64_t>(value));
}

double floorOf(double value) {
    const double whole = truncated(value);
    return value < whole ? whole - 1 : whole;
}

double ceilOf(double value) {
    const double whole = truncated(value);
    return value > whole ? whole + 1 : whole;
}

// Truncates toward zero, after taking a value within the tolerance of a whole number as whole.
std::int32_t truncateAttribute(double value) {
    // 6.9999999999 gives whole 6 and rest 0.9999999999, so it becomes 7 instead of 6;
    // -6.9999999999 becomes -7 in the same way.
    const double whole = truncated(value);
    const double rest = value - whole;
    if (rest >= 1 - kTolerance) {
        return static_cast<std::int32_t>(whole) + 1;
    }
    if (rest <= -(1 - kTolerance)) {
        return static_cast<std::int32_t>(whole) - 1;
    }
    return static_cast<std::int32_t>(whole);
}

// The column and row come in already whole; only the attributes are interpolated, at fraction s of
// the way between the two crossings.
Vertex spanEnd(const Crossing& left, const Crossing& right, std::int32_t x, std::int32_t y,
               double s) {
    const Crossing at = interpolate(left, right, s);
    return Vertex{x,
                  y,
                  truncateAttribute(at.r),
                  truncateAttribute(at.g),
                  truncateAttribute(at.b),
                  truncateAttribute(at.u),
                  truncateAttribute(at.v)};
}

// Turn direction at q on the way p, q, r: the sign tells the side, zero means collinear or
// repeated points. The operands are widened before subtracting so that the products are formed in
// 64 bits.
std::int64_t cross(const Vertex& p, const Vertex& q, const Vertex& r) {
    return (std::int64_t{q.x} - p.x) * (std::int64_t{r.y} - q.y) -
           (std::int64_t{q.y} - p.y) * (std::int64_t{r.x} - q.x);
}

// Reaches `to` exactly at i == n. The division truncates toward zero, so 10 to 3 at i = 1, n = 2
// gives 10 - 3 = 7, not 6. n must not be zero.
std::int32_t lerp(std::int32_t from, std::int32_t to, std::int64_t i, std::int64_t n) {
    return static_cast<std::int32_t>(from + (std::int64_t{to} - from) * i / n);
}

} // namespace

bool isConvex(const Quad& q) {
    bool positive = false;
    bool negative = false;
    for (int k = 0; k < 4; ++k) {
        const std::int64_t product = cross(q[k], q[(k + 1) % 4], q[(k + 2) % 4]);
        positive = positive || product > 0;
        negative = negative || product < 0;
    }
    // Equal flags mean either turns both ways (concave or self-crossing) or no turn at all (all
    // corners on one line); both are rejected.
    return positive != negative;
}

std::uint64_t scanConvertQuad(const Quad& q, const SegmentContext& c) {
    std::int32_t minY = q[0].y;
    std::int32_t maxY = q[0].y;
    for (const Vertex& corner : q) {
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const std::int32_t firstRow = std::max(minY, 0);
    const std::int32_t lastRow = std::min(maxY, c.bottomLimit);
    std::uint64_t points = 0;
    for (std::int32_t y = firstRow; y <= lastRow; ++y) {
        // Counted before the field test, so a row of the other field still adds one to the result.
        ++points;
        if (!c.geometry.lineInField(y)) {
            continue;
        }
        // Up to two crossings per edge, in edge order A-B, B-C, C-D, D-A.
        Crossing crossings[8];
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            const Vertex& p = q[k];
            const Vertex& e = q[(k + 1) % 4];
            // Both ends are inclusive, so a row through a corner gets a crossing from each edge
            // that meets there.
            if (y < std::min(p.y, e.y) || y > std::max(p.y, e.y)) {
                continue;
            }
            // A level edge lies wholly on the row and gives both its corners; this also keeps the
            // division below from dividing by zero.
            if (p.y == e.y) {
                crossings[count++] = crossingOf(p);
                crossings[count++] = crossingOf(e);
            } else {
                const double t = double(y - p.y) / double(e.y - p.y);
                crossings[count++] = interpolate(crossingOf(p), crossingOf(e), t);
            }
        }
        if (count == 0) {
            continue;
        }
        // On equal x the left end keeps the earliest crossing and the right end takes the latest,
        // so edge order decides whose attributes are used.
        int left = 0;
        int right = 0;
        for (int k = 1; k < count; ++k) {
            if (crossings[k].x < crossings[left].x) {
                left = k;
            }
            if (crossings[k].x >= crossings[right].x) {
                right = k;
            }
        }
        const Crossing& l = crossings[left];
        const Crossing& r = crossings[right];
        // Rounds inward and clips: crossings at 2.3 and 7.8 give columns 3 to 7, while 2.3 and 2.8
        // give 3 and 2, an empty span. The tolerance keeps a crossing computed as 3.0000000001 in
        // column 3.
        const double xl = std::max(ceilOf(l.x - kTolerance), 0.0);
        const double xr = std::min(floorOf(r.x + kTolerance), double(c.rightLimit));
        if (xl > xr) {
            continue;
        }
        const double width = r.x - l.x;
        // Fractions are measured from the unclipped crossing, so clipping does not shift the
        // attributes: with crossings at -10 and 30, column 0 starts at s = 0.25. A span of zero
        // width uses the left crossing for both ends.
        const double s = width == 0 ? 0 : (xl - l.x) / width;
        const double e = width == 0 ? 0 : (xr - l.x) / width;
        points += plotSegment(spanEnd(l, r, static_cast<std::int32_t>(xl), y, s),
                              spanEnd(l, r, static_cast<std::int32_t>(xr), y, e), c);
    }
    return points;
}

std::uint64_t drawQuadFan(const Quad& q, const SegmentContext& c) {
    const Vertex& a = q[0];
    const Vertex& b = q[1];
    const Vertex& cc = q[2];
    const Vertex& d = q[3];
    // The longest coordinate difference of the two edges, so that neither edge moves more than one
    // pixel per line. If A-D spans 10 and B-C spans 5, 11 lines are drawn and the B-C end moves on
    // every second one.
    const std::int64_t n =
        std::max({std::abs(std::int64_t{cc.x} - b.x), std::abs(std::int64_t{a.y} - d.y),
                  std::abs(std::int64_t{a.x} - d.x), std::abs(std::int64_t{cc.y} - b.y)});
    // A equals D and B equals C: the quad is the single line A-B, and lerp could not divide by n.
    if (n == 0) {
        return 1 + plotSegment(a, b, c);
    }
    const bool gouraud = c.mode.gouraud;
    std::uint64_t points = 0;
    for (std::int64_t i = 0; i <= n; ++i) {
        Vertex from = a;
        Vertex to = b;
        from.x = lerp(a.x, d.x, i, n);
        from.y = lerp(a.y, d.y, i, n);
        to.x = lerp(b.x, cc.x, i, n);
        to.y = lerp(b.y, cc.y, i, n);
        // Attributes that are not in use keep the corner values of A and B, which the walk does
        // not read.
        if (gouraud) {
            from.r = lerp(a.r, d.r, i, n);
            from.g = lerp(a.g, d.g, i, n);
            from.b = lerp(a.b, d.b, i, n);
            to.r = lerp(b.r, cc.r, i, n);
            to.g = lerp(b.g, cc.g, i, n);
            to.b = lerp(b.b, cc.b, i, n);
        }
        if (c.textured) {
            from.u = lerp(a.u, d.u, i, n);
            from.v = lerp(a.v, d.v, i, n);
            to.u = lerp(b.u, cc.u, i, n);
            to.v = lerp(b.v, cc.v, i, n);
        }
        points += 1 + plotSegment(from, to, c);
    }
    return points;
}

} // namespace velmora::vdp1
