// Geometry handlers, point routines and output tables, asserted on recorded polylines and on
// the extents they measure.
#include <bit>
#include <cmath>
#include <random>

#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

constexpr float DEG = 3.14159265f / 180.0f;

TEST(Handlers, ArcSweepsCounterClockwiseThroughZero) {
    Harness h;
    h.fixture.add(arc(0, 0, 100, 350 * DEG, 10 * DEG));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 1u);
    const auto& v = lines[0].vertices;
    // sqrt(1 * 100 * 0.349) = 5.9: 6 segments.
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v.front(), screenOf(100 * std::cos(-10 * DEG), 100 * std::sin(-10 * DEG)));
    EXPECT_EQ(v.back(), screenOf(100 * std::cos(10 * DEG), 100 * std::sin(10 * DEG)));
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_LT(v[i][1], v[i - 1][1]) << "upwards on screen";
        EXPECT_GT(v[i][0], 410) << "right of the centre only";
    }
}

TEST(Handlers, CircleSegmentsFollowTheCurveScale) {
    struct Case {
        float viewScale, blockScale;
        size_t vertices;
    };
    // 26 segments at scale 1; the cap of 50 at scale 100; inside a block scaled 3, those of a
    // circle of radius 300: sqrt(1885) = 43.4 -> 44.
    for (const Case c : {Case{1, 0, 27}, Case{100, 0, 51}, Case{1, 3, 45}, Case{0.0001f, 0, 2}}) {
        Harness h(1);
        if (c.blockScale == 0) {
            h.fixture.add(circle(0, 0, 100));
        } else {
            h.fixture.addToBlock(0, circle(0, 0, 100));
            h.fixture.add(insert({.block = 0, .sx = c.blockScale, .sy = c.blockScale, .sz = c.blockScale}));
        }
        h.view().scale = c.viewScale;
        h.view().extentsMax = {1e7, 1e7, 0};  // clipped output: even a collapsed circle is sent
        const auto lines = h.draw();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].vertices.size(), c.vertices) << c.viewScale << " " << c.blockScale;
        EXPECT_FLOAT_EQ(h.renderer.block.curveScale, c.viewScale) << "restored after the walk";
    }
}

TEST(Handlers, BulgeOfOneIsASemicircleBelowTheChord) {
    Harness h;
    h.fixture.add(bulgePolyline({{0, 0}, {1.0f}, {2, 0}, {4, 0}}));
    h.view().scale = 10;
    const auto lines = h.draw();
    // No straight run before the arc; the arc, then the run from (2, 0) on.
    ASSERT_EQ(vertexCounts(lines), (std::vector<size_t>{5, 2}));
    EXPECT_EQ(lines[0].vertices.front(), screenOf(0, 0, 10));
    EXPECT_EQ(lines[0].vertices[2], screenOf(1, -1, 10));
    EXPECT_EQ(lines[0].vertices.back(), screenOf(2, 0, 10));
    EXPECT_EQ(lines[1].vertices, (Vertices{screenOf(2, 0, 10), screenOf(4, 0, 10)}));
}

TEST(Handlers, StraightRunBeforeAndAfterABulge) {
    Harness h;
    h.fixture.add(bulgePolyline({{-2, 0}, {0, 0}, {-1.0f}, {2, 0}}));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(-2, 0), screenOf(0, 0)}));
    // Negative bulge: clockwise, above the chord.
    EXPECT_LT(lines[1].vertices[lines[1].vertices.size() / 2][1], 240);
}

TEST(Handlers, ExplicitZeroBulgeIsAStraightSegment) {
    Harness h;
    h.fixture.add(bulgePolyline({{0, 0}, {0.0f}, {2, 0}, {2, 2}}));
    h.extents();
    EXPECT_TRUE(std::isfinite(h.view().extentsMin[0]) && std::isfinite(h.view().extentsMax[1]));
    EXPECT_DOUBLE_EQ(h.view().extentsMax[0], 2.0);
    h.view().scale = 10;
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(0, 0, 10), screenOf(2, 0, 10)}));
    EXPECT_EQ(lines[1].vertices, (Vertices{screenOf(2, 0, 10), screenOf(2, 2, 10)}));
}

