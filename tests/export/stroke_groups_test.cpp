// Strokes gathered out of their order into few paths: drawn in the groups' order they give the
// picture drawing them in order gives, pixel for pixel, on random drawings dense enough to
// overlap everywhere and sparse enough to gather; repeated patterns far apart gather into one
// path per colour and turn; rows of dots become lines.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "export/cairo_sink.h"
#include "export/stroke_groups.h"

namespace lum::exporting {
namespace {

constexpr int SIZE = 96;
constexpr double GRID_SCALE = 4;  // grid steps per pixel

struct Polyline {
    uint8_t colour;
    std::vector<int16_t> xy;  // grid steps
};

cairo_t* newImage(cairo_antialias_t antialias) {
    cairo_t* context = cairo_create(cairo_image_surface_create(CAIRO_FORMAT_RGB24, SIZE, SIZE));
    cairo_set_antialias(context, antialias);
    cairo_set_line_width(context, 1.0);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    return context;
}

std::vector<uint8_t> pixelsOf(cairo_t* context) {
    cairo_surface_t* surface = cairo_get_target(context);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < SIZE; ++y) pixels.insert(pixels.end(), data + y * stride, data + y * stride + SIZE * 4);
    cairo_surface_destroy(surface);
    cairo_destroy(context);
    return pixels;
}

void stroke(cairo_t* context, uint8_t colour, std::span<const float> xy) {
    cairo_move_to(context, xy[0], xy[1]);
    for (size_t k = 2; k + 1 < xy.size(); k += 2) cairo_line_to(context, xy[k], xy[k + 1]);
    cairo_set_source_rgb(context, (colour * 37 % 256) / 255.0, (colour * 91 % 256) / 255.0,
                         (colour * 53 % 256) / 255.0);
    cairo_stroke(context);
}

// count short polylines of a few colours, each within `reach` pixels of a random place, no two
// on one point (a polyline that begins where another ended goes on from it).
std::vector<std::vector<float>> randomDrawing(std::mt19937& random, int count, int reach) {
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<std::vector<float>> polylines;
    for (int i = 0; i < count; ++i) {
        std::vector<float> xy;
        const double x = uniform(0, SIZE), y = uniform(0, SIZE);
        for (int k = std::uniform_int_distribution<int>(1, 3)(random); k >= 0; --k) {
            xy.push_back(float(x + uniform(-reach, reach)));
            xy.push_back(float(y + uniform(-reach, reach)));
        }
        polylines.push_back(xy);
    }
    return polylines;
}

// The polylines stroked one by one in their order, and one by one in the order of the groups
// they were gathered into: the same picture, with and without anti-aliasing.
TEST(StrokeGroups, GatheredOrderKeepsThePicturePixelForPixel) {
    struct Case {
        const char* what;
        int count, colours, reach;
    };
    const Case cases[] = {
        {"sparse short strokes", 300, 3, 2},
        {"dense strokes overlapping everywhere", 3000, 4, 3},
        {"long strokes across the image", 200, 5, 40},
        {"dots", 2000, 3, 0},
    };
    constexpr double MARGIN = 0.5 + 1.5;  // half the line's width, and the anti-aliased edge
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            std::mt19937 random(seed);
            const std::vector<std::vector<float>> drawing = randomDrawing(random, c.count, c.reach);
            std::vector<uint8_t> colours;
            StrokeGroups groups(SIZE, SIZE, MARGIN);
            for (const auto& xy : drawing) {
                colours.push_back(uint8_t(std::uniform_int_distribution<int>(1, c.colours)(random)));
                std::vector<OutputPoint> points;
                for (size_t k = 0; k + 1 < xy.size(); k += 2) points.push_back({xy[k], xy[k + 1]});
                groups.add({0, colours.back(), PaintKind::Stroke}, points);
            }
            EXPECT_LT(groups.groups().size(), drawing.size()) << c.what;
            for (const cairo_antialias_t antialias : {CAIRO_ANTIALIAS_NONE, CAIRO_ANTIALIAS_DEFAULT}) {
                cairo_t* inOrder = newImage(antialias);
                for (size_t i = 0; i < drawing.size(); ++i) stroke(inOrder, colours[i], drawing[i]);
                cairo_t* gathered = newImage(antialias);
                for (const StrokeGroup& g : groups.groups())
                    for (size_t s = 0; s < g.subpathStarts.size(); ++s) {
                        const uint32_t to = s + 1 < g.subpathStarts.size() ? g.subpathStarts[s + 1] : g.vertexCount();
                        stroke(gathered, g.paint.colour,
                               std::span(g.xy).subspan(2 * g.subpathStarts[s], 2 * (to - g.subpathStarts[s])));
                    }
                EXPECT_TRUE(pixelsOf(inOrder) == pixelsOf(gathered))
                    << c.what << ", seed " << seed << (antialias == CAIRO_ANTIALIAS_NONE ? "" : ", anti-aliased");
            }
        }
    }
}

