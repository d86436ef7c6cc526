// The text handler's batch path projects glyph vertices itself; it must put the same points in
// the same slots as the draw pass's block 2D point routine does, zeros of either sign included,
// also by the composed map near rounding boundaries; and a box said to land on one pixel holds
// no point that the routine puts elsewhere.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "render/glyph_projection.h"
#include "render/project_point.h"
#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

TEST(TextPointPaths, PlanarBlockPointsMatchTheBlockPointRoutine) {
    Harness h;
    h.build();
    h.view().viewPreset = 0;
    h.view().elevationAngle = 0.4f;
    h.view().azimuthAngle = -0.7f;
    h.view().scale = 3.0f;
    h.renderer.view = &h.view();
    computeViewTransform(h.renderer);
    Renderer& r = h.renderer;
    r.record.elevation = 0.0f;
    const std::vector<Matrix4> transforms = {
        IDENTITY4,
        {-0.0f, 2.5f, -0.0f, -0.0f, 1.0f / 3, -0.0f, 0.0f, 7.25f, 0.0f, 0.1f, 1.0f, -0.0f, 0, 0, 0, 1},
        {1e30f, -1e30f, 3.0f, 1e-30f, -2.0f, 0.5f, -0.0f, 100.0f, 0.25f, -0.0f, -4.0f, 0.0f, 0, 0, 0, 1},
    };
    const std::array<float, 7> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.3333333f, 55.5f, -1e20f};
    const PointRoutine routine = POINTS_DRAW_BLOCK[display_list::RF_PLANAR];
    ASSERT_GT(r.pointSlots, 2u);
    int moved = 0;  // points away from the centre, so the comparison is not of untouched slots
    for (const Matrix4& m : transforms) {
        r.block.transform = m;
        for (float x : values)
            for (float y : values) {
                routine(r, x, y, 0.0f, 0);
                projectPlanarBlockPointInline(r, x, y, 1);
                projectBlockPointInline(r, x, y, r.record.elevation, 2);
                EXPECT_EQ(r.points[2], r.points[0]) << x << " " << y;
                EXPECT_EQ(r.points[3], r.points[1]) << x << " " << y;
                EXPECT_EQ(r.points[4], r.points[0]) << x << " " << y;
                EXPECT_EQ(r.points[5], r.points[1]) << x << " " << y;
                moved += r.points[0] != 320 || r.points[1] != 240;
            }
    }
    EXPECT_GT(moved, 50);
}

// A renderer with a random view and a random text placement on top of a random block transform.
struct RandomPlacement {
    Harness h;
    std::mt19937 random{20261222};

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    float magnitude(float lo, float hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }

    RandomPlacement() {
        h.build();
        h.renderer.view = &h.view();
        h.renderer.record.elevation = 0.0f;
    }
    void next() {
        RenderView& v = h.view();
        v.viewPreset = 0;
        v.elevationAngle = uniform(-1.5f, 1.5f);
        v.azimuthAngle = uniform(-3.1f, 3.1f);
        v.scale = magnitude(1e-2f, 1e2f);
        v.target = {uniform(-2e3f, 2e3f), uniform(-2e3f, 2e3f), uniform(-1e2f, 1e2f)};
        computeViewTransform(h.renderer);
        // Texts from far below a pixel to a few hundred pixels high, somewhere near the screen.
        const float reach = 400.0f / v.scale;
        const float size = magnitude(1e-5f, 2.0f) / v.scale, turn = uniform(-3.2f, 3.2f);
        const float c = std::cos(turn) * size, s = std::sin(turn) * size;
        h.renderer.block.transform = {c,
                                      -s * uniform(0.5f, 2.0f),
                                      uniform(-1, 1),
                                      v.target[0] + uniform(-reach, reach),
                                      s,
                                      c,
                                      uniform(-1, 1),
                                      v.target[1] + uniform(-reach, reach),
                                      uniform(-0.5f, 0.5f) * size,
                                      uniform(-0.5f, 0.5f) * size,
                                      1,
                                      v.target[2] + uniform(-reach, reach),
                                      0,
                                      0,
                                      0,
                                      1};
    }
};