TEST(Handlers, MeshClosedBothWays) {
    Harness h;
    std::vector<std::array<float, 3>> pts;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) pts.push_back({float(10 * j), float(10 * i), 0});
    h.fixture.add(mesh(2, 3, true, true, pts));
    const auto lines = h.draw();
    // 2 rows, 2 row-closing segments, 3 columns, 3 column-closing segments.
    ASSERT_EQ(vertexCounts(lines), (std::vector<size_t>{3, 3, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(lines[2].vertices, (Vertices{screenOf(0, 0), screenOf(20, 0)}));
    EXPECT_EQ(lines[4].vertices, (Vertices{screenOf(0, 0), screenOf(0, 10)}));
    EXPECT_EQ(lines[9].vertices, (Vertices{screenOf(20, 0), screenOf(20, 10)}));
    EXPECT_EQ(h.renderer.record.vertexStride, 4);
}

TEST(Handlers, PolyfaceEdgesJoinNumberedVertices) {
    Harness h;
    h.fixture.add(pfaceVertices({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
    h.fixture.add(pfaceEdges({{3, 1}, {1, 2}, {0, 1}, {2, 4}}));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 2u) << "edges naming vertex 0 or beyond the table are dropped";
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(0, 0), screenOf(10, 10)}));
    EXPECT_EQ(lines[1].vertices, (Vertices{screenOf(0, 0), screenOf(10, 0)}));
}

TEST(Handlers, PolyfaceVerticesOnAHiddenLayerAreStillStored) {
    Harness h;
    auto vertices = pfaceVertices({{0, 0, 0}, {10, 0, 0}});
    h.fixture.add(vertices);
    auto hidden = lines3d({{50, 50, 0, 60, 60, 0}});
    hidden.layer = 1;
    h.fixture.add(hidden);
    h.fixture.add(pfaceEdges({{1, 2}}));
    h.fixture.layerFlags[1] = 2;
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(0, 0), screenOf(10, 0)}));
}

TEST(Handlers, TracesFacesAndPolylines) {
    Harness h;
    RecordSpec quad = makeSpec(display_list::DL_QUADS, 1, floats({0, 0, 0, 10, 0, 0, 10, 10, 10}), 0, 7,
                               display_list::KIND_TRACE, display_list::RF_PLANAR);
    h.fixture.add(quad);
    Bytes faces = floats({0, 0, 0, 5, 0, 0});
    putF(faces, display_list::markFloat(5));
    for (float f : {5.0f, 0.0f, 20.0f, 20.0f, 0.0f}) putF(faces, f);
    putF(faces, display_list::markFloat(30));
    for (float f : {20.0f, 0.0f}) putF(faces, f);
    h.fixture.add(
        makeSpec(display_list::DL_FACES, uint16_t(faces.size() / 4), faces, 0, 7, display_list::KIND_FACE, 0));
    h.fixture.add(polyline2d({{0, 0}, {1, 1}, {2, 0}}));
    h.fixture.add(
        makeSpec(display_list::DL_POLYLINE_3D, 2, floats({0, 0, 0, 7, 7, 7}), 0, 7, display_list::KIND_POLYLINE_3D, 0));
    const auto lines = h.draw();
    ASSERT_EQ(vertexCounts(lines), (std::vector<size_t>{5, 3, 2, 3, 2}));
    // q1, q2, q4, q3, q1
    EXPECT_EQ(lines[0].vertices,
              (Vertices{screenOf(0, 0), screenOf(10, 0), screenOf(10, 10), screenOf(0, 10), screenOf(0, 0)}));
    EXPECT_EQ(lines[2].vertices, (Vertices{screenOf(20, 20), screenOf(30, 20)}));
}

// Extents of a single point record give the world point it maps to.
std::array<float, 3> worldOf(RecordSpec rec) {
    Harness h;
    h.fixture.add(rec);
    h.extents();
    const auto& v = h.view();
    EXPECT_EQ(v.extentsMin, v.extentsMax);
    return {float(v.extentsMin[0]), float(v.extentsMin[1]), float(v.extentsMin[2])};
}

