// POLYLINE sequences (2D with bulges, spline fit, 3D, meshes, polyface meshes) with their
// limits, and 3D faces with their invisible edges and version gate, through the loader.
#include <gtest/gtest.h>

#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;
using fixture::Harness;
using fixture::Loaded;
using fixture::Record;

bool marked(float f) { return (std::bit_cast<uint32_t>(f) & 1u) != 0; }

const Record& only(const Loaded& l) {
    EXPECT_EQ(l.result, LOAD_OK);
    EXPECT_EQ(l.main.records.size(), 1u);
    static const Record none;
    return l.main.records.empty() ? none : l.main.records[0];
}

TEST(Polyline2D, BulgesAreMarkedFloatsBetweenVertices) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        DwgBuilder b;
        b.layer("0", 7);
        b.style.elevation = 3.0;
        b.polyline2d({{0, 0, 0.5}, {10, 0, 0.25}}, {.closed = closed});
        Harness h;
        const Loaded l = h.load(b);
        const Record& r = only(l);
        EXPECT_EQ(r.header.type, DL_POLYLINE_BULGE);
        EXPECT_EQ(r.header.kind, KIND_POLYLINE_2D);
        EXPECT_EQ(r.header.flags, RF_PLANAR);
        // open: elev, 0, 0, 0.5*, 10, 0 (the trailing bulge dropped); closed: ..., 0.25*, 0, 0
        const std::vector<float> expected = closed ? std::vector<float>{3, 0, 0, 0.5f, 10, 0, 0.25f, 0, 0}
                                                   : std::vector<float>{3, 0, 0, 0.5f, 10, 0};
        ASSERT_EQ(r.header.count, expected.size() - 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            const bool bulge = i == 3 || i == 6;
            EXPECT_EQ(marked(r.f(i)), bulge && i > 0) << i;
            EXPECT_NEAR(unmarkFloat(r.f(i)), expected[i], 1e-6) << i;
        }
    }
}

TEST(Polyline2D, ClosedStraightPolylineRepeatsItsFirstVertex) {
    DwgBuilder b;
    b.layer("0", 7);
    b.polyline2d({{1, 2}, {3, 4}, {5, 6}}, {.closed = true});
    Harness h;
    const Loaded l = h.load(b);
    const Record& r = only(l);
    EXPECT_EQ(r.header.type, DL_POLYLINE);
    EXPECT_EQ(r.header.count, 8);
    const float expected[] = {0, 1, 2, 3, 4, 5, 6, 1, 2};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(r.f(i), expected[i]) << i;
}

TEST(Polyline2D, SplineFitKeepsTheFittedVerticesOnly) {
    DwgBuilder b;
    b.layer("0", 7);
    std::vector<Vertex2> v;
    for (int i = 0; i < 6; ++i)
        v.push_back({double(i), double(i * i), {}, {}, {}, uint8_t(i % 2 ? VX_SPLINE_VERTEX : 0x10)});
    b.polyline2d(v, {.splineFit = true});
    Harness h;
    const Loaded l = h.load(b);
    const Record& r = only(l);
    ASSERT_EQ(r.header.count, 6);
    const float expected[] = {0, 1, 1, 3, 9, 5, 25};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r.f(i), expected[i]) << i;
}

TEST(Polyline2D, LongPolylinesAreCut) {
    struct Case {
        int vertices;
        bool bulges;
        uint16_t count;
    };
    // 2313 straight vertices after the last bulge; 9204 floats in all (the cut polyline ends on
    // a vertex, its trailing bulge dropped).
    const Case cases[] = {{2312, false, 2312 * 2}, {2400, false, 2313 * 2}, {3100, true, 3069 * 3 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        DwgBuilder b;
        b.layer("0", 7);
        std::vector<Vertex2> v;
        for (int i = 0; i < c.vertices; ++i)
            v.push_back({double(i), 0, c.bulges ? std::optional<double>(0.5) : std::nullopt});
        b.polyline2d(v);
        b.circle({0, 0}, 1);  // the rest of the sequence was passed over, not the drawing
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.main.records.size(), 2u);
        EXPECT_EQ(l.main.records[0].header.count, c.count);
        EXPECT_EQ(l.main.records[1].header.type, DL_CIRCLES);
    }
}

