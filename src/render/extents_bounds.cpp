#include "render/extents_bounds.h"

#include <algorithm>
#include <cmath>

namespace lum::render {
namespace {

// A float step of a point routine rounds each product and sum to within 2^-24 of it, so one
// coordinate (at most four products and three sums) within 2^-21 of the sum of the terms'
// magnitudes; 2^-20 of it, and a little more for results near the float underflow.
constexpr double RELATIVE_ROUNDING = 1.0 / (1 << 20);
constexpr double ABSOLUTE_ROUNDING = 1e-30;
// The curve's direction: its length within 2^-12 of 1.
constexpr double CURVE_REACH = 1.0 + 1.0 / (1 << 12);

// Rows of a matrix (stride floats apart) applied as a point routine does: x' = a0 x + a1 y +
// a2 z (+ a3 with a translation).
PointBounds applyRows(const float* rows, int stride, bool translated, const PointBounds& in) {
    PointBounds out;
    for (int i = 0; i < 3; ++i) {
        const float* a = rows + i * stride;
        double lo = translated ? double(a[3]) : 0.0;
        double hi = lo;
        double magnitude = std::fabs(lo);
        for (int j = 0; j < 3; ++j) {
            const double u = double(a[j]) * in.lo[size_t(j)], v = double(a[j]) * in.hi[size_t(j)];
            lo += std::min(u, v);
            hi += std::max(u, v);
            magnitude += std::fabs(double(a[j])) * std::max(std::fabs(in.lo[size_t(j)]), std::fabs(in.hi[size_t(j)]));
        }
        const double widen = magnitude * RELATIVE_ROUNDING + ABSOLUTE_ROUNDING;
        out.lo[size_t(i)] = lo - widen;
        out.hi[size_t(i)] = hi + widen;
    }
    return out;
}

bool withinExtents(const Renderer& r, const PointBounds& world) {
    for (size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(world.lo[i]) || !std::isfinite(world.hi[i])) return false;
        if (!(world.lo[i] >= double(r.walk.extMin[i]) && world.hi[i] <= double(r.walk.extMax[i]))) return false;
    }
    return true;
}

// z of a 2D routine: the elevation, and for a thick form the elevation plus the thickness as
// the routine adds them (in float).
void elevationBounds(const Renderer& r, bool thick, PointBounds& p) {
    const float base = r.record.elevation;
    const float top = thick ? base + r.record.thickness : base;
    p.lo[2] = std::min(base, top);
    p.hi[2] = std::max(base, top);
}

}  // namespace

PointBounds curveBounds(float cx, float cy, float radius, float z) {
    const double reach = std::fabs(double(radius)) * CURVE_REACH;
    PointBounds p;
    // Each handed coordinate is the double sum rounded to float.
    const double widenX = (std::fabs(double(cx)) + reach) * RELATIVE_ROUNDING + ABSOLUTE_ROUNDING;
    const double widenY = (std::fabs(double(cy)) + reach) * RELATIVE_ROUNDING + ABSOLUTE_ROUNDING;
    p.lo = {double(cx) - reach - widenX, double(cy) - reach - widenY, double(z)};
    p.hi = {double(cx) + reach + widenX, double(cy) + reach + widenY, double(z)};
    return p;
}

bool recordPointsWithinExtents(const Renderer& r, const PointBounds& handed) {
    const unsigned form = r.record.header.flags & 7;
    PointBounds p = handed;
    // Form 0 takes the z it is handed; the others the record's elevation.
    if (form != 0) elevationBounds(r, (form & display_list::RF_THICKNESS) != 0, p);
    if (form & display_list::RF_EXTRUSION) p = applyRows(r.record.extrusion.data(), 3, false, p);
    if (r.block.points == &POINTS_EXTENTS_BLOCK) p = applyRows(r.block.transform.data(), 4, true, p);
    return withinExtents(r, p);
}

bool glyphPointsWithinExtents(const Renderer& r, const Matrix4& m, float minX, float minY, float maxX, float maxY,
                              bool thick) {
    PointBounds p;
    p.lo = {double(minX), double(minY), 0.0};
    p.hi = {double(maxX), double(maxY), 0.0};
    if (thick) {
        const float top = 0.0f + r.record.thickness;
        p.lo[2] = std::min(0.0, double(top));
        p.hi[2] = std::max(0.0, double(top));
    }
    return withinExtents(r, applyRows(m.data(), 4, true, p));
}

}  // namespace lum::render
