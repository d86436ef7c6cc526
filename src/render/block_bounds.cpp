// Block bounds, and leaving out block instances that land on one pixel.
//
// After an extents pass every block's list is walked once more with the extents point routines
// under the identity transform, at depth 1 as a reference walks it, with every layer on, every
// kind shown and texts in the SHX and in the vector font: the box of what the list can draw in
// the block's own coordinates. Curves are sampled at their finest (50 segments); the box then
// grows by 0.2 % of its size, which covers the arc between two samples (its bulge beyond their
// chord is below 0.14 % of the box), plus a little for the float rounding of the vertices.
//
// A draw pass that only sets pixels may then leave out an instance whose box lands on one pixel:
// each of its segments would have both ends there, and such a segment sets no pixel.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "render/glyph_projection.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

// Block walks one bounds walk may take (nested references and array instances together), and
// all the bounds walks of a drawing together: blocks past either have no bounds (nothing of
// them is left out), so damaged blocks referring to themselves cost a bounded time.
constexpr int32_t BOUNDS_WALK_BUDGET = 65536;
constexpr int64_t BOUNDS_TOTAL_BUDGET = int64_t(1) << 19;

uint32_t finestSegments(const Renderer&, float, float) { return MAX_SEGMENTS; }

// One walk of the block's list at depth 1 under the identity transform, with a walk state of its
// own: every layer on and its own budget; false when it could not be walked whole.
bool walkForBounds(Renderer& r, int32_t offset, const uint8_t* everyLayer) {
    r.walk = PassWalk{};
    r.walk.layerFlags = everyLayer;
    r.walk.maxBlockWalks = BOUNDS_WALK_BUDGET;
    // Bounded by their own budgets; the pass's is left to the pass.
    r.walk.maxBlockWork = std::numeric_limits<int64_t>::max();
    r.walk.verticesStart = r.verticesOutput;
    beginWalk(r);
    r.depth = 1;
    r.block.points = r.pass.blockPoints;
    if (!r.caches.list.seek(offset)) return false;
    walkDrawList(r);
    return r.walk.blockWalks < BOUNDS_WALK_BUDGET && r.walk.deepestInstances < r.maxArrayInstances;
}

}  // namespace

void computeBlockBounds(Renderer& r) {
    RenderView& v = *r.view;
    r.caches.blockBounds.assign(size_t(std::max<int16_t>(v.blockCount, 0)), {});
    if (!v.listFile || !v.blockOffsets || r.caches.blockBounds.empty()) return;
    const NestedWalkGuard outerPass(r);
    const std::vector<uint8_t> everyLayer(size_t(std::max<int16_t>(v.layerCount, 0)), 1);
    r.pass = extentsSetup(r.pass, walkDrawList, finestSegments, finestSegments);
    r.pass.kindHandlers = &r.drawTables[0];

    r.caches.list.begin(v.listFile);
    int64_t total = 0;
    for (size_t i = 0; i < r.caches.blockBounds.size() && total < BOUNDS_TOTAL_BUDGET; ++i) {
        const int32_t offset = v.blockOffsets[i];
        if (offset <= 0) continue;
        BlockBounds b;
        b.min = EMPTY_EXTENTS_MIN;
        b.max = EMPTY_EXTENTS_MAX;
        bool whole = true;
        for (const bool shx : {true, false}) {
            r.shxTextOn = shx;
            whole = whole && walkForBounds(r, offset, everyLayer.data());
            total += 1 + r.walk.blockWalks;
            b.walks = std::max<int64_t>(b.walks, r.walk.blockWalks);
            b.instances = std::max<int64_t>(b.instances, r.walk.deepestInstances);
            for (int k = 0; k < 3; ++k) {
                b.min[k] = std::min(b.min[k], r.walk.extMin[k]);
                b.max[k] = std::max(b.max[k], r.walk.extMax[k]);
            }
        }
        if (!whole) continue;
        // A list that draws nothing keeps an empty box: every instance of it may be left out.
        float size = 0, reach = 0;
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            if (b.min[k] > b.max[k]) continue;
            finite = finite && std::isfinite(b.min[k]) && std::isfinite(b.max[k]);
            size = std::max(size, b.max[k] - b.min[k]);
            reach = std::max({reach, std::fabs(b.min[k]), std::fabs(b.max[k])});
        }
        if (!finite || !std::isfinite(size)) continue;
        const float grow = 0.002f * size + 1e-5f * reach;
        b.empty = b.min[0] > b.max[0] || b.min[1] > b.max[1] || b.min[2] > b.max[2];
        double grownReach = 0;
        for (int k = 0; k < 3 && !b.empty; ++k) {
            b.min[k] -= grow;
            b.max[k] += grow;
            b.centre4[size_t(k)] = float(0.5 * (double(b.min[k]) + double(b.max[k])));
            b.half4[size_t(k)] = float(0.5 * (double(b.max[k]) - double(b.min[k]))) *
                                 (1.0f + 1e-6f);  // never below the box
            grownReach = std::max({grownReach, std::fabs(double(b.min[k])), std::fabs(double(b.max[k]))});
        }
        for (int k = 0; k < 3; ++k) b.reach4[size_t(k)] = float(grownReach) * (1.0f + 1e-6f);
        b.centre4[3] = 1.0f;
        b.half4[3] = 0.0f;
        b.reach4[3] = 1.0f;
        b.valid = true;
        r.caches.blockBounds[i] = b;
    }
    r.caches.list.end();
}

