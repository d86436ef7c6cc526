// The view transformation: preset directions, the eight projection coefficients with the test
// that refuses a view whose numbers would overflow, the per-point projection and zoom to
// extents.
#include <algorithm>
#include <array>
#include <cmath>

#include "render/project_point.h"
#include "render/renderer.h"

namespace lum::render {
namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float PI_F = 3.1415927f;
constexpr float THREE_HALF_PI = 4.712389f;

constexpr std::array<ViewAngles, VIEW_PRESET_COUNT> PRESET_ANGLES = {{
    {HALF_PI, 0},
    {0, PI_F},
    {0, HALF_PI},
    {0, 0},
    {0, THREE_HALF_PI},
}};

void applyPreset(RenderView& v) {
    if (v.viewPreset < 1 || v.viewPreset > VIEW_PRESET_COUNT) return;
    const ViewAngles angles = presetAngles(v.viewPreset);
    v.elevationAngle = angles.elevation;
    v.azimuthAngle = angles.azimuth;
    v.panMode = 1;
}

}  // namespace

ViewAngles presetAngles(uint8_t preset) {
    return preset >= 1 && preset <= VIEW_PRESET_COUNT ? PRESET_ANGLES[preset - 1] : PRESET_ANGLES[0];
}

void computeViewTransform(Renderer& r) {
    RenderView& v = *r.view;
    applyPreset(v);
    const ViewTransform saved = r.transform;
    ViewTransform& t = r.transform;

    const float sA = float(std::sin(double(v.elevationAngle)));
    const float cA = float(std::cos(double(v.elevationAngle)));
    const float sB = float(std::sin(double(v.azimuthAngle)));
    const float cB = float(std::cos(double(v.azimuthAngle)));
    const float s = v.scale;
    const float x = v.target[0], y = v.target[1], z = v.target[2];
    t.ax = s * cB;
    t.ay = -(s * sB);
    t.az = 0.0f;
    t.a0 = -((x * cB - y * sB) * s);
    t.bx = -(s * sA * sB);
    t.by = -(s * sA * cB);
    t.bz = -(s * cA);
    t.b0 = ((x * sB + y * cB) * sA + z * cA) * s;

    // Project the eight corners of the extents box (with the tile centre).
    const auto& tile = v.tileRect;
    const double cx = tile[0] + (tile[2] >> 1);
    const double cy = tile[1] + (tile[3] >> 1);
    double minX = 2147000064.0, maxX = -2147000064.0, minY = 2147000064.0, maxY = -2147000064.0;
    for (int corner = 0; corner < 8; ++corner) {
        const bool hiX = corner == 1 || corner == 2 || corner == 5 || corner == 6;
        const bool hiY = corner == 2 || corner == 3 || corner == 6 || corner == 7;
        const bool hiZ = corner >= 4;
        const double px = float(hiX ? v.extentsMax[0] : v.extentsMin[0]);
        const double py = float(hiY ? v.extentsMax[1] : v.extentsMin[1]);
        const double pz = float(hiZ ? v.extentsMax[2] : v.extentsMin[2]);
        const double sx = cx + double(t.ay) * py + double(t.ax) * px + double(t.a0);
        const double sy = cy + double(t.by) * py + double(t.bx) * px + double(t.bz) * pz + double(t.b0);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    // NaN coefficients fail every comparison: refuse them too.
    const bool fits = minX >= -PROJECTION_LIMIT && maxX <= PROJECTION_LIMIT && minY >= -PROJECTION_LIMIT &&
                      maxY <= PROJECTION_LIMIT;
    if (!fits) {
        const int16_t oldCx = t.cx, oldCy = t.cy;
        t = saved;
        t.cx = oldCx;
        t.cy = oldCy;
        return;
    }
    t.curveScale = v.scale;
    const bool inside = tile[0] < minX && maxX < tile[0] + tile[2] && tile[1] < minY && maxY < tile[1] + tile[3];
    selectOutputs(r, inside ? OUTPUT_UNCLIPPED : OUTPUT_CLIPPED);
}

void projectPoint(Renderer& r, float x, float y, float z, uint32_t slot) { projectPointInline(r, x, y, z, slot); }

void zoomToExtents(Renderer& r) {
    RenderView& v = *r.view;
    float dx = float(v.extentsMax[0] - v.extentsMin[0]);
    float dy = float(v.extentsMax[1] - v.extentsMin[1]);
    const float dz = float(v.extentsMax[2] - v.extentsMin[2]);
    if (dz == 0.0f) {
        v.is3D = 0;
    } else if (dx == 0.0f || dy == 0.0f) {
        v.is3D = 1;
    } else {
        const float ry = std::fabs(dz / dy), rx = std::fabs(dz / dx);
        const float ratio = ry >= rx ? ry : rx;
        v.is3D = ratio >= 0.01f ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i) v.target[i] = float((v.extentsMin[i] + v.extentsMax[i]) * 0.5);
    if (!(dx > 0.0f)) dx = HALF_PI;
    if (!(dy > 0.0f)) dy = HALF_PI;
    v.panMode = v.is3D ? 0 : 1;
    const bool tilted = v.is3D == 1 && (dx / dz >= 0.05f || dy / dz >= 0.05f);
    const float width = v.tileRect[2], height = v.tileRect[3];
    float s1, s2;
    if (tilted) {
        const float d = std::sqrt(dx * dx + dy * dy);
        s1 = width / d;
        s2 = height / std::sqrt(d * d + dz * dz);
    } else {
        s1 = width / dx;
        s2 = height / dy;
    }
    v.scale = std::min(s1, s2) * 0.92f;
    if (tilted) {
        v.elevationAngle = TILTED_VIEW.elevation;
        v.azimuthAngle = TILTED_VIEW.azimuth;
    } else {
        v.azimuthAngle = 0.0f;
        v.elevationAngle = HALF_PI;
    }
}

}  // namespace lum::render
