// Converters of POINT, 3DLINE and the frames of paper-space VIEWPORTs: all of them become items
// of the 3D line batch, so every pass draws them as it draws 3D lines. A point is a line with
// equal ends (one pixel), with a thickness a short line along the extrusion as well.
#include <cmath>

#include "dwg/entity_decoder.h"
#include "dwg/load_state.h"

namespace lum::dwg {

namespace {

void prepareLines3D(LoadState& s) {
    s.head.kind = KIND_LINE;
    s.head.type = DL_LINES_3D;
    s.head.flags &= uint8_t(~(RF_PLANAR | RF_EXTRUSION | RF_THICKNESS | 0x08));
    s.head.thickness = 0.0f;
}

void appendLine3D(LoadState& s, const double* a, const double* b) {
    const float f[6] = {float(a[0]), float(a[1]), float(a[2]), float(b[0]), float(b[1]), float(b[2])};
    appendToBatch(s, s.batchLines3D, f);
}

// The extrusion direction of a decoded vector, (0, 0, 1) when absent.
void extrusionOf(const uint8_t* vector, double (&v)[3]) {
    v[0] = 0.0, v[1] = 0.0, v[2] = 1.0;
    if (vector)
        for (int i = 0; i < 3; ++i) v[i] = loadF64(vector + 8 * i);
}

}  // namespace

int convertPoint(LoadState& s, Entity& e) {
    double p[3];
    const uint8_t* vector = nullptr;
    if (lineIs3D(e.header.flags, s.version)) {
        const auto d = decodeFields<POINT_3D_FIELDS>(e, e.header.options);
        if (!d.through(POINT3_Z)) return 0;
        p[0] = d.value[POINT3_X], p[1] = d.value[POINT3_Y], p[2] = d.value[POINT3_Z];
        vector = d.held(POINT3_EXTRUSION);
    } else {
        const auto d = decodeFields<POINT_2D_FIELDS>(e, e.header.options);
        if (!d.through(POINT2_Y)) return 0;
        p[0] = d.value[POINT2_X], p[1] = d.value[POINT2_Y], p[2] = s.elevation;
        vector = d.held(POINT2_EXTRUSION);
    }
    const bool thick = (s.head.flags & RF_THICKNESS) && s.head.thickness != 0.0f;
    const double thickness = s.head.thickness;
    prepareLines3D(s);
    appendLine3D(s, p, p);
    if (thick) {
        double v[3];
        extrusionOf(vector, v);
        const double q[3] = {p[0] + v[0] * thickness, p[1] + v[1] * thickness, p[2] + v[2] * thickness};
        appendLine3D(s, p, q);
    }
    return 1;
}

int convert3DLine(LoadState& s, Entity& e) {
    if (s.version >= 1005) return convertLine(s, e);
    const auto d = decodeFields<LINE_OLD_3D_FIELDS>(e, e.header.options);
    if (!d.through(LINEOLD_Z2)) return 0;
    // A z not stored is the entity's elevation.
    const double a[3] = {d.value[LINEOLD_X1], d.value[LINEOLD_Y1],
                         (e.header.options & LINE_OLD_HAS_Z1) ? d.value[LINEOLD_Z1] : s.elevation};
    const double b[3] = {d.value[LINEOLD_X2], d.value[LINEOLD_Y2],
                         (e.header.options & LINE_OLD_HAS_Z2) ? d.value[LINEOLD_Z2] : s.elevation};
    prepareLines3D(s);
    appendLine3D(s, a, b);
    return 1;
}

int convertViewport(LoadState& s, Entity& e) {
    // The first viewport is paper space's own view: it has no frame. Viewports on layers that
    // are off draw none either (they are walked only for their layer lists).
    if (s.viewportCounter == 1 || s.layerFlags[size_t(e.header.layer)] == 0) return 0;
    const auto d = decodeFields<VIEWPORT_FIELDS>(e, e.header.options);
    if (!d.through(VIEWPORT_HEIGHT)) return 0;
    const double cx = d.value[VIEWPORT_CX], cy = d.value[VIEWPORT_CY], z = d.value[VIEWPORT_CZ];
    const double hw = d.value[VIEWPORT_WIDTH] / 2.0, hh = d.value[VIEWPORT_HEIGHT] / 2.0;
    if (!std::isfinite(cx + cy + z + hw + hh)) return 0;
    prepareLines3D(s);
    const double corners[4][3] = {
        {cx - hw, cy - hh, z}, {cx + hw, cy - hh, z}, {cx + hw, cy + hh, z}, {cx - hw, cy + hh, z}};
    for (int k = 0; k < 4; ++k) appendLine3D(s, corners[k], corners[(k + 1) % 4]);
    return 1;
}

}  // namespace lum::dwg
