// What the export leaves out of the renderer's polylines: interior vertices that lie within
// the output's resolution of the segment drawn in their place, polylines within one output unit
// drawn as one dot, and dots of one path closer than half a unit drawn once.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "export/cairo_sink.h"
#include "export/polyline_thinning.h"

namespace lum::exporting {
namespace {

std::vector<OutputPoint> thinned(const std::vector<OutputPoint>& in, double tolerance) {
    std::vector<OutputPoint> out{in.front()};
    PolylineThinner thinner(tolerance);
    thinner.begin(in.front());
    auto keep = [&](OutputPoint p) { out.push_back(p); };
    for (size_t i = 1; i < in.size(); ++i) thinner.add(in[i], keep);
    thinner.end(keep);
    return out;
}

// The distance of p from the nearest segment of the polyline.
double distanceToPolyline(OutputPoint p, const std::vector<OutputPoint>& line) {
    double best = std::hypot(p.x - line[0].x, p.y - line[0].y);
    for (size_t i = 1; i < line.size(); ++i) best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    return best;
}

TEST(PolylineThinning, KeepsWhatMovesTheLineByMoreThanTheTolerance) {
    struct Case {
        const char* what;
        std::vector<OutputPoint> in, out;
    };
    const Case cases[] = {
        {"collinear interior vertices", {{0, 0}, {1, 0}, {2, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
        {"a wobble under the tolerance", {{0, 0}, {1, 0.05}, {2, -0.05}, {3, 0}}, {{0, 0}, {3, 0}}},
        {"a corner", {{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {4, 0}, {4, 4}}},
        {"a line back over itself", {{0, 0}, {4, 0}, {1, 0}}, {{0, 0}, {4, 0}, {1, 0}}},
        {"a closed outline",
         {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}},
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
        {"two vertices", {{0, 0}, {0.1, 0}}, {{0, 0}, {0.1, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(thinned(c.in, 0.125), c.out) << c.what;
}

TEST(PolylineThinning, AFineArcKeepsItsShapeWithinTheTolerance) {
    // 400 steps over a half circle of radius 300: each step bends far less than the tolerance,
    // the whole arc far more, so vertices must be kept along it by the drift from the last one.
    std::vector<OutputPoint> arc;
    for (int i = 0; i <= 400; ++i) {
        const double a = std::numbers::pi * i / 400;
        arc.push_back({300 * std::cos(a), 300 * std::sin(a)});
    }
    constexpr double TOLERANCE = 0.125;
    const std::vector<OutputPoint> out = thinned(arc, TOLERANCE);
    EXPECT_LT(out.size(), arc.size() / 2);
    EXPECT_GT(out.size(), 10u);
    EXPECT_EQ(out.front(), arc.front());
    EXPECT_EQ(out.back(), arc.back());
    for (const OutputPoint& p : arc) EXPECT_LE(distanceToPolyline(p, out), TOLERANCE + 1e-9);
}

// A sink on a small image at 16 grid steps per pixel.
struct SinkOnImage {
    static constexpr double GRID_SCALE = 16;
    ColourTable colours{};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
    cairo_t* context = cairo_create(surface);
    CairoSink sink{colours};
    explicit SinkOnImage(double resolution) {
        GridMapping mapping;
        mapping.gridScale = GRID_SCALE;
        mapping.resolution = resolution;
        sink.start(context, mapping);
    }
    ~SinkOnImage() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    SinkOnImage(const SinkOnImage&) = delete;
    SinkOnImage& operator=(const SinkOnImage&) = delete;
    void draw(std::vector<int16_t> xy) { sink.polyline(xy, uint16_t(xy.size() / 2), 4); }
};

TEST(CairoSinkRounding, RoundedOutputDrawsLessOfTheSameLine) {
    struct Case {
        const char* what;
        std::vector<std::vector<int16_t>> polylines;  // grid steps, 16 to a pixel
        uint64_t segments;                            // rounded to a quarter pixel
        uint64_t unroundedSegments;
    };
    const Case cases[] = {
        {"a straight line of six vertices", {{0, 0, 16, 16, 32, 32, 48, 48, 64, 64, 160, 160}}, 1, 5},
        {"a right angle", {{0, 0, 160, 0, 160, 160}}, 2, 2},
        {"a bend of a sixteenth of a pixel", {{0, 0, 80, 1, 160, 0}}, 1, 2},
        {"a bend of a pixel", {{0, 0, 80, 16, 160, 0}}, 2, 2},
        {"a triangle within one pixel: a dot", {{80, 80, 92, 84, 84, 92, 80, 80}}, 1, 3},
        {"a line a pixel and a half long", {{80, 80, 104, 80}}, 1, 1},
        {"dots a quarter pixel apart: one", {{80, 80, 80, 80}, {84, 80, 84, 80}}, 1, 2},
        {"dots a pixel apart: two", {{80, 80, 80, 80}, {96, 80, 96, 80}}, 2, 2},
    };
    for (const Case& c : cases) {
        for (const bool rounded : {true, false}) {
            SinkOnImage image(rounded ? 0.25 : 0.0);
            for (const auto& p : c.polylines) image.draw(p);
            image.sink.flush();
            EXPECT_EQ(image.sink.segments(), rounded ? c.segments : c.unroundedSegments)
                << c.what << (rounded ? ", rounded" : ", unrounded");
        }
    }
}

TEST(CairoSinkRounding, ADotAgainInAnotherColourIsDrawnAgain) {
    for (const bool rounded : {true, false}) {
        SinkOnImage image(rounded ? 0.25 : 0.0);
        image.draw({80, 80, 80, 80});
        image.draw({80, 80, 80, 80});  // the same dot: nothing more
        image.sink.setColour(2);
        image.draw({80, 80, 80, 80});  // on top, in its own colour
        image.sink.flush();
        EXPECT_EQ(image.sink.segments(), 2u) << (rounded ? "rounded" : "unrounded");
    }
}

}  // namespace
}  // namespace lum::exporting