// The sink's paths on an image without anti-aliasing: gathered over the image, or each
// polyline stroked in order.
size_t pathsDrawn(const std::vector<Polyline>& polylines, bool gather) {
    ColourTable colours{};
    cairo_t* context = newImage(CAIRO_ANTIALIAS_NONE);
    CairoSink sink(colours);
    GridMapping mapping;
    mapping.gridScale = GRID_SCALE;
    mapping.resolution = 0.25;
    if (gather) mapping.width = mapping.height = SIZE;
    sink.start(context, mapping);
    for (const Polyline& p : polylines) {
        sink.setColour(p.colour);
        sink.polyline(p.xy, uint16_t(p.xy.size() / 2), 4);
        if (!gather) sink.flush();
    }
    sink.flush();
    pixelsOf(context);
    return sink.pathLayers().size();
}

TEST(StrokeGroups, APatternRepeatedFarApartGathersIntoOnePathPerTurn) {
    // Each cell: a red line, a green line over it, a red one over that.
    std::vector<Polyline> drawing;
    // Cells 16 pixels apart, 10 between their strokes: more than the margins and the grid's cells.
    for (int cell = 0; cell < 36; ++cell) {
        const auto x = int16_t((cell % 6) * 16 * GRID_SCALE + 8), y = int16_t((cell / 6) * 16 * GRID_SCALE + 8);
        const auto w = int16_t(6 * GRID_SCALE);
        drawing.push_back({1, {x, y, int16_t(x + w), y}});
        drawing.push_back({2, {x, y, int16_t(x + w), int16_t(y + w)}});
        drawing.push_back({1, {x, int16_t(y + w), int16_t(x + w), y}});
    }
    EXPECT_EQ(pathsDrawn(drawing, true), 3u);
    EXPECT_EQ(pathsDrawn(drawing, false), drawing.size());
}

TEST(StrokeGroups, RowsOfDotsBecomeLines) {
    const DotRows rows{0.75, 0.25};
    auto vertices = [&](const std::vector<OutputPoint>& dots) {
        StrokeGroups groups(SIZE, SIZE, 2.0, rows);
        for (const OutputPoint& d : dots) {
            const std::vector<OutputPoint> dot = {d, d};
            groups.addDot({}, dot, nullptr);
        }
        size_t count = 0;
        for (const StrokeGroup& g : groups.groups()) count += g.vertexCount();
        return count;
    };
    struct Case {
        const char* what;
        std::vector<OutputPoint> dots;
        size_t vertices;
    };
    const Case cases[] = {
        {"a straight row half a pixel apart: one segment", {{10, 10}, {10.5, 10}, {11, 10}, {11.5, 10}}, 2},
        {"a row that wavers within the tolerance", {{10, 10}, {10.5, 10.25}, {11, 10}, {11.5, 10.25}, {12, 10}}, 2},
        {"a dot the row passes over", {{10, 10}, {10.5, 10}, {11, 10}, {10.5, 10}}, 2},
        {"a row that turns", {{10, 10}, {10.5, 10}, {11, 10}, {11, 10.5}, {11, 11}}, 3},
        {"dots a pixel apart stay dots", {{10, 10}, {11, 10}, {12, 10}}, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(vertices(c.dots), c.vertices) << c.what;
}

}  // namespace
}  // namespace lum::exporting