TEST(PointRoutines, ExtrusionDirections) {
    struct Case {
        std::array<float, 3> normal, world;
    };
    for (const Case c : {Case{{0, 0, -1}, {-2, 3, -4}}, Case{{0, 0, 1}, {2, 3, -4}}, Case{{0, 1, 0}, {-2, 4, 3}}}) {
        RecordSpec rec = lines2d(4, {{2, 3, 2, 3}});
        rec.flags = 0;
        rec.extrusion = c.normal;
        const auto w = worldOf(rec);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.world[i], 1e-5) << c.normal[1] << " axis " << i;
    }
}

TEST(PointRoutines, MatrixProductAppliesTheRightFactorFirst) {
    const Matrix4 translate = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    const Matrix4 scale = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    Matrix4 c;
    multiplyMatrix4(translate, scale, c);  // scale, then translate
    EXPECT_EQ(c, (Matrix4{2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 0, 0, 0, 1}));
    multiplyMatrix4(scale, translate, c);  // translate, then scale
    EXPECT_EQ(c, (Matrix4{2, 0, 0, 10, 0, 3, 0, 18, 0, 0, 4, 28, 0, 0, 0, 1}));
}

TEST(Walker, HiddenKindsSkipHatchAndDimensionBlocks) {
    struct Case {
        uint8_t hidden;
        size_t lines;
    };
    for (const Case c : {Case{0, 3}, Case{2, 2}, Case{4, 2}, Case{6, 1}, Case{1, 3}}) {
        Harness h(1);
        h.fixture.addToBlock(0, lines3d({{0, 0, 0, 1, 0, 0}}));
        h.fixture.add(insert({.block = 0, .type = display_list::DL_INSERT_HATCH}));
        h.fixture.add(insert({.block = 0, .type = display_list::DL_INSERT_DIMENSION}));
        h.fixture.add(insert({.block = 0, .type = display_list::DL_INSERT_ANONYMOUS}));
        h.view().hiddenKinds = c.hidden;
        EXPECT_EQ(h.draw().size(), c.lines) << int(c.hidden);
    }
}

TEST(PointRoutines, PlanarLineAtElevationEqualsA3dLine) {
    EXPECT_EQ(worldOf(lines2d(5, {{1, 2, 1, 2}})), (std::array<float, 3>{1, 2, 5}));
    EXPECT_EQ(worldOf(lines3d({{1, 2, 5, 1, 2, 5}})), (std::array<float, 3>{1, 2, 5}));
}

TEST(PointRoutines, ThickCircleWidensTheExtentsByBothRings) {
    Harness h;
    RecordSpec c = circle(0, 0, 10, 1);
    c.flags = 0;
    c.thickness = 5;
    h.fixture.add(c);
    h.extents();
    EXPECT_FLOAT_EQ(float(h.view().extentsMax[0]), 10);  // 15 segments from angle 0
    EXPECT_FLOAT_EQ(float(h.view().extentsMin[2]), 1);
    EXPECT_FLOAT_EQ(float(h.view().extentsMax[2]), 6);
}

TEST(PointRoutines, EmptyListGetsCrosswiseExtents) {
    Harness h;
    h.extents();
    EXPECT_FLOAT_EQ(float(h.view().extentsMin[0]), -3.4e37f);
    EXPECT_FLOAT_EQ(float(h.view().extentsMax[2]), 3.4e37f);
}

