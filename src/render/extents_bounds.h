// What an extents walk may leave out: points that all lie within the extents measured so far
// extend nothing (extendExtents only moves a bound past a point beyond it), so a curve or a text
// whose points provably lie there is not walked point by point. The proof is a box, in double,
// of where the point routines' float steps can put the points: the exact affine images of the
// points' bounds, widened by more than the roundings of those steps.
#pragma once

#include <array>

#include "render/renderer.h"

namespace lum::render {

// Every point handed to a point routine (x, y and the z it is handed) lies within lo .. hi.
struct PointBounds {
    std::array<double, 3> lo{}, hi{};
};

// The points of a curve of centre (cx, cy) and radius at z, as emitCurve hands them: its
// direction turned step by step in double from float cosines and sines, whose length drifts by
// less than 2^-12 over the 257 points a curve has at most.
PointBounds curveBounds(float cx, float cy, float radius, float z);

// Whether the walk's routines only measure extents (an extents point group is the level's) and
// may leave out what lies within them.
inline bool measuringExtents(const Renderer& r) {
    return r.extentsLeaveOutInside &&
           (r.block.points == &POINTS_EXTENTS_TOP || r.block.points == &POINTS_EXTENTS_BLOCK);
}

// Whether the points within `handed`, put where the record's point routine of the level puts
// them (its form: the record's elevation and thickness, extrusion and the block transform), all
// lie within the pass's extents. False for any bound that is not finite.
bool recordPointsWithinExtents(const Renderer& r, const PointBounds& handed);

// The same for points handed to the block 2D routine (or its thick variant) of an extents pass
// under the transform m at elevation 0: a text's glyph points.
bool glyphPointsWithinExtents(const Renderer& r, const Matrix4& m, float minX, float minY, float maxX, float maxY,
                              bool thick);

}  // namespace lum::render
