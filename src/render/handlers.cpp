// Geometry handlers: lines, arcs, circles, traces, 2D polylines with and without bulges,
// meshes, 3D polylines, 3D faces and polyfaces, and the skip handlers. A handler reads its body
// (whose size the walker has checked against the record's count), emits vertices through the
// record's point routine and passes runs of slots to its output routine.
#include <cmath>
#include <cstdlib>

#include "render/extents_bounds.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

constexpr float TWO_PI = 6.2831855f;

inline float f32(const uint8_t* p) { return loadF32(p); }

// Handlers return this rather than their read pointer, so one that stops early or skips items
// still leaves the walker at the next record.
const uint8_t* bodyEnd(const Renderer& r, const uint8_t* body) { return body + r.record.bodyBytes; }

// Each line is 24 bytes, two points of x, y and z. Slots 0 and 1 are reused for every line, so the
// output call must come before the next pair is placed.
const uint8_t* drawLines3d(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 24) {
        r.record.point(r, f32(p), f32(p + 4), f32(p + 8), 0);
        r.record.point(r, f32(p + 12), f32(p + 16), f32(p + 20), 1);
        r.record.output(r, 0, 2);
    }
    return bodyEnd(r, body);
}

// Each line is 20 bytes: an elevation, then two x, y pairs. The elevation is stored in the record
// because point routines other than form 0 take z from there and not from the argument.
const uint8_t* drawLines2d(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 20) {
        r.record.elevation = f32(p);
        r.record.point(r, f32(p + 4), f32(p + 8), r.record.elevation, 0);
        r.record.point(r, f32(p + 12), f32(p + 16), r.record.elevation, 1);
        r.record.output(r, 0, 2);
    }
    return bodyEnd(r, body);
}

// n + 1 points of the circle (cx, cy, radius) from the direction (c, s) in n equal steps of
// (cs, sn). The point is turned by the step each time instead of taking a sine and cosine per
// point.
void emitCurve(Renderer& r, float cx, float cy, float radius, double c, double s, double cs, double sn, uint32_t n) {
    // The loop runs to n inclusive, since n steps have n + 1 ends. A closed circle therefore emits
    // its starting point again, up to rounding.
    for (uint32_t i = 0; i <= n; ++i) {
        r.record.point(r, float(cx + radius * c), float(cy + radius * s), r.record.elevation, i);
        // The new cosine waits in nc because the sine on the next line still needs the old one.
        const double nc = c * cs - s * sn;
        s = s * cs + c * sn;
        c = nc;
    }
    r.record.output(r, 0, n + 1);
}

void emitCurve(Renderer& r, float cx, float cy, float radius, float angle, float step, uint32_t n) {
    // Start and step have a cache each, so neither displaces the other. Both of() calls must
    // precede the reading of c and s.
    r.caches.arcStart.of(angle);
    r.caches.arcStep.of(step);
    emitCurve(r, cx, cy, radius, r.caches.arcStart.c, r.caches.arcStart.s, r.caches.arcStep.c, r.caches.arcStep.s, n);
}

// An arc is 24 bytes: elevation, centre x and y, radius, start angle and end angle, in radians.
const uint8_t* drawArcs(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 24) {
        r.record.elevation = f32(p);
        const float cx = f32(p + 4), cy = f32(p + 8), radius = f32(p + 12), a0 = f32(p + 16), a1 = f32(p + 20);
        // The test needs record.elevation, so it follows the assignment above. Its box covers the
        // full circle and so holds for any part of it.
        if (measuringExtents(r) && recordPointsWithinExtents(r, curveBounds(cx, cy, radius, r.record.elevation)))
            continue;
        float sweep = a1 - a0;
        // An arc that passes angle 0 has an end below its start: from 6.0 to 1.0 the difference is
        // -5.0, and adding 6.283 gives the sweep of 1.283. Equal angles give a sweep of 0, not a
        // full circle.
        if (sweep < 0) sweep = sweep + TWO_PI;
        const uint32_t n = r.pass.arcSegments(r, radius, sweep);
        emitCurve(r, cx, cy, radius, a0, sweep / float(n), n);
    }
    return bodyEnd(r, body);
}

const uint8_t* drawCircles(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 16) {
        r.record.elevation = f32(p);
        const float radius = f32(p + 12);
        if (measuringExtents(r) &&
            recordPointsWithinExtents(r, curveBounds(f32(p + 4), f32(p + 8), radius, r.record.elevation)))
            continue;
        // n is also the index into circleSteps, so a segment function used here may not return
        // more than MAX_FINE_SEGMENTS. Starting in direction (1, 0) with a tabled step saves all
        // sines and cosines.
        const uint32_t n = r.pass.arcSegments(r, radius, TWO_PI);
        const auto& step = r.circleSteps[n];
        emitCurve(r, f32(p + 4), f32(p + 8), radius, 1.0, 0.0, step[0], step[1], n);
    }
    return bodyEnd(r, body);
}

