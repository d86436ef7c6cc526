// A renderer drawing into a recording sink, on a fixture list, in plan view with the tile
// centre at (320, 240): world (x, y) lands on (320 + s x, 240 - s y) at scale s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "render/recording_sink.h"
#include "render/renderer.h"
#include "render/text.h"
#include "render/list_fixture.h"

namespace lum::render::testing {

using Vertex = std::array<int16_t, 2>;
using Vertices = std::vector<Vertex>;

struct Harness {
    explicit Harness(int blocks = 0, int layers = 8, const platform::Dos* dos = nullptr)
        : fixture(blocks, layers), renderer(sink, dos) {
        initRenderer(renderer, {}, false);
    }

    // Draws the main list (mode 2) and returns what was recorded.
    const std::vector<RecordedPolyline>& draw(RedrawMode mode = MODE_DRAW) {
        if (!built) build();
        sink.clear();
        view().listFile->seek(display_list::MAIN_LIST_OFFSET);
        redrawView(renderer, view(), mode);
        return sink.polylines;
    }
    void build() {
        fixture.build();
        built = true;
    }
    // Extents of the main list (mode 1).
    void extents() {
        if (!built) build();
        view().listFile->seek(display_list::MAIN_LIST_OFFSET);
        redrawView(renderer, view(), MODE_EXTENTS);
    }
    // Pick with a box of +-half around (x, y).
    const RedrawResult& pick(int16_t x, int16_t y, RedrawMode mode = MODE_PICK, int16_t half = 2) {
        draw();
        const auto clip = view().viewClip;
        view().viewClip = {int16_t(x - half), int16_t(y - half), int16_t(x + half), int16_t(y + half)};
        view().listFile->seek(display_list::MAIN_LIST_OFFSET);
        const RedrawResult& res = redrawView(renderer, view(), mode);
        view().viewClip = clip;
        return res;
    }
    RenderView& view() { return fixture.view; }

    RecordingSink sink;
    ListFixture fixture;
    Renderer renderer;
    bool built = false;
};

// The text handler with the pass's text cull turned off: every text is drawn.
inline const uint8_t* drawTextKeepingEvery(Renderer& r, const uint8_t* body) {
    r.pass.textCull = keepEveryText;
    return drawText(r, body);
}

inline Vertex screenOf(float x, float y, float scale = 1.0f) {
    return {int16_t(320 + std::lrint(x * scale)), int16_t(240 - std::lrint(y * scale))};
}

// Whether all the polyline's vertices land on one pixel (which it sets, as a dot).
inline bool isDot(const RecordedPolyline& line) {
    for (size_t i = 1; i < line.vertices.size(); ++i)
        if (line.vertices[i] != line.vertices[0]) return false;
    return true;
}

// Whether the polyline sets a pixel on the screen: any two vertices do, a dot its one pixel.
inline bool setsPixels(const RecordedPolyline& line) { return line.vertices.size() >= 2; }

// The polylines that reach past one pixel.
inline std::vector<RecordedPolyline> longerThanAPixel(const std::vector<RecordedPolyline>& lines) {
    std::vector<RecordedPolyline> kept;
    for (const auto& line : lines)
        if (setsPixels(line) && !isDot(line)) kept.push_back(line);
    return kept;
}

// What sets pixels, in order: each polyline, a dot as its two-vertex run, and dots in a row on
// the same pixel in the same colour (the strokes of a character on one pixel) as one.
inline std::vector<RecordedPolyline> withPixels(const std::vector<RecordedPolyline>& lines) {
    std::vector<RecordedPolyline> kept;
    for (const auto& line : lines) {
        if (!setsPixels(line)) continue;
        if (!isDot(line)) {
            kept.push_back(line);
            continue;
        }
        RecordedPolyline dot{{line.vertices[0], line.vertices[0]}, line.colour, false};
        if (!kept.empty() && isDot(kept.back()) && kept.back().vertices == dot.vertices &&
            kept.back().colour == dot.colour)
            continue;
        kept.push_back(dot);
    }
    return kept;
}

// Two recordings set the same pixels in the same colours, in the same order.
inline void expectSamePixels(const std::vector<RecordedPolyline>& a, const std::vector<RecordedPolyline>& b) {
    const auto pa = withPixels(a), pb = withPixels(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].vertices, pb[i].vertices) << i;
        EXPECT_EQ(pa[i].colour, pb[i].colour) << i;
    }
}

// Where two recordings set pixels, in order, whatever the colours: dots in a row on one pixel
// count once.
inline std::vector<std::vector<Vertex>> pixelPlaces(const std::vector<RecordedPolyline>& lines) {
    std::vector<std::vector<Vertex>> places;
    for (const auto& line : withPixels(lines)) {
        if (isDot(line) && !places.empty() && places.back() == line.vertices) continue;
        places.push_back(line.vertices);
    }
    return places;
}

inline size_t vertexTotal(const std::vector<RecordedPolyline>& lines) {
    size_t n = 0;
    for (const auto& l : lines) n += l.vertices.size();
    return n;
}

inline std::vector<size_t> vertexCounts(const std::vector<RecordedPolyline>& lines) {
    std::vector<size_t> counts;
    for (const auto& l : lines) counts.push_back(l.vertices.size());
    return counts;
}

}  // namespace lum::render::testing
