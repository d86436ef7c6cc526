// Glyph points of a text straight into screen slots, for the draw pass's planar block routine.
//
// That routine takes a point through the block transform and then the view projection, in
// float, and rounds. Composed once per text (in double, and from that in float to place points
// four at a time), the same map costs two dot products a point. A point is placed this way only when its value lies further from a rounding boundary
// than the float steps can stray (a bound from the size of their terms); the few others go
// through the point routine itself, so every slot gets the value the routine would give.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>  // x86-64 has SSE2 in every build

#include "render/project_point.h"
#include "render/renderer.h"

namespace lum::render {

// Round to nearest (even), as the float rounding of the point routine does.
inline int64_t roundToInt64(double v) {
    return _mm_cvtsd_si64(_mm_set_sd(v));  // NaN and values beyond int64 give INT64_MIN
}

// Every value from lo to hi, and within margin of them, rounds to one and the same pixel
// coordinate, one the clipper's 16-bit arithmetic holds.
template <class T>
inline bool rangeOnOnePixel(T lo, T hi, T margin) {
    const T mid = T(0.5) * (lo + hi);
    int64_t k;
    if constexpr (sizeof(T) == sizeof(float)) k = roundToInt32(mid);
    else
        k = roundToInt64(mid);
    return k >= -SCREEN_COORD_LIMIT && k <= SCREEN_COORD_LIMIT && lo > T(k) - T(0.5) + margin &&
           hi < T(k) + T(0.5) - margin;
}

struct GlyphProjection {  // declared in renderer.h
    bool usable = false;
    double xx = 0, xy = 0, x0 = 0;  // screen x before rounding, from the tile centre
    double yx = 0, yy = 0, y0 = 0;  // screen y likewise
    double margin = 0.5;            // the float steps' error is below this for |x|, |y| <= bound
    float bound = 0;
    // The same map in float for placing points, four at a time: its own rounding adds to the
    // routine's, so a point must lie further from a half pixel (floatRoom is 0.5 minus both).
    float fxx = 0, fxy = 0, fx0 = 0, fyx = 0, fyy = 0, fy0 = 0;
    float floatRoom = 0;
};

// The composed map for glyph points within `bound` of the origin; not usable when any term is
// not finite or the error bound leaves no room.
inline GlyphProjection composeGlyphProjection(const Renderer& r, float bound) {
    const Matrix4& m = r.block.transform;
    const ViewTransform& t = r.transform;
    GlyphProjection p;
    p.bound = bound;
    const double b = bound;
    // World x, y, z of a glyph point: rows of the block transform without the z column (z = 0).
    const double wxx = m[0], wxy = m[1], wx0 = m[3];
    const double wyx = m[4], wyy = m[5], wy0 = m[7];
    const double wzx = m[8], wzy = m[9], wz0 = m[11];
    p.xx = t.ax * wxx + t.ay * wyx + t.az * wzx;
    p.xy = t.ax * wxy + t.ay * wyy + t.az * wzy;
    p.x0 = t.ax * wx0 + t.ay * wy0 + t.az * wz0 + double(t.a0);
    p.yx = t.bx * wxx + t.by * wyx + t.bz * wzx;
    p.yy = t.bx * wxy + t.by * wyy + t.bz * wzy;
    p.y0 = t.bx * wx0 + t.by * wy0 + t.bz * wz0 + double(t.b0);
    // Largest world terms, then largest screen terms: the float sums of three or four terms
    // err by a few units of 2^-24 of these; 1e-6 of them is well above that.
    const double wx = std::fabs(wxx) * b + std::fabs(wxy) * b + std::fabs(wx0);
    const double wy = std::fabs(wyx) * b + std::fabs(wyy) * b + std::fabs(wy0);
    const double wz = std::fabs(wzx) * b + std::fabs(wzy) * b + std::fabs(wz0);
    const double sx = std::fabs(t.ax) * wx + std::fabs(t.ay) * wy + std::fabs(t.az) * wz + std::fabs(t.a0);
    const double sy = std::fabs(t.bx) * wx + std::fabs(t.by) * wy + std::fabs(t.bz) * wz + std::fabs(t.b0);
    p.margin = 1e-6 * std::max(sx, sy) + 1e-9;
    p.fxx = float(p.xx);
    p.fxy = float(p.xy);
    p.fx0 = float(p.x0);
    p.fyx = float(p.yx);
    p.fyy = float(p.yy);
    p.fy0 = float(p.y0);
    p.floatRoom = float(0.5 - 2.5 * p.margin);
    // The routine multiplies the z column by z = 0: only a finite column leaves the sums alone.
    const bool zColumnFinite = std::isfinite(m[2]) && std::isfinite(m[6]) && std::isfinite(m[10]);
    p.usable = zColumnFinite && std::isfinite(p.xx + p.xy + p.x0 + p.yx + p.yy + p.y0) && std::isfinite(p.margin) &&
               p.margin < 0.25;
    return p;
}

// Slot of one glyph point by the composed map in float; false (slot untouched) when the point
// must go through the point routine.
inline bool placeGlyphPoint(Renderer& r, const GlyphProjection& p, float x, float y, uint32_t slot) {
    if (!p.usable || !(std::fabs(x) <= p.bound && std::fabs(y) <= p.bound) || slot >= r.pointSlots) return false;
    const float vx = p.fxx * x + p.fxy * y + p.fx0;
    const float vy = p.fyx * x + p.fyy * y + p.fy0;
    if (!(std::fabs(vx) <= float(SCREEN_COORD_LIMIT) && std::fabs(vy) <= float(SCREEN_COORD_LIMIT))) return false;
    const int32_t ix = roundToInt32(vx), iy = roundToInt32(vy);
    if (!(std::fabs(vx - float(ix)) < p.floatRoom && std::fabs(vy - float(iy)) < p.floatRoom)) return false;
    r.points[2 * slot] = int16_t(r.transform.cx + ix);
    r.points[2 * slot + 1] = int16_t(r.transform.cy + iy);
    return true;
}

// Places glyph points (x, y pairs) into slots firstSlot, firstSlot + 1, ...: by the composed map
// where it gives the routine's slot, else by the routine's own steps (the draw pass's plain 2D
// block routine at elevation 0 with a finite z column). Made once per text; points go four at
// a time, the last few of a run padded.
class GlyphPlacer {
public:
    GlyphPlacer(Renderer& r, const GlyphProjection& p) : r_(r), p_(p) {
        xx_ = _mm_set1_ps(p.fxx);
        xy_ = _mm_set1_ps(p.fxy);
        x0_ = _mm_set1_ps(p.fx0);
        yx_ = _mm_set1_ps(p.fyx);
        yy_ = _mm_set1_ps(p.fyy);
        y0_ = _mm_set1_ps(p.fy0);
        bound_ = _mm_set1_ps(p.bound);
        room_ = _mm_set1_ps(p.floatRoom);
        limit_ = _mm_set1_ps(float(SCREEN_COORD_LIMIT));
        absMask_ = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        centre_ = _mm_set1_epi32(int32_t(uint16_t(r.transform.cx)) | int32_t(uint32_t(uint16_t(r.transform.cy)) << 16));
    }