// Outline q1, q2, q4, q3, q1 (the corners are stored in the order that makes a trace a "Z").
const uint8_t* drawQuads(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    // The third stored corner goes to slot 3 and the fourth to slot 2, which turns the Z order
    // into an outline. The first corner is placed again in slot 4 to close it.
    static constexpr uint32_t SLOT_OF_CORNER[4] = {0, 1, 3, 2};
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 36) {
        r.record.elevation = f32(p);
        for (uint32_t c = 0; c < 4; ++c)
            r.record.point(r, f32(p + 4 + 8 * c), f32(p + 8 + 8 * c), r.record.elevation, SLOT_OF_CORNER[c]);
        r.record.point(r, f32(p + 4), f32(p + 8), r.record.elevation, 4);
        r.record.output(r, 0, 5);
    }
    return bodyEnd(r, body);
}

const uint8_t* drawPolyline2d(Renderer& r, const uint8_t* body) {
    r.record.elevation = f32(body);
    // count is in floats, not points, and leaves out the elevation, so 10 means five vertices.
    const uint32_t n = r.record.header.count / 2;
    const uint8_t* p = body + 4;
    for (uint32_t i = 0; i < n; ++i, p += 8) r.record.point(r, f32(p), f32(p + 4), r.record.elevation, i);
    r.record.output(r, 0, n);
    return bodyEnd(r, body);
}

// The arc of bulge b from (x1, y1) to (x2, y2): included angle 4 atan(b), counter-clockwise
// for positive b.
void drawBulge(Renderer& r, float b, float x1, float y1, float x2, float y2) {
    // A vertex may carry an explicit bulge of 0 (stored as a marked 0.0): a straight segment.
    // The arc construction below would divide by tan(0).
    if (std::fabs(display_list::unmarkFloat(b)) < 1e-12f) {
        r.record.point(r, x1, y1, r.record.elevation, 0);
        r.record.point(r, x2, y2, r.record.elevation, 1);
        r.record.output(r, 0, 2);
        return;
    }
    // (hx, hy) is half the chord, pointing from the end to the start, and h is half the included
    // angle. (ox, oy) leads from the centre to the start. From (0, 0) to (2, 0) with b = 0.4142, h
    // is 45 degrees and t is 1, so o = (-1, -1), the centre is (1, 1) and the radius 1.414.
    const float hx = (x1 - x2) * 0.5f, hy = (y1 - y2) * 0.5f;
    const float h = 2.0f * std::atan(b);
    const float t = std::tan(h);
    const float ox = hx - hy / t, oy = hx / t + hy;
    // The offset is zero only when both ends coincide. There is no chord to bend then, and nothing
    // is drawn.
    if (ox == 0.0f && oy == 0.0f) return;
    const float radius = std::sqrt(ox * ox + oy * oy);
    if (measuringExtents(r) && recordPointsWithinExtents(r, curveBounds(x1 - ox, y1 - oy, radius, r.record.elevation)))
        return;
    // The segment function gets half the included angle without its sign. The sign stays in the
    // step 2h / n, so a negative bulge turns clockwise.
    const uint32_t n = r.pass.bulgeSegments(r, radius, std::fabs(h));
    emitCurve(r, x1 - ox, y1 - oy, radius, std::atan2(oy, ox), 2.0f * h / float(n), n);
}

// After the elevation comes a stream of dwords: a plain vertex takes two, and a marked float is
// the bulge from the vertex before it to the one after it. px and py hold the last vertex, and run
// counts the points waiting in the slots.
const uint8_t* drawBulgePolyline(Renderer& r, const uint8_t* body) {
    r.record.elevation = f32(body);
    const uint32_t count = r.record.header.count;
    const uint8_t* d = body + 4;  // dword 0 after the elevation
    if (count < 2) return bodyEnd(r, body);
    float px = f32(d), py = f32(d + 4);
    r.record.point(r, px, py, r.record.elevation, 0);
    uint32_t run = 1, used = 2;
    while (used < count) {
        const uint8_t* q = d + 4 * used;
        if (!display_list::floatMarked(q)) {
            // A vertex or bulge cut off by the end of the count stops the loop, and the points
            // gathered so far are still drawn below.
            if (used + 2 > count) break;
            px = f32(q);
            py = f32(q + 4);
            r.record.point(r, px, py, r.record.elevation, run);
            ++run;
            used += 2;
        } else {
            if (used + 3 > count) break;
            // The waiting run must go out first, because drawBulge places its own points from slot
            // 0. A run of one point has no line to draw.
            if (run > 1) r.record.output(r, 0, run);
            drawBulge(r, f32(q), px, py, f32(q + 4), f32(q + 8));
            run = 0;
            // Only the bulge is consumed. Its end vertex is read again on the next turn as a plain
            // vertex, lands in slot 0 and starts the next run. For x0 y0 b x1 y1 x2 y2, used goes
            // 2, 3, 5, 7 and the final run holds the last two vertices.
            used += 1;
        }
    }
    if (run > 1) r.record.output(r, 0, run);
    return bodyEnd(r, body);
}

