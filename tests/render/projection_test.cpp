// View transformation: presets, the halving clamp, the acceptance test, the choice between
// clipped and unclipped output, zoom to extents.
#include <cmath>

#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

TEST(Projection, PresetOneIsPlanViewWhateverTheHeight) {
    Harness h;
    h.build();
    auto& v = h.view();
    v.viewPreset = 1;
    v.elevationAngle = 0.3f;
    v.azimuthAngle = 2.0f;
    v.scale = 2.0f;
    h.renderer.view = &v;
    computeViewTransform(h.renderer);
    EXPECT_EQ(v.panMode, 1);
    EXPECT_FLOAT_EQ(v.elevationAngle, 1.5707964f);
    for (float z : {0.0f, 7.0f, -300.0f}) {
        projectPoint(h.renderer, 10, 5, z, 0);
        EXPECT_EQ(h.renderer.points[0], 320 + 20) << z;
        EXPECT_EQ(h.renderer.points[1], 240 - 10) << z;
    }
}

TEST(Projection, PresetsSetTheirAngles) {
    struct Case {
        uint8_t preset;
        float elevation, azimuth;
    };
    for (const Case c : {Case{2, 0, 3.1415927f}, Case{3, 0, 1.5707964f}, Case{4, 0, 0}, Case{5, 0, 4.712389f}}) {
        Harness h;
        h.build();
        h.view().viewPreset = c.preset;
        h.renderer.view = &h.view();
        computeViewTransform(h.renderer);
        EXPECT_FLOAT_EQ(h.view().elevationAngle, c.elevation);
        EXPECT_FLOAT_EQ(h.view().azimuthAngle, c.azimuth);
        EXPECT_EQ(h.view().viewPreset, c.preset) << "the preset stays";
    }
}

TEST(Projection, FarPointsAreHalvedTowardsTheCentre) {
    Harness h;
    h.build();
    h.renderer.view = &h.view();
    computeViewTransform(h.renderer);
    // Plan view at scale 1: (40000, 10) is 40000 right of and 10 above the centre.
    projectPoint(h.renderer, 40000, 10, 0, 3);
    EXPECT_EQ(h.renderer.points[6], 320 + 10000);
    EXPECT_EQ(h.renderer.points[7], 240 - 3);  // -10 -> -5 -> -3
    projectPoint(h.renderer, 16383, -16383, 0, 0);
    EXPECT_EQ(h.renderer.points[0], 320 + 16383);
    EXPECT_EQ(h.renderer.points[1], 240 + 16383);
}

TEST(Projection, NonFiniteAndHugeValuesStayInRange) {
    Harness h;
    h.build();
    h.renderer.view = &h.view();
    computeViewTransform(h.renderer);
    for (float v : {NAN, INFINITY, -INFINITY, 3e38f}) {
        projectPoint(h.renderer, v, v, v, 0);
        EXPECT_LE(std::abs(h.renderer.points[0] - 320), 16383);
        EXPECT_LE(std::abs(h.renderer.points[1] - 240), 16383);
    }
}

TEST(Projection, ViewBeyondTheLimitKeepsThePreviousPicture) {
    Harness h;
    h.fixture.add(lines3d({{-5, -5, 0, 5, 5, 0}}));
    const auto before = h.draw();
    ASSERT_EQ(before.size(), 1u);
    const ViewTransform kept = h.renderer.transform;
    const float keptCurveScale = h.renderer.block.curveScale;
    h.view().scale = 1.0e9f;  // corners at 1e10 pixels
    const auto after = h.draw();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].vertices, before[0].vertices);
    EXPECT_EQ(h.renderer.transform.ax, kept.ax);
    EXPECT_EQ(h.renderer.block.curveScale, keptCurveScale);
}

TEST(Projection, ClippedOutputOnlyWhenTheExtentsLeaveTheTile) {
    // Tile 0..640: the box is strictly inside while its right corner projects below 640.
    struct Case {
        double xmax;
        bool clipped;
    };
    for (const Case c : {Case{319, false}, Case{320, true}, Case{100, false}}) {
        Harness h;
        h.fixture.add(lines3d({{0, 0, 0, 1, 1, 0}}));
        h.view().extentsMax = {c.xmax, 10, 0};
        const auto lines = h.draw();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].clipped, c.clipped) << c.xmax;
    }
}

TEST(Projection, ZoomToExtents) {
    struct Case {
        const char* what;
        std::array<double, 3> min, max;
        uint8_t is3D, panMode;
        float scale, elevation, azimuth;
    };
    const float half = 1.5707964f;
    const float tiltD = std::sqrt(half * half + 100.0f);
    const Case cases[] = {
        {"flat", {0, 0, 0}, {100, 50, 0}, 0, 1, 0.92f * 6.4f, half, 0},
        {"no width, depth",
         {0, 0, 0},
         {0, 10, 5},
         1,
         0,
         0.92f * std::min(640 / tiltD, 480 / std::sqrt(tiltD * tiltD + 25)),
         0.78f,
         0.5f},
        {"a point", {3, 3, 3}, {3, 3, 3}, 0, 1, 0.92f * 480 / half, half, 0},
        {"nearly flat", {0, 0, 0}, {100, 100, 0.5}, 0, 1, 0.92f * 4.8f, half, 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.build();
        h.view().extentsMin = c.min;
        h.view().extentsMax = c.max;
        redrawView(h.renderer, h.view(), MODE_ZOOM_EXTENTS);
        const auto& v = h.view();
        EXPECT_EQ(v.is3D, c.is3D) << c.what;
        EXPECT_EQ(v.panMode, c.panMode) << c.what;
        EXPECT_NEAR(v.scale, c.scale, 1e-4 * c.scale) << c.what;
        EXPECT_FLOAT_EQ(v.elevationAngle, c.elevation) << c.what;
        EXPECT_FLOAT_EQ(v.azimuthAngle, c.azimuth) << c.what;
        EXPECT_FLOAT_EQ(v.target[0], float((c.min[0] + c.max[0]) / 2)) << c.what;
        EXPECT_TRUE(h.sink.polylines.empty());
    }
}

TEST(Projection, UndefinedModeChangesNothing) {
    Harness h;
    h.fixture.add(lines3d({{0, 0, 0, 1, 1, 0}}));
    h.build();
    const auto& result = redrawView(h.renderer, h.view(), RedrawMode(6));
    EXPECT_EQ(&result, &h.renderer.result);
    EXPECT_TRUE(h.sink.polylines.empty());
    EXPECT_EQ(h.view().listFile->tell(), display_list::MAIN_LIST_OFFSET);
}

}  // namespace
}  // namespace lum::render::testing