TEST(Sinks, ThickPolylineDrawsBottomTopAndVerticalEdges) {
    Harness h;
    RecordSpec p = polyline2d({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.flags = 0;
    p.thickness = 20;
    h.fixture.add(p);
    h.view().viewPreset = 4;  // front view: the thickness goes up the screen
    h.view().extentsMin = {-10, -10, -30};
    h.view().extentsMax = {30, 30, 30};
    const auto lines = h.draw();
    ASSERT_EQ(vertexCounts(lines), (std::vector<size_t>{4, 4, 2, 2, 2, 2}));
    // Vertical edges from the last vertex down, bottom vertex to its top copy.
    EXPECT_EQ(lines[2].vertices, (Vertices{lines[0].vertices[3], lines[1].vertices[3]}));
    EXPECT_EQ(lines[5].vertices, (Vertices{lines[0].vertices[0], lines[1].vertices[0]}));
    EXPECT_EQ(lines[1].vertices[0][1], lines[0].vertices[0][1] - 20);
}

TEST(Sinks, MarkersAreSquaresAtFirstVertices) {
    Harness h;
    h.fixture.add(circle(0, 0, 50));
    h.fixture.add(lines3d({{1, 1, 0, 2, 2, 0}, {3, 3, 0, 4, 4, 0}, {5, 5, 0, 6, 6, 0}}));
    h.draw();
    const auto lines = h.draw(MODE_MARKERS);
    ASSERT_EQ(lines.size(), 4u);
    const Vertex c = screenOf(50, 0);
    EXPECT_EQ(
        lines[0].vertices,
        (Vertices{c, {c[0], int16_t(c[1] + 3)}, {int16_t(c[0] + 3), int16_t(c[1] + 3)}, {int16_t(c[0] + 3), c[1]}, c}));
    EXPECT_EQ(lines[3].vertices[0], screenOf(5, 5));
    for (const auto& l : lines) EXPECT_TRUE(l.clipped);
}

TEST(Sinks, SelectingATableDuringExtentsKeepsTheNoOpTable) {
    Harness h;
    h.build();
    h.renderer.view = &h.view();
    h.renderer.pass.topPoints = &POINTS_EXTENTS_TOP;
    h.renderer.pass.outputs = OUTPUT_NONE;
    h.renderer.record.outputs = &outputTable(OUTPUT_NONE);
    selectOutputs(h.renderer, OUTPUT_UNCLIPPED);
    EXPECT_EQ(h.renderer.pass.outputs, OUTPUT_NONE);
    EXPECT_EQ(h.renderer.record.outputs, &outputTable(OUTPUT_NONE));
}

TEST(Walker, HiddenLayersAndEmptyLists) {
    Harness h(0, 3);
    auto hidden = lines3d({{0, 0, 0, 1, 1, 0}});
    hidden.layer = 2;
    h.fixture.layerFlags[2] = 2;
    h.fixture.add(hidden);
    auto beyond = lines3d({{0, 0, 0, 1, 1, 0}});
    beyond.layer = 9;  // no such layer
    h.fixture.add(beyond);
    EXPECT_TRUE(h.draw().empty());

    Harness empty;
    empty.fixture.rawMain = Bytes{0, 0, 0, 0, 0xFF, 0, 0};  // kind 0, length 0: not a chunk
    empty.fixture.rawMain = Bytes{0xFF, 0, 4, 0, 0xFF, 0, 0, 0};
    EXPECT_TRUE(empty.draw().empty());
}

// Lists that lie about their sizes end the walk without reading or writing out of bounds.
TEST(Walker, DamagedListsEndTheWalk) {
    auto chunk = [](const Bytes& records, uint16_t kind = display_list::CHUNK_LAST, int lengthDelta = 0) {
        Bytes b(4);
        display_list::encodeChunkHeader(b.data(), {kind, uint16_t(int(records.size()) + 4 + lengthDelta)});
        for (uint8_t c : records) b.push_back(c);
        for (uint8_t c : {0xFF, 0, 0, 0}) b.push_back(c);
        return b;
    };
    const Bytes line = encodeRecord(lines3d({{0, 0, 0, 1, 1, 0}}));
    Bytes longCount = line;
    longCount[6] = 200;  // 200 lines claimed, 1 present
    Bytes meshTooBig = encodeRecord(mesh(2, 2, false, false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    storeI16(meshTooBig.data() + 8, 300);  // M = 300 in a body of 4 vertices
    Bytes bulgeTail = encodeRecord(bulgePolyline({{0, 0}, {1, 0}}));
    bulgeTail[bulgeTail.size() - 4] |= 1;  // last dword marked: a bulge without the vertex after it
    Bytes unknownType = line;
    unknownType[5] = 42;
    struct Case {
        const char* what;
        Bytes main;
        size_t lines;
    };
    const Case cases[] = {
        {"count beyond the chunk", chunk(longCount), 0},
        {"record after a damaged one", chunk(unknownType), 0},
        {"chunk longer than the file", chunk(line, display_list::CHUNK_LAST, 40000 - int(line.size())), 0},
        {"chunk shorter than its trailer", Bytes{0xFF, 0, 2, 0, 0xFF, 0}, 0},
        {"more chunks promised, file ends", chunk(line, display_list::CHUNK_MORE), 1},
        {"unknown chunk kind", chunk(line, 7), 0},
        {"mesh larger than its body", chunk(meshTooBig), 0},
        {"bulge at the end", chunk(bulgeTail), 1},
        {"good record then garbage", chunk([&] {
             Bytes b = line;
             b.insert(b.end(), {1, 2, 3});
             return b;
         }()),
         1},
    };
    for (const Case& c : cases) {
        Harness h;
        h.fixture.rawMain = c.main;
        EXPECT_EQ(h.draw().size(), c.lines) << c.what;
        h.extents();
        h.pick(320, 240);
    }
}

// Random damage to a list of every record type: every pass ends without reading or writing
// outside its buffers (the sanitizer build checks that), and the file is put back.
TEST(Walker, RandomlyDamagedListsAreWalkedSafely) {
    Harness h(2);
    h.renderer.maxArrayInstances = 256;  // damaged counts stay cheap
    h.fixture.addToBlock(0, basePoint(1, 1, 0));
    h.fixture.addToBlock(0, circle(0, 0, 3));
    h.fixture.addToBlock(0, insert({.block = 1, .sx = 2, .sy = 2, .sz = 2}));
    h.fixture.addToBlock(1, bulgePolyline({{0, 0}, {0.5f}, {4, 0}, {4, 4}}));
    h.fixture.add(lines3d({{0, 0, 0, 9, 9, 0}, {1, 2, 3, 4, 5, 6}}));
    h.fixture.add(lines2d(1, {{0, 0, 5, 5}}));
    h.fixture.add(arc(1, 1, 4, 0, 2));
    h.fixture.add(mesh(2, 2, true, true, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    h.fixture.add(pfaceVertices({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}));
    h.fixture.add(pfaceEdges({{1, 2}, {2, 3}, {3, 1}}));
    RecordSpec thick = polyline2d({{0, 0}, {2, 0}, {2, 2}});
    thick.flags = 0;
    thick.thickness = 2;
    thick.extrusion = std::array<float, 3>{0, 0.6f, 0.8f};
    h.fixture.add(thick);
    h.fixture.add(
        makeSpec(display_list::DL_TEXT, 8, Bytes(32, 1), 0, 7, display_list::KIND_TEXT, display_list::RF_PLANAR));
    h.fixture.add(
        insert({.block = 0, .x = 3, .rotation = 0.5f, .columns = 3, .rows = 2, .columnSpacing = 4, .rowSpacing = 4}));
    h.build();
    const Bytes good = h.fixture.fileBytes;
    const size_t listEnd = size_t(h.view().directoryOffset);
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        Bytes bad = good;
        const int flips = 1 + int(random() % 6);
        for (int i = 0; i < flips; ++i) {
            const size_t at = display_list::MAIN_LIST_OFFSET + random() % (listEnd - display_list::MAIN_LIST_OFFSET);
            bad[at] = random() % 4 == 0 ? 0xFF : uint8_t(random());
        }
        if (round % 50 == 49)
            bad.resize(display_list::MAIN_LIST_OFFSET + random() % (listEnd - display_list::MAIN_LIST_OFFSET));
        h.fixture.replaceFile(bad);
        for (RedrawMode mode : {MODE_EXTENTS, MODE_DRAW, MODE_PICK, MODE_PICK_BLOCK, MODE_MARKERS}) {
            h.view().listFile->seek(display_list::MAIN_LIST_OFFSET);
            redrawView(h.renderer, h.view(), mode);
            EXPECT_EQ(h.renderer.depth, 0);
        }
        h.view().extentsMin = {-10, -10, 0};
        h.view().extentsMax = {10, 10, 0};
    }
}

TEST(Walker, LongPolylinesAreDrawnWhole) {
    // 4604 vertices: the most the loader puts into one 2D polyline, thick as well.
    Harness h;
    std::vector<std::array<float, 2>> pts;
    RecordSpec p = makeSpec(display_list::DL_POLYLINE, 4604 * 2, floats({0}), 0, 7, display_list::KIND_POLYLINE_2D, 0);
    for (int i = 0; i < 4604; ++i) {
        putF(p.body, float(i % 100));
        putF(p.body, float(i / 100));
    }
    p.thickness = 1;
    h.fixture.add(p);
    h.view().viewPreset = 4;  // front view: the vertical edges have a length
    h.view().extentsMin = {-200, -200, -200};
    h.view().extentsMax = {200, 200, 200};
    const auto lines = h.draw();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices.size(), 4604u);
    EXPECT_EQ(lines[1].vertices.size(), 4604u);
    EXPECT_EQ(lines.size(), 2u + 4604u);
}

TEST(Walker, ChunksAndLayer255) {
    // Enough lines for two chunks, and a record on layer 255 whose first byte is 0xFF.
    Harness h(0, 300);
    for (int i = 0; i < 2000; ++i) h.fixture.add(lines3d({{0, 0, 0, 1, 1, 0}}));
    auto high = lines3d({{0, 0, 0, 2, 2, 0}});
    high.layer = 255;
    h.fixture.add(high);
    const auto lines = h.draw();
    EXPECT_EQ(lines.size(), 2001u);
    EXPECT_EQ(lines.back().vertices[1], screenOf(2, 2));
}

TEST(Walker, TextHandlerRunsInEveryPassUnlessHidden) {
    struct Counter {
        static const uint8_t* handler(Renderer& r, const uint8_t* body) {
            r.record.point(r, 0, 0, 0, 0);
            r.record.point(r, 1, 1, 0, 1);
            r.record.output(r, 0, 2);
            return body + r.record.bodyBytes;
        }
    };
    Harness h(1);
    RecordSpec text = makeSpec(display_list::DL_TEXT, 8, Bytes(32, 0), 0, 7, display_list::KIND_TEXT,
                               display_list::RF_PLANAR);
    h.fixture.add(text);
    h.fixture.addToBlock(0, text);
    h.fixture.add(insert({.block = 0, .x = 5}));
    EXPECT_TRUE(h.draw().empty()) << "without a text engine texts are skipped";
    setTextHandler(h.renderer, Counter::handler);
    EXPECT_EQ(h.draw().size(), 2u);
    EXPECT_TRUE(h.pick(320, 240).found);
    h.extents();
    EXPECT_FLOAT_EQ(float(h.view().extentsMax[0]), 6);
    h.view().hiddenKinds = 1;
    EXPECT_TRUE(h.draw().empty()) << "hidden at every level";
}

// The cosine and sine memo gives std::cos and std::sin of every angle, bit for bit, whatever
// angles shared its slots before (more angles than slots, a zero of either sign, NaN).
TEST(Handlers, SinCosMemoGivesTheFunctionsValues) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> any(-7, 7);
    std::vector<float> pool = {0.0f, -0.0f, std::nanf(""), INFINITY, 1.5707964f};
    while (pool.size() < 40) pool.push_back(any(random));
    SinCosMemo memo;
    for (int i = 0; i < 2000; ++i) {
        const float a = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
        memo.of(a);
        const float c = std::cos(a), s = std::sin(a);
        if (std::isnan(c)) {
            EXPECT_TRUE(std::isnan(memo.c) && std::isnan(memo.s)) << a;
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(memo.c), std::bit_cast<uint32_t>(c)) << a;
            EXPECT_EQ(std::bit_cast<uint32_t>(memo.s), std::bit_cast<uint32_t>(s)) << a;
        }
    }
}

}  // namespace
}  // namespace lum::render::testing