TEST(Polyline3D, VerticesTakeTheirElevationAsZ) {
    DwgBuilder b;
    b.layer("0", 7);
    b.polyline3d({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, true);  // flag byte 9
    Harness h;
    const Loaded l = h.load(b);
    const Record& r = only(l);
    EXPECT_EQ(r.header.type, DL_POLYLINE_3D);
    EXPECT_EQ(r.header.kind, KIND_POLYLINE_3D);
    EXPECT_EQ(r.header.flags, 0);
    ASSERT_EQ(r.header.count, 5);
    const float expected[] = {0, 0, 1, 1, 0, 2, 1, 1, 3, 0, 1, 4, 0, 0, 1};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(r.f(i), expected[i]) << i;
}

TEST(Polyline3D, LongPolylinesAreCut) {
    for (bool closed : {false, true}) {
        DwgBuilder b;
        b.layer("0", 7);
        std::vector<P3> v;
        for (int i = 0; i < 3100; ++i) v.push_back({double(i), 0, 1});
        b.polyline3d(v, closed);
        Harness h;
        const Loaded l = h.load(b);
        EXPECT_EQ(only(l).header.count, closed ? 3070 : 3069);
    }
}

TEST(Mesh, TypeByClosureAndSizeLimit) {
    struct Case {
        int16_t m, n;
        bool closedM, closedN;
        uint8_t type;  // 0: nothing written
    };
    const Case cases[] = {
        {3, 4, true, true, DL_MESH_CLOSED_MN},
        {3, 4, false, false, DL_MESH},
        {3, 4, true, false, DL_MESH_CLOSED_M},
        {3, 4, false, true, DL_MESH_CLOSED_N},
        {2, 1534, false, false, DL_MESH},  // 36816 bytes of vertices
        {1, 3069, false, false, 0},        // 36828 > 36820
        {100, 100, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "x" + std::to_string(c.n));
        DwgBuilder b;
        b.layer("0", 7);
        std::vector<P3> v;
        for (int i = 0; i < c.m; ++i)
            for (int k = 0; k < c.n; ++k) v.push_back({double(i), double(k), double(i + k)});
        b.mesh(c.m, c.n, v, c.closedM, c.closedN);
        b.line({0, 0}, {1, 1});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_EQ(l.main.records.size(), c.type ? 2u : 1u);
        if (!c.type) continue;
        const Record& r = l.main.records[0];
        EXPECT_EQ(r.header.type, c.type);
        EXPECT_EQ(r.header.kind, KIND_MESH);
        EXPECT_EQ(r.header.count, 1 + c.m * c.n * 3);
        EXPECT_EQ(r.i16(0), c.m);
        EXPECT_EQ(r.i16(2), c.n);
        EXPECT_EQ(r.f(1 + 3 * 5 + 2), float(v[5].z));
    }
}

TEST(Polyface, VertexTableThenEdgesByInvisibleEdges) {
    struct Case {
        std::vector<int16_t> face;
        std::vector<std::pair<int16_t, int16_t>> edges;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}},
        {{1, -2, 3, 4}, {{3, 4}, {4, 1}, {1, 2}}},
        {{1, -2, 3, -4}, {{1, 2}, {3, 4}}},
        {{-1, -2, -3, -4}, {}},
        {{1, 2, 3}, {{1, 2}, {2, 3}, {1, 3}}},
        {{1, 2, -3}, {{1, 2}, {2, 3}}},
        {{-1, -2, 3}, {{3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.face));
        DwgBuilder b;
        b.layer("0", 7);
        b.style.colour = 4;
        PolyfaceFace f;
        f.count = int(c.face.size());
        for (size_t i = 0; i < c.face.size(); ++i) f.index[i] = c.face[i];
        b.polyface({{0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {0, 1, 2}}, {f});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_EQ(l.main.records.size(), c.edges.empty() ? 1u : 2u);
        const Record& table = l.main.records[0];
        EXPECT_EQ(table.header.type, DL_PFACE_VERTICES);
        EXPECT_EQ(table.header.layer, NO_LAYER);
        EXPECT_EQ(table.header.colour, 0);
        EXPECT_EQ(table.header.count, 4);
        EXPECT_EQ(table.f(3 * 2 + 2), 2.0f);
        if (c.edges.empty()) continue;
        const Record& edges = l.main.records[1];
        EXPECT_EQ(edges.header.type, DL_PFACE_EDGES);
        EXPECT_EQ(edges.header.kind, KIND_POLYFACE);
        EXPECT_EQ(edges.header.colour, 4);
        ASSERT_EQ(edges.header.count, c.edges.size());
        for (size_t i = 0; i < c.edges.size(); ++i) {
            EXPECT_EQ(edges.i16(4 * i), c.edges[i].first) << i;
            EXPECT_EQ(edges.i16(4 * i + 2), c.edges[i].second) << i;
        }
    }
}

TEST(Polyface, FacesOnOffLayersAreLeftOutAndLayersSplitEdgeRecords) {
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t off = b.layer("OFF", -1);
    const int16_t blue = b.layer("BLUE", 5);
    PolyfaceFace a{{1, 2, 3, 0}, 3, -1}, hidden{{2, 3, 4, 0}, 3, off}, other{{1, 3, 4, 0}, 3, blue};
    b.polyface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {a, hidden, a, other});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 3u);
    EXPECT_EQ(l.main.records[1].header.layer, 0);
    EXPECT_EQ(l.main.records[1].header.count, 6);  // two faces of three edges
    EXPECT_EQ(l.main.records[2].header.layer, blue);
    EXPECT_EQ(l.main.records[2].header.count, 3);
}

