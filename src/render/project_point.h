// The per-point projection, inline for the point routines.
#pragma once

#include <xmmintrin.h>  // x86-64 has SSE in every build

#include "render/renderer.h"

namespace lum::render {

// Round to nearest, with values beyond int32 (and NaN) pinned inside it first.
inline int32_t roundToInt32(float v) {
    if (!(v > -2.1e9f)) return -2100000000;
    if (v > 2.1e9f) return 2100000000;
    return _mm_cvt_ss2si(_mm_set_ss(v));  // round to nearest (the default rounding mode)
}

// World point to screen slot: two dot products, one rounding, and halving towards the tile
// centre while a coordinate lies beyond 16383, so the clipper's 16-bit arithmetic holds.
inline void projectPointInline(Renderer& r, float x, float y, float z, uint32_t slot) {
    if (slot >= r.pointSlots) return;
    const ViewTransform& t = r.transform;
    int32_t sx = roundToInt32(t.ax * x + t.ay * y + t.az * z + t.a0);
    int32_t sy = roundToInt32(t.bx * x + t.by * y + t.bz * z + t.b0);
    constexpr uint32_t SPAN = 2 * SCREEN_COORD_LIMIT;
    while (uint32_t(sx + SCREEN_COORD_LIMIT) > SPAN || uint32_t(sy + SCREEN_COORD_LIMIT) > SPAN) {
        sx >>= 1;
        sy >>= 1;
    }
    r.points[2 * slot] = int16_t(t.cx + sx);
    r.points[2 * slot + 1] = int16_t(t.cy + sy);
}

// Slot `to` and its thick twin get what slots `from` and its twin hold: what a point routine
// writes there for the same point again, without projecting it twice (a twin only a thick
// routine wrote is stale either way, and no thin output reads it).
inline void repeatPointSlot(Renderer& r, uint32_t from, uint32_t to) {
    if (from >= r.pointSlots || to >= r.pointSlots) return;
    r.points[2 * to] = r.points[2 * from];
    r.points[2 * to + 1] = r.points[2 * from + 1];
    if (uint64_t(to) + THICK_SLOT_OFFSET >= r.pointSlots || uint64_t(from) + THICK_SLOT_OFFSET >= r.pointSlots) return;
    r.points[2 * (to + THICK_SLOT_OFFSET)] = r.points[2 * (from + THICK_SLOT_OFFSET)];
    r.points[2 * (to + THICK_SLOT_OFFSET) + 1] = r.points[2 * (from + THICK_SLOT_OFFSET) + 1];
}

// Block coordinates to screen slot: the block transform's first three rows, then the projection
// (the draw pass's point routine inside blocks).
inline void projectBlockPointInline(Renderer& r, float x, float y, float z, uint32_t slot) {
    const Matrix4& m = r.block.transform;
    const float wx = m[0] * x + m[1] * y + m[2] * z + m[3];
    const float wy = m[4] * x + m[5] * y + m[6] * z + m[7];
    const float wz = m[8] * x + m[9] * y + m[10] * z + m[11];
    projectPointInline(r, wx, wy, wz, slot);
}

// projectBlockPointInline at z = 0 for a transform whose z column (m[2], m[6], m[10]) is finite:
// those terms are then zeros, which leave every sum's value alone (at most a zero's sign, which
// the projection's rounding does not see), so the slot gets the same point.
inline void projectPlanarBlockPointInline(Renderer& r, float x, float y, uint32_t slot) {
    const Matrix4& m = r.block.transform;
    const float wx = m[0] * x + m[1] * y + m[3];
    const float wy = m[4] * x + m[5] * y + m[7];
    const float wz = m[8] * x + m[9] * y + m[11];
    projectPointInline(r, wx, wy, wz, slot);
}

}  // namespace lum::render