    // Returns how many points took the map.
    uint32_t place(const float* xy, uint32_t count, uint32_t firstSlot) {
        uint32_t placed = 0;
        uint32_t i = 0;
        if (p_.usable && uint64_t(firstSlot) + count <= r_.pointSlots) {
            for (; i < count; i += 4) {
                const uint32_t lanes = std::min<uint32_t>(4, count - i);
                __m128 a, b;
                if (lanes == 4) {
                    a = _mm_loadu_ps(xy + 2 * i);
                    b = _mm_loadu_ps(xy + 2 * i + 4);
                } else {
                    alignas(16) float padded[8] = {};
                    std::copy_n(xy + 2 * i, 2 * lanes, padded);
                    a = _mm_load_ps(padded);
                    b = _mm_load_ps(padded + 4);
                }
                const __m128 x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
                const __m128 vx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(xx_, x), _mm_mul_ps(xy_, y)), x0_);
                const __m128 vy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(yx_, x), _mm_mul_ps(yy_, y)), y0_);
                const __m128i ix = _mm_cvtps_epi32(vx), iy = _mm_cvtps_epi32(vy);
                const __m128 dx = _mm_and_ps(_mm_sub_ps(vx, _mm_cvtepi32_ps(ix)), absMask_);
                const __m128 dy = _mm_and_ps(_mm_sub_ps(vy, _mm_cvtepi32_ps(iy)), absMask_);
                __m128 ok = _mm_and_ps(_mm_cmplt_ps(dx, room_), _mm_cmplt_ps(dy, room_));
                ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmple_ps(_mm_and_ps(x, absMask_), bound_),
                                               _mm_cmple_ps(_mm_and_ps(y, absMask_), bound_)));
                ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmple_ps(_mm_and_ps(vx, absMask_), limit_),
                                               _mm_cmple_ps(_mm_and_ps(vy, absMask_), limit_)));
                const int good = _mm_movemask_ps(ok);
                // (x, y) words of four slots: 16-bit sums with the tile centre, as the routine stores.
                const __m128i words = _mm_add_epi16(
                    _mm_packs_epi32(_mm_unpacklo_epi32(ix, iy), _mm_unpackhi_epi32(ix, iy)), centre_);
                int16_t* slots = r_.points.data() + 2 * size_t(firstSlot + i);
                if (lanes == 4 && good == 0xF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(slots), words);
                    placed += 4;
                    continue;
                }
                alignas(16) int16_t lane[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(lane), words);
                for (uint32_t k = 0; k < lanes; ++k) {
                    if ((good >> k) & 1) {
                        slots[2 * k] = lane[2 * k];
                        slots[2 * k + 1] = lane[2 * k + 1];
                        ++placed;
                    } else {
                        projectPlanarBlockPointInline(r_, xy[2 * (i + k)], xy[2 * (i + k) + 1], firstSlot + i + k);
                    }
                }
            }
            return placed;
        }
        // The map is not usable, or the run leaves the point buffer: point by point.
        for (; i < count; ++i) {
            if (placeGlyphPoint(r_, p_, xy[2 * i], xy[2 * i + 1], firstSlot + i)) ++placed;
            else
                projectPlanarBlockPointInline(r_, xy[2 * i], xy[2 * i + 1], firstSlot + i);
        }
        return placed;
    }