const uint8_t* drawMesh(Renderer& r, const uint8_t* body) {
    const int32_t m = loadI16(body), n = loadI16(body + 2);
    if (m < 1 || n < 1) return bodyEnd(r, body);
    // Two positive 16-bit sizes multiply within 32 bits, but the byte size may not, so the next
    // test widens to 64. The whole mesh must fit the slots, since its columns are drawn after all
    // vertices are placed.
    const uint32_t cells = uint32_t(m) * uint32_t(n);
    if (4 + uint64_t(cells) * 12 > r.record.bodyBytes || cells > r.pointSlots) return bodyEnd(r, body);
    const uint8_t* p = body + 4;
    for (uint32_t i = 0; i < cells; ++i, p += 12) r.record.point(r, f32(p), f32(p + 4), f32(p + 8), i);
    // The distance from DL_MESH is a pair of bits: 1 closes the mesh along m, 2 along n. The four
    // types must therefore stay consecutive.
    const uint32_t closed = r.record.header.type - display_list::DL_MESH;
    const uint32_t um = uint32_t(m), un = uint32_t(n);
    for (uint32_t i = 0; i < um; ++i) r.record.output(r, i * un, un);
    if (closed & 2) {
        // vertexStride is in bytes, 4 for one slot of two 16-bit coordinates. With n = 5 it is 16
        // here, so two points from slot i * 5 join the first and last vertex of the row.
        r.record.vertexStride = uint16_t((un - 1) * 4);
        for (uint32_t i = 0; i < um; ++i) r.record.output(r, i * un, 2);
        r.record.vertexStride = 4;
    }
    // Stepping a whole row at a time makes each output call follow one column through the same
    // slots.
    r.record.vertexStride = uint16_t(un * 4);
    for (uint32_t j = 0; j < un; ++j) r.record.output(r, j, um);
    // Later output calls expect neighbouring slots, so the stride goes back to 4 after each
    // change.
    r.record.vertexStride = 4;
    if (closed & 1) {
        // This stride spans from the first row to the last, so two points close each column.
        r.record.vertexStride = uint16_t((um - 1) * un * 4);
        for (uint32_t j = 0; j < un; ++j) r.record.output(r, j, 2);
        r.record.vertexStride = 4;
    }
    return bodyEnd(r, body);
}

// Here count is the number of vertices, whereas drawPolyline2d counts floats.
const uint8_t* drawPolyline3d(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    const uint32_t n = r.record.header.count;
    for (uint32_t i = 0; i < n; ++i, p += 12) r.record.point(r, f32(p), f32(p + 4), f32(p + 8), i);
    r.record.output(r, 0, n);
    return bodyEnd(r, body);
}

// Runs of points; the x of a run's last point is marked.
const uint8_t* drawFaces(Renderer& r, const uint8_t* body) {
    // count is in floats, three to a vertex. Only a marked x sends a run out, and the next vertex
    // then starts again at slot 0.
    const uint32_t vertices = r.record.header.count / 3;
    const uint8_t* p = body;
    uint32_t run = 0;
    for (uint32_t i = 0; i < vertices; ++i, p += 12) {
        r.record.point(r, f32(p), f32(p + 4), f32(p + 8), run);
        ++run;
        if (display_list::floatMarked(p)) {
            r.record.output(r, 0, run);
            run = 0;
        }
    }
    return bodyEnd(r, body);
}

// Stored even on hidden layers: the edge record that follows reads these slots.
const uint8_t* storePfaceVertices(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    const uint32_t n = r.record.header.count;
    for (uint32_t i = 0; i < n; ++i, p += 12) r.record.point(r, f32(p), f32(p + 4), f32(p + 8), i);
    // This bounds the vertex numbers drawPfaceEdges accepts, and it has to last until that record
    // is handled.
    r.record.pfaceVertices = n < r.pointSlots ? n : r.pointSlots;
    return bodyEnd(r, body);
}

// Edges between 1-based vertex numbers, drawn straight from the vertex slots by the stride.
const uint8_t* drawPfaceEdges(Renderer& r, const uint8_t* body) {
    const uint8_t* p = body;
    for (uint32_t i = 0; i < r.record.header.count; ++i, p += 4) {
        const int32_t a = loadI16(p), b = loadI16(p + 2);
        // Numbers below 1 or beyond the stored vertices are passed over, so an edge never reads a
        // slot the vertex record did not fill.
        if (a < 1 || b < 1 || uint32_t(a) > r.record.pfaceVertices || uint32_t(b) > r.record.pfaceVertices) continue;
        // The edge starts at the lower number and the stride reaches the higher. Numbers 5 and 2
        // give a stride of 12 from slot 1, which draws slots 1 and 4.
        r.record.vertexStride = uint16_t(std::abs(a - b) * 4);
        r.record.output(r, uint32_t(a < b ? a : b) - 1, 2);
    }
    r.record.vertexStride = 4;
    return bodyEnd(r, body);
}