bool keepEveryBlock(const Renderer&, const BlockBounds&) { return false; }

namespace {
inline float sum4(__m128 v) {
    const __m128 pairs = _mm_add_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}
}  // namespace

bool skipOnePixelBlock(const Renderer& r, const BlockBounds& b) {
    if (b.empty) return true;  // draws nothing
    const Matrix4& m = r.block.transform;
    const ViewTransform& t = r.transform;
    // Screen x and y (from the tile centre, before rounding) of block point p: the view's rows
    // applied to the block transform's rows. Over the box they range over the value at its
    // centre plus or minus the half sizes weighted by the coefficients. Composed in float: its
    // rounding, like that of the point routines and of the nested transforms, is a small
    // multiple of 2^-24 of the largest terms, and the margin is 1e-5 of them.
    const __m128 row0 = _mm_loadu_ps(&m[0]), row1 = _mm_loadu_ps(&m[4]), row2 = _mm_loadu_ps(&m[8]);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 half = _mm_load_ps(b.half4.data()), centre = _mm_load_ps(b.centre4.data());
    const __m128 cx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.ax), row0), _mm_mul_ps(_mm_set1_ps(t.ay), row1)),
                                 _mm_mul_ps(_mm_set1_ps(t.az), row2));
    const float spreadX = sum4(_mm_mul_ps(_mm_and_ps(cx, absMask), half));
    if (!(spreadX < 0.5f)) return false;  // wider than a pixel
    const __m128 cy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.bx), row0), _mm_mul_ps(_mm_set1_ps(t.by), row1)),
                                 _mm_mul_ps(_mm_set1_ps(t.bz), row2));
    const float spreadY = sum4(_mm_mul_ps(_mm_and_ps(cy, absMask), half));
    if (!(spreadY < 0.5f)) return false;
    const float x = sum4(_mm_mul_ps(cx, centre)) + t.a0;
    const float y = sum4(_mm_mul_ps(cy, centre)) + t.b0;
    // The margin only narrows what passes: a box across a pixel edge fails without it.
    if (!rangeOnOnePixel(x - spreadX, x + spreadX, 0.0f) || !rangeOnOnePixel(y - spreadY, y + spreadY, 0.0f))
        return false;
    const __m128 reach = _mm_load_ps(b.reach4.data());
    const float w0 = sum4(_mm_mul_ps(_mm_and_ps(row0, absMask), reach));
    const float w1 = sum4(_mm_mul_ps(_mm_and_ps(row1, absMask), reach));
    const float w2 = sum4(_mm_mul_ps(_mm_and_ps(row2, absMask), reach));
    const float termsX = std::fabs(t.ax) * w0 + std::fabs(t.ay) * w1 + std::fabs(t.az) * w2 + std::fabs(t.a0);
    const float termsY = std::fabs(t.bx) * w0 + std::fabs(t.by) * w1 + std::fabs(t.bz) * w2 + std::fabs(t.b0);
    const float margin = 1e-5f * std::max(termsX, termsY) + 1e-9f;
    if (!(margin < 0.25f)) return false;
    return rangeOnOnePixel(x - spreadX, x + spreadX, margin) && rangeOnOnePixel(y - spreadY, y + spreadY, margin);
}

void setBlockPixel(Renderer& r, const BlockBounds& b) {
    if (r.record.output == nullptr || r.pass.blockPoints == nullptr || r.pointSlots < 2) return;
    const PointRoutine point = (*r.pass.blockPoints)[0];
    point(r, b.centre4[0], b.centre4[1], b.centre4[2], 0);
    repeatPointSlot(r, 0, 1);
    r.record.output(r, 0, 2);
}

}  // namespace lum::render