private:
    Renderer& r_;
    const GlyphProjection& p_;
    __m128 xx_, xy_, x0_, yx_, yy_, y0_, bound_, room_, limit_, absMask_;
    __m128i centre_;
};

// Every point of the box lands on one and the same pixel. The map is affine, so over the box
// each screen coordinate lies within its value at the centre plus or minus the half sizes
// weighted by the map's coefficients; a point's float value strays from its exact one by less
// than the margin.
inline bool glyphBoxOnOnePixel(const GlyphProjection& p, const GlyphBox& box) {
    if (!p.usable || box.empty() || !(box.reach() <= p.bound)) return false;
    const double halfX = 0.5 * (double(box.maxX) - double(box.minX)),
                 halfY = 0.5 * (double(box.maxY) - double(box.minY));
    const double spreadX = std::fabs(p.xx) * halfX + std::fabs(p.xy) * halfY;
    if (!(spreadX < 0.5)) return false;  // wider than a pixel
    const double spreadY = std::fabs(p.yx) * halfX + std::fabs(p.yy) * halfY;
    if (!(spreadY < 0.5)) return false;
    const double centreX = 0.5 * (double(box.minX) + double(box.maxX)),
                 centreY = 0.5 * (double(box.minY) + double(box.maxY));
    const double vx = p.xx * centreX + p.xy * centreY + p.x0;
    const double vy = p.yx * centreX + p.yy * centreY + p.y0;
    return rangeOnOnePixel(vx - spreadX, vx + spreadX, p.margin) &&
           rangeOnOnePixel(vy - spreadY, vy + spreadY, p.margin);
}

}  // namespace lum::render