const uint8_t* skipBody(Renderer& r, const uint8_t* body) { return bodyEnd(r, body); }

// The negated comparison is also true for NaN, and it comes before the conversion because a float
// too large for uint32_t must not be converted. v may not be negative. With a cap of 64, 7.9 gives
// 8 and 63.5 gives 64.
uint32_t fixedSegments(float v, uint32_t cap) {
    // trunc(v) + 1, at most the cap; NaN and huge values give the cap.
    if (!(v < float(cap))) return cap;
    const uint32_t n = uint32_t(v) + 1;
    return n < cap ? n : cap;
}

}  // namespace

// Entry n holds the cosine and sine of one of n equal steps round the circle, so n = 4 gives about
// (0, 1).
std::array<std::array<double, 2>, MAX_FINE_SEGMENTS + 1> circleStepTable() {
    std::array<std::array<double, 2>, MAX_FINE_SEGMENTS + 1> t{};
    for (uint32_t n = 1; n <= MAX_FINE_SEGMENTS; ++n) {
        const float step = TWO_PI / float(n);
        t[n] = {std::cos(double(step)), std::sin(double(step))};
    }
    // No step exists for n = 0. Copying entry 1 keeps the index defined.
    t[0] = t[1];
    return t;
}

// The length comes from the count, four bytes each, and not from bodyBytes as in skipBody.
const uint8_t* skipCountDwords(Renderer& r, const uint8_t* body) { return body + uint32_t(r.record.header.count) * 4; }

// The count grows with the square root of size, so four times the radius gives about twice the
// segments: a product of 100 gives 11. fabs lets a negative curveScale count like a positive one,
// and a negative radius makes the root NaN, which ends in the cap.
uint32_t adaptiveSegments(const Renderer& r, float radius, float angle) {
    const uint32_t cap = r.maxCurveSegments < MAX_FINE_SEGMENTS ? r.maxCurveSegments : MAX_FINE_SEGMENTS;
    return fixedSegments(std::sqrt(std::fabs(r.block.curveScale) * radius * angle), cap);
}
// The extents counts ignore radius and curveScale, so the points measured do not change with the
// drawing scale.
uint32_t extentsArcSegments(const Renderer&, float, float) { return 15; }
uint32_t extentsBulgeSegments(const Renderer&, float, float) { return 16; }

HandlerTable drawHandlers() {
    HandlerTable t{};  // types no record has (nextRecord finds those damaged) stay null
    t[display_list::DL_LINES_3D] = drawLines3d;
    t[display_list::DL_LINES_2D] = drawLines2d;
    t[display_list::DL_ARCS] = drawArcs;
    t[display_list::DL_CIRCLES] = drawCircles;
    t[display_list::DL_QUADS] = drawQuads;
    t[display_list::DL_POLYLINE] = drawPolyline2d;
    t[display_list::DL_POLYLINE_BULGE] = drawBulgePolyline;
    for (int m = display_list::DL_MESH; m <= display_list::DL_MESH_CLOSED_MN; ++m) t[m] = drawMesh;
    t[display_list::DL_POLYLINE_3D] = drawPolyline3d;
    t[display_list::DL_FACES] = drawFaces;
    t[display_list::DL_INSERT] = drawBlockReference;
    t[display_list::DL_PFACE_VERTICES] = storePfaceVertices;
    t[display_list::DL_PFACE_EDGES] = drawPfaceEdges;
    t[display_list::DL_TEXT] = skipCountDwords;
    t[display_list::DL_INSERT_DIMENSION] = drawBlockReference;
    t[display_list::DL_INSERT_HATCH] = drawBlockReference;
    t[display_list::DL_INSERT_ANONYMOUS] = drawBlockReference;
    t[display_list::DL_BASE_POINT] = applyBasePoint;
    return t;
}

// Every type gets a handler, so a skipped record still moves the walker on. The entries after the
// fill are exceptions: text has its own length rule, while polyface vertices and base points take
// effect even when skipped, because later records depend on them.
HandlerTable skipHandlers() {
    HandlerTable t{};
    t.fill(skipBody);
    t[display_list::DL_TEXT] = skipCountDwords;
    t[display_list::DL_PFACE_VERTICES] = storePfaceVertices;
    t[display_list::DL_BASE_POINT] = applyBasePoint;
    return t;
}

}  // namespace lum::render