TEST(TextPointPaths, ComposedMapGivesTheRoutinesSlots) {
    RandomPlacement p;
    Renderer& r = p.h.renderer;
    const PointRoutine routine = POINTS_DRAW_BLOCK[display_list::RF_PLANAR];
    constexpr uint32_t POINTS = 203;  // not a multiple of four: the batch's tail too
    uint64_t placed = 0, total = 0;
    int nearBoundary = 0;
    for (int placement = 0; placement < 400; ++placement) {
        p.next();
        const GlyphProjection map = composeGlyphProjection(r, 2000.0f);
        // Far from the origin and zoomed in, the float steps are too coarse to promise a slot.
        if (!map.usable) continue;
        std::vector<float> xy;
        std::vector<int16_t> expected;
        for (uint32_t i = 0; i < POINTS; ++i) {
            float x = p.uniform(-2000, 2000), y = p.uniform(-100, 200);
            if (i % 2 == 1 && std::fabs(map.xx) > 1e-9) {
                // Move x so that the screen x lies within a float step of a half pixel.
                const double v = map.xx * x + map.xy * y + map.x0;
                const double half = std::floor(v) + 0.5;
                x = float(x + (half - v) / map.xx);
                nearBoundary += std::fabs(map.xx * x + map.xy * y + map.x0 - half) < 1e-3;
            }
            if (i == 7) x = 3000.0f;  // beyond the bound: the routine places it
            xy.insert(xy.end(), {x, y});
            routine(r, x, y, 0.0f, 0);
            expected.insert(expected.end(), {r.points[0], r.points[1]});
        }
        // In runs of 1 to 7 points, as strokes come: full groups of four and padded rests.
        GlyphPlacer placer(r, map);
        for (uint32_t at = 0, run = 1; at < POINTS; at += run, run = run % 7 + 1) {
            const uint32_t n = std::min(run, POINTS - at);
            placed += placer.place(xy.data() + 2 * at, n, 1 + at);
        }
        total += POINTS;
        for (uint32_t i = 0; i < POINTS; ++i) {
            ASSERT_EQ(r.points[2 * (i + 1)], expected[2 * i])
                << placement << " point " << i << " " << xy[2 * i] << " " << xy[2 * i + 1];
            ASSERT_EQ(r.points[2 * (i + 1) + 1], expected[2 * i + 1]) << placement << " point " << i;
        }
    }
    EXPECT_GT(placed, total * 4 / 10) << "all but the points put at a half pixel take the composed map";
    EXPECT_LT(placed, total) << "points at a half pixel go through the routine";
    EXPECT_GT(nearBoundary, 10000);
}

TEST(TextPointPaths, BoxOnOnePixelHoldsOnlyPointsOfThatPixel) {
    RandomPlacement p;
    Renderer& r = p.h.renderer;
    const PointRoutine routine = POINTS_DRAW_BLOCK[display_list::RF_PLANAR];
    int onePixel = 0, wider = 0;
    for (int placement = 0; placement < 3000; ++placement) {
        p.next();
        const float w = p.magnitude(1e-2f, 1e3f), hgt = p.magnitude(1e-2f, 1e3f);
        const GlyphBox box{p.uniform(-500, 500), p.uniform(-100, 100), 0, 0};
        const GlyphBox full{box.minX, box.minY, box.minX + w, box.minY + hgt};
        const GlyphProjection map = composeGlyphProjection(r, full.reach());
        if (!glyphBoxOnOnePixel(map, full)) {
            ++wider;
            continue;
        }
        ++onePixel;
        routine(r, full.minX, full.minY, 0.0f, 0);
        for (int i = 0; i < 64; ++i) {
            // Corners first, then points inside.
            const float fx = i < 4 ? float(i & 1) : p.uniform(0, 1), fy = i < 4 ? float(i >> 1) : p.uniform(0, 1);
            routine(r, full.minX + fx * w, full.minY + fy * hgt, 0.0f, 1);
            ASSERT_EQ(r.points[2], r.points[0]) << placement;
            ASSERT_EQ(r.points[3], r.points[1]) << placement;
        }
    }
    EXPECT_GT(onePixel, 200);
    EXPECT_GT(wider, 200);
}

}  // namespace
}  // namespace lum::render::testing
