// The four point-routine groups (draw / extents, top level / inside a block), each indexed by
// the record form (flags & 7). Every routine does only the arithmetic its form needs.
#include "render/project_point.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

template <bool Block, bool Extents>
inline void emitWorld(Renderer& r, float x, float y, float z, uint32_t slot) {
    if constexpr (Block && !Extents) {
        projectBlockPointInline(r, x, y, z, slot);
        return;
    }
    if constexpr (Block) {
        const Matrix4& m = r.block.transform;
        const float wx = m[0] * x + m[1] * y + m[2] * z + m[3];
        const float wy = m[4] * x + m[5] * y + m[6] * z + m[7];
        const float wz = m[8] * x + m[9] * y + m[10] * z + m[11];
        x = wx;
        y = wy;
        z = wz;
    }
    if constexpr (Extents) {
        (void)slot;
        extendExtents(r, x, y, z);
    } else {
        projectPointInline(r, x, y, z, slot);
    }
}

template <bool Block, bool Extents>
void point3d(Renderer& r, float x, float y, float z, uint32_t slot) {
    emitWorld<Block, Extents>(r, x, y, z, slot);
}

template <bool Block, bool Extents>
void point2d(Renderer& r, float x, float y, float, uint32_t slot) {
    emitWorld<Block, Extents>(r, x, y, r.record.elevation, slot);
}

template <bool Block, bool Extents>
void pointExtruded(Renderer& r, float x, float y, float, uint32_t slot) {
    const auto& e = r.record.extrusion;
    const float el = r.record.elevation;
    emitWorld<Block, Extents>(r, e[0] * x + e[1] * y + e[2] * el, e[3] * x + e[4] * y + e[5] * el,
                              e[6] * x + e[7] * y + e[8] * el, slot);
}

// Base point into the slot, top point (elevation + thickness) into the slot one run length up.
template <bool Block, bool Extents>
void pointThick(Renderer& r, float x, float y, float z, uint32_t slot) {
    point2d<Block, Extents>(r, x, y, z, slot);
    const float base = r.record.elevation;
    r.record.elevation = base + r.record.thickness;
    point2d<Block, Extents>(r, x, y, z, slot + THICK_SLOT_OFFSET);
    r.record.elevation = base;
}

template <bool Block, bool Extents>
void pointThickExtruded(Renderer& r, float x, float y, float z, uint32_t slot) {
    pointExtruded<Block, Extents>(r, x, y, z, slot);
    const float base = r.record.elevation;
    r.record.elevation = base + r.record.thickness;
    pointExtruded<Block, Extents>(r, x, y, z, slot + THICK_SLOT_OFFSET);
    r.record.elevation = base;
}

template <bool Block, bool Extents>
constexpr PointGroup makeGroup() {
    return {point3d<Block, Extents>,
            point2d<Block, Extents>,
            pointExtruded<Block, Extents>,
            pointExtruded<Block, Extents>,
            pointThick<Block, Extents>,
            pointThick<Block, Extents>,
            pointThickExtruded<Block, Extents>,
            pointThickExtruded<Block, Extents>};
}

}  // namespace

const PointGroup POINTS_DRAW_TOP = makeGroup<false, false>();
const PointGroup POINTS_DRAW_BLOCK = makeGroup<true, false>();
const PointGroup POINTS_EXTENTS_TOP = makeGroup<false, true>();
const PointGroup POINTS_EXTENTS_BLOCK = makeGroup<true, true>();

}  // namespace lum::render