// Runs of points in a face record: each run ends on a point whose x float is marked.
std::vector<std::vector<std::array<float, 3>>> runs(const Record& r) {
    std::vector<std::vector<std::array<float, 3>>> out(1);
    for (size_t i = 0; i + 3 <= r.floats(); i += 3) {
        out.back().push_back({unmarkFloat(r.f(i)), r.f(i + 1), r.f(i + 2)});
        if (marked(r.f(i)) && i + 3 < r.floats()) out.emplace_back();
    }
    return out;
}

TEST(Faces, InvisibleEdgesDecideTheRuns) {
    using Pt = std::array<float, 3>;
    const Pt c0{0, 0, 0}, c1{1, 0, 0}, c2{1, 1, 0}, c3{0, 1, 1};
    struct Case {
        uint8_t edges;
        std::vector<std::vector<Pt>> runs;
    };
    const Case cases[] = {
        {0, {{c0, c1, c2, c3, c0}}},
        {1, {{c1, c2, c3, c0}}},
        {4, {{c3, c0, c1, c2}}},
        {9, {{c1, c2, c3}}},
        {3, {{c2, c3, c0}}},
        {12, {{c0, c1, c2}}},
        {5, {{c1, c2}, {c3, c0}}},
        {10, {{c0, c1}, {c2, c3}}},
        {7, {{c3, c0}}},
        {15, {{c0, c1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edges));
        DwgBuilder b;
        b.layer("0", 7);
        b.face3d({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}}, c.edges);
        Harness h;
        const Loaded l = h.load(b);
        const Record& r = only(l);
        EXPECT_EQ(r.header.type, DL_FACES);
        EXPECT_EQ(r.header.kind, KIND_FACE);
        EXPECT_TRUE(marked(r.f(r.floats() - 3)));
        EXPECT_EQ(runs(r), c.runs);
    }
}

TEST(Faces, AdjacentFacesShareARecordUntilAnotherEntity) {
    DwgBuilder b;
    b.layer("0", 7);
    b.face3d({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
    b.face3d({{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}});
    b.line({0, 0}, {1, 1});
    b.face3d({{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}}, {}, true);  // 2D corners: z = 0
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 3u);
    EXPECT_EQ(l.main.records[0].header.type, DL_FACES);
    EXPECT_EQ(l.main.records[0].header.count, 30);
    EXPECT_EQ(l.main.records[1].header.type, DL_LINES_2D);
    EXPECT_EQ(l.main.records[2].header.type, DL_FACES);
    EXPECT_EQ(l.main.records[2].f(2), 0.0f);
}

TEST(Faces, BeforeAC1005EveryFaceIsConvertedWithTheZItsOptionsKeep) {
    struct Case {
        int32_t version;
        uint16_t options;
        float z0;  // corner 0's z: stored with option bit 0 (before AC1005), else 0
    };
    const Case cases[] = {{1004, 0x0F, 1.0f}, {1004, 0x00, 0.0f}, {1003, 0x0F, 1.0f},
                          {1003, 0x01, 1.0f}, {1003, 0x0E, 0.0f}, {1005, 0x00, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.options));
        DwgBuilder b(c.version);
        b.layer("0", 7);
        b.face3d({{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}, {}, false, c.options);
        b.circle({0, 0}, 1);
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_EQ(l.countType(DL_FACES), 1u);
        const Record& r = l.main.records[0];
        EXPECT_EQ(r.header.count, 15);
        EXPECT_EQ(r.f(2), c.z0);
        EXPECT_EQ(r.f(5), (c.version >= 1005 || (c.options & 2)) ? 1.0f : 0.0f);
    }
}

TEST(Sequences, OpenSequenceIsFinishedWhenTheListEnds) {
    DwgBuilder b;
    b.layer("0", 7);
    b.beginBlock("B");
    b.polylineEntity(std::nullopt);
    b.vertexEntity({0, 0});
    b.vertexEntity({1, 1});
    b.endBlock();  // no SEQEND
    b.insert("B", {0, 0});
    b.vertexEntity({5, 5});  // a vertex outside any sequence does nothing
    b.seqend();
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    ASSERT_EQ(l.main.records.size(), 1u);
    ASSERT_EQ(l.blocks.size(), 1u);
    ASSERT_EQ(l.blocks[0].records.size(), 1u);
    EXPECT_EQ(l.blocks[0].records[0].header.type, DL_POLYLINE);
    EXPECT_EQ(l.blocks[0].records[0].header.count, 4);
}

TEST(Sequences, VerticesOnOffLayersBelongToTheirPolyline) {
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t off = b.layer("OFF", -1);
    b.polylineEntity(std::nullopt);
    b.vertexEntity({0, 0});
    b.style.layer = off;
    b.vertexEntity({1, 1});
    b.seqend();
    b.line({0, 0}, {1, 1});  // on an off layer, outside the sequence: not converted
    Harness h;
    const Loaded l = h.load(b);
    const Record& r = only(l);
    EXPECT_EQ(r.header.type, DL_POLYLINE);
    EXPECT_EQ(r.header.count, 4);
}

}  // namespace
}  // namespace lum::dwg
