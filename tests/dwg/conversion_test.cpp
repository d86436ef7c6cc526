// What the converters write into the display list for hand-made entities: batches and chunks,
// lines, extrusions, text, inserts, viewports, polylines, meshes, polyfaces and 3D faces.
#include <gtest/gtest.h>

#include <cmath>

#include "mini_dwg.h"

namespace lum::dwg {
namespace {

using test::Data;
using test::entity;
using test::LoaderRig;
using test::MiniDwg;
using test::Record;

std::vector<Record> convert(std::vector<std::vector<uint8_t>> entities, int32_t version = 1009,
                            std::vector<test::MiniLayer> layers = {{"0", 7, 0}}) {
    MiniDwg d;
    d.version = version;
    d.layers = std::move(layers);
    d.entities = std::move(entities);
    LoaderRig rig;
    EXPECT_EQ(rig.load(d.build()), LOAD_OK);
    const auto list = rig.mainList();
    EXPECT_FALSE(list.damaged);
    return list.records();
}

std::vector<float> floats(const Record& r, size_t from = 0) {
    std::vector<float> f;
    for (size_t i = from; i < r.body.size() / 4; ++i) f.push_back(r.f(i));
    return f;
}

TEST(Batches, EqualHeadsMergeAndCloseListWritesLinesFirst) {
    std::vector<std::vector<uint8_t>> e;
    for (int i = 0; i < 3; ++i) e.push_back(test::line2d(0, i, 0, i, 1));
    e.push_back(test::circle(0, 5, 5, 1));
    e.push_back(test::line2d(0, 9, 0, 9, 1));
    const auto r = convert(e);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].header.type, DL_LINES_2D);
    EXPECT_EQ(r[0].header.count, 4);
    EXPECT_EQ(r[0].header.flags, RF_PLANAR);
    EXPECT_EQ(r[1].header.type, DL_CIRCLES);
}

TEST(Batches, ThirtyThirdLineStartsANewRecordAndAnOwnColourSplits) {
    std::vector<std::vector<uint8_t>> e;
    for (int i = 0; i < 33; ++i) e.push_back(test::line2d(0, i, 0, i, 1));
    e.push_back(entity(ET_LINE, EF_ELEVATION | EF_COLOUR, 0, 0, Data().u8(3).ds({0, 0, 1, 1}).bytes()));
    const auto r = convert(e);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].header.count, 32);
    EXPECT_EQ(r[1].header.count, 1);
    EXPECT_EQ(r[1].f(1), 32.0f);
    EXPECT_EQ(r[2].header.colour, 3);
    EXPECT_EQ(r[2].header.flags, RF_OWN_COLOUR | RF_PLANAR);
}

TEST(Chunks, RecordsOfLayer255AndChunkBoundaries) {
    // 256 layers; a line on layer 255 starts with byte 0xFF and must still be read.
    std::vector<test::MiniLayer> layers(256, {"L", 7, 0});
    std::vector<std::vector<uint8_t>> e = {test::line2d(255, 1, 2, 3, 4), test::circle(0, 0, 0, 1)};
    const auto r = convert(e, 1009, layers);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].header.layer, 255);

    // Texts of 1042 characters: 269 units, records of 8 + 1076 bytes, each asking for 1124 bytes
    // of room: 33 fit in a chunk (35772 + 1124 + 4 > 36864 for the 34th).
    std::vector<std::vector<uint8_t>> texts;
    const std::string chars(1042, 'x');  // count = (1042 + 2) / 4 + 8 = 269 units: 8 + 1076 bytes
    for (int i = 0; i < 34; ++i)
        texts.push_back(entity(ET_TEXT, 0, 0, 0, Data().ds({0, 0, 1}).i16(1042).text(chars).bytes()));
    MiniDwg d;
    d.entities = texts;
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto list = rig.mainList();
    ASSERT_EQ(list.lengths.size(), 2u);
    EXPECT_EQ(list.chunks[0].size(), 33u);
    EXPECT_EQ(list.lengths[0], 33 * 1084 + 4);
}

TEST(Chunks, RoomIsAskedForTheLargestRecord) {
    // 1-character texts: 40-byte records asking for count x 4 + 48 = 80 bytes of room; the chunk
    // takes them while used + 80 + 4 <= 36864, i.e. 920 of them, and the 921st starts a chunk.
    std::vector<std::vector<uint8_t>> e;
    for (int i = 0; i < 921; ++i) e.push_back(entity(ET_TEXT, 0, 0, 0, Data().ds({0, 0, 1}).i16(1).text("A").bytes()));
    MiniDwg d;
    d.entities = e;
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto list = rig.mainList();
    ASSERT_EQ(list.lengths.size(), 2u);
    EXPECT_EQ(list.chunks[0].size(), 920u);
    EXPECT_EQ(list.lengths[0], 920 * 40 + 4);
    EXPECT_EQ(list.chunks[1].size(), 1u);
    EXPECT_EQ(list.chunks[0][0].header.count, 8);  // the smallest text: 32 body bytes
}

TEST(Lines, ThreeDLineWithThicknessAndOldTwoDLines) {
    const auto r = convert({entity(ET_LINE, EF_THICKNESS, 0, 0, Data().d(2).ds({0, 0, 0, 1, 0, 0}).bytes())});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header.type, DL_LINES_3D);
    EXPECT_EQ(r[0].header.count, 4);
    EXPECT_TRUE(r[0].thickness.empty());
    EXPECT_EQ(floats(r[0]),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 2}));
    // In AC1004 a LINE is 2D whatever its flag bit 2, and the elevation is read.
    const auto old = convert({entity(ET_LINE, EF_ELEVATION, 0, 0, Data().d(3).ds({1, 2, 3, 4}).bytes()),
                              entity(ET_LINE, 0, 0, 0, Data().ds({5, 6, 7, 8}).bytes())},
                             1004);
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].header.type, DL_LINES_2D);
    EXPECT_EQ(floats(old[0]), (std::vector<float>{3, 1, 2, 3, 4, 0, 5, 6, 7, 8}));
}

TEST(Extrusion, AcceptedRejectedAndMarked) {
    const auto circleWith = [](double x, double y, double z) {
        return entity(ET_CIRCLE, 0, 0, 1, Data().ds({0, 0, 1, x, y, z}).bytes());
    };
    const struct {
        double x, y, z;
        bool extruded;
        float nz;
    } cases[] = {
        {0, 0, 1.00005, false, 0},                          // the default direction
        {0.00005, 0, -1, true, -1},                         // x snapped to 0, then mirrored
        {0.9, 0.9, 0.9, false, 0},                          // sum 2.7
        {0, 0.6, 0.8, true, 0.8f},  {0, 0, 1.2, false, 0},  // a component above 1.01
    };
    for (const auto& c : cases) {
        const auto r = convert({circleWith(c.x, c.y, c.z)});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].header.flags & RF_EXTRUSION, c.extruded ? RF_EXTRUSION : 0) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(r[0].header.flags & RF_PLANAR, c.extruded ? 0 : RF_PLANAR);
        if (c.extruded) {
            EXPECT_EQ(loadF32(r[0].extrusion.data() + 8), c.nz);
        }
    }
    // A 2D LINE at elevation 0 with direction (0, 0, -1) stores +1 as its mark.
    const auto line = convert({entity(ET_LINE, EF_ELEVATION, 0, 1, Data().ds({0, 0, 1, 1, 0, 0, -1}).bytes())});
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(loadF32(line[0].extrusion.data() + 8), 1.0f);
}

TEST(Text, RecordLayoutAndStyleMark) {
    const auto r = convert(
        {entity(ET_TEXT, 0, 0, 0x0B, Data().ds({1, 2, 3}).i16(5).text("45%%d").d(0.5).d(2).u8(0).bytes())});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header.type, DL_TEXT);
    EXPECT_EQ(r[0].header.kind, KIND_TEXT);
    EXPECT_EQ(r[0].header.flags, RF_PLANAR);
    EXPECT_EQ(r[0].header.count, 9);  // (5 + 2) / 4 + 8
    EXPECT_EQ(r[0].body.size(), 36u);
    EXPECT_EQ(r[0].f(1), 1.0f);
    EXPECT_EQ(r[0].f(3), 6.0f);  // height x width factor
    EXPECT_EQ(r[0].f(4), 3.0f);
    EXPECT_EQ(r[0].f(5), 0.5f);
    EXPECT_EQ(r[0].i16(TXT_STYLE), 0);
    EXPECT_EQ(r[0].i16(TXT_LENGTH), 3);
    EXPECT_EQ(std::string(r[0].body.begin() + TXT_CHARS, r[0].body.begin() + TXT_CHARS + 3), std::string("45\0", 3));
}

struct FontCalls {
    std::vector<int> styles;
    std::string lastName;
};

TEST(Text, FontsOfUsedStylesAreLoadedThroughTheHook) {
    MiniDwg d;
    d.styleFonts = {"txt", "romans", "simplex", "unused"};
    d.layers = {{"0", 7, 0}, {"OFF", -1, 0}};
    d.entities = {entity(ET_TEXT, 0, 0, 0x08, Data().ds({0, 0, 1}).i16(1).text("A").u8(2).bytes()),
                  // a text on an off layer marks nothing
                  entity(ET_TEXT, 0, 1, 0x08, Data().ds({0, 0, 1}).i16(1).text("A").u8(1).bytes())};
    LoaderRig rig;
    FontCalls calls;
    rig.loader.fontHooks.context = &calls;
    rig.loader.fontHooks.load = [](void* ctx, std::span<const uint8_t> name, int style, std::string_view dir,
                                   std::span<ShxFont*> table) {
        auto* c = static_cast<FontCalls*>(ctx);
        c->styles.push_back(style);
        c->lastName = std::string(reinterpret_cast<const char*>(name.data())) + "@" + std::string(dir);
        EXPECT_EQ(table.size(), 4u);
    };
    ASSERT_EQ(rig.load(d.build(), {"fonts/"}), LOAD_OK);
    EXPECT_EQ(calls.styles, (std::vector<int>{2}));
    EXPECT_EQ(calls.lastName, "simplex@fonts/");
    // Without a font directory nothing is loaded.
    calls.styles.clear();
    ASSERT_EQ(rig.load(d.build(), {""}), LOAD_OK);
    EXPECT_TRUE(calls.styles.empty());
    ASSERT_NE(rig.view.fontTable, nullptr);
    EXPECT_EQ(rig.view.fontTable[2], nullptr);
}

TEST(Inserts, FlagsAndDefaults) {
    MiniDwg d;
    d.blocks = {{"B", 0, {}}};
    d.entities = {
        entity(ET_INSERT, 0, 0, 0, Data().i16(0).ds({1, 2}).bytes()),
        entity(ET_INSERT, 0, 0, 0x0105, Data().i16(0).ds({1, 2}).d(3).d(0.5).ds({0, 0, -1}).bytes()),
        entity(ET_INSERT, 0, 0, 0x50, Data().i16(0).ds({1, 2}).i16(4).i16(5).bytes()),
    };
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto r = rig.mainList().records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].body[INS_FLAGS], IF_TRANSLATION);
    EXPECT_EQ(r[0].header.flags, RF_PLANAR);
    EXPECT_EQ(r[0].header.count, 44);
    EXPECT_EQ(r[0].f(2), 1.0f);  // x at byte 8
    EXPECT_EQ(r[1].body[INS_FLAGS], IF_TRANSLATION | IF_EXTRUSION | IF_SCALE | IF_ROTATION);
    EXPECT_EQ(r[1].header.flags, RF_EXTRUSION);
    EXPECT_EQ(loadF32(r[1].body.data() + INS_SCALE_X), 3.0f);
    EXPECT_EQ(loadF32(r[1].body.data() + INS_SCALE_Y), 1.0f);
    EXPECT_EQ(loadF32(r[1].body.data() + INS_ROTATION), 0.5f);
    EXPECT_EQ(r[2].body[INS_FLAGS], IF_TRANSLATION | IF_ARRAY);
    EXPECT_EQ(r[2].i16(INS_COLUMNS), 4);
    EXPECT_EQ(r[2].i16(INS_ROWS), 5);
}

TEST(Viewports, SecondViewportListsFrozenLayers) {
    // Extended data: int16 n, 1, three bytes, application name (length byte + text), then items.
    const auto viewport = [](std::vector<int16_t> layers) {
        Data x;
        x.u8(1).zeros(3).u8(4).text("ACAD");
        x.u8(XD_INT16).i16(7);
        for (int16_t l : layers) x.u8(XD_LAYER).i16(l);
        x.u8(XD_STRING).u8(2).text("ab");
        Data d;
        d.u8(XF_EXTENDED_DATA).i16(int16_t(x.size())).raw(x.bytes());
        d.u8(2).u8(0xAA).u8(0xBB);  // handle
        d.zeros(300);
        return entity(ET_VIEWPORT, EF_EXTRA | EF_HANDLE, 0, 0, d.bytes());
    };
    MiniDwg d;
    d.entities = {viewport({1, 2}), viewport({4, 9}), viewport({})};
    for (int i = 0; i < 16; ++i) d.entities.push_back(viewport({int16_t(i)}));
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    EXPECT_EQ(rig.view.mviewCount, 16);
    EXPECT_EQ(rig.view.mviewWords, 3 + 15 * 2);
    ASSERT_NE(rig.view.mviewFrozenLayers, nullptr);
    EXPECT_EQ(rig.view.mviewFrozenLayers[0], 2);
    EXPECT_EQ(rig.view.mviewFrozenLayers[1], 4);
    EXPECT_EQ(rig.view.mviewFrozenLayers[2], 9);
    const auto words = rig.fileBytes(rig.view.mviewTableOffset, 6);
    EXPECT_EQ(loadI16(words.data() + 4), 9);
}

// POLYLINE and VERTEX entities.
std::vector<uint8_t> polyline(uint8_t flag, std::vector<uint8_t> extra = {}) {
    return entity(ET_POLYLINE, 0, 0, 1, Data().u8(flag).raw(extra).bytes());
}
std::vector<uint8_t> vertex(double x, double y, std::optional<double> bulge = {}, uint8_t flags = 0) {
    Data d;
    d.ds({x, y});
    if (bulge) d.d(*bulge);
    d.u8(flags);
    return entity(ET_VERTEX, 0, 0, bulge ? 4 : 0, d.bytes());
}
std::vector<uint8_t> vertex3(double x, double y, double z) {
    return entity(ET_VERTEX, EF_ELEVATION, 0, 0, Data().d(z).ds({x, y}).u8(0).bytes());
}
std::vector<uint8_t> seqend() { return entity(ET_SEQEND, 0, 0, 0, {}); }

bool marked(float v) {
    uint8_t b[4];
    storeF32(b, v);
    return floatMarked(b);
}

TEST(Polylines, BulgesClosingAndSplineFrames) {
    const auto open = convert({polyline(0), vertex(0, 0, 0.5), vertex(10, 0, 0.25), seqend()});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].header.type, DL_POLYLINE_BULGE);
    EXPECT_EQ(open[0].header.count, 5);
    const auto f = floats(open[0]);
    EXPECT_EQ(unmarkFloat(f[3]), unmarkFloat(0.5f));
    EXPECT_TRUE(marked(f[3]));
    EXPECT_FALSE(marked(f[4]));
    EXPECT_EQ(f[4], 10.0f);

    const auto closed = convert({polyline(PL_CLOSED), vertex(0, 0, 0.5), vertex(10, 0, 0.25), seqend()});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].header.count, 8);  // keeps 0.25, appends 0, 0
    EXPECT_TRUE(marked(closed[0].f(6)));
    EXPECT_EQ(closed[0].f(7), 0.0f);

    const auto straight = convert({polyline(PL_CLOSED), vertex(0, 0), vertex(1, 0), vertex(1, 1), seqend()});
    ASSERT_EQ(straight.size(), 1u);
    EXPECT_EQ(straight[0].header.type, DL_POLYLINE);
    EXPECT_EQ(straight[0].header.count, 8);

    const auto spline = convert({polyline(PL_SPLINE_FIT), vertex(0, 0), vertex(1, 1, {}, VX_SPLINE_VERTEX),
                                 vertex(2, 2, {}, VX_SPLINE_VERTEX), vertex(3, 3), seqend()});
    ASSERT_EQ(spline.size(), 1u);
    EXPECT_EQ(floats(spline[0]), (std::vector<float>{0, 1, 1, 2, 2}));
}

TEST(Polylines, LongPolylineIsCutAfter2313Vertices) {
    std::vector<std::vector<uint8_t>> e = {polyline(0)};
    for (int i = 0; i < 2400; ++i) e.push_back(vertex(i, 0));
    e.push_back(seqend());
    e.push_back(test::line2d(0, 0, 0, 1, 1));  // the walk goes on after the dropped rest
    const auto r = convert(e);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].header.count, 2313 * 2);
    EXPECT_EQ(r[1].header.type, DL_LINES_2D);
}

TEST(Polylines, LargestPolylineWithBothOptionalBlocksStillFitsAChunk) {
    // Thickness and an extrusion add 16 bytes to the record: the cut comes 4 floats earlier, so
    // the record stays within a chunk's 36860 record bytes instead of being lost.
    std::vector<std::vector<uint8_t>> e = {
        entity(ET_POLYLINE, EF_THICKNESS, 0, 0x09, Data().d(1.5).u8(PL_CLOSED).ds({0, 0.6, 0.8}).bytes())};
    for (int i = 0; i < 3100; ++i) e.push_back(vertex(i, 0, 0.1));
    e.push_back(seqend());
    MiniDwg d;
    d.entities = e;
    LoaderRig rig;
    ASSERT_EQ(rig.load(d.build()), LOAD_OK);
    const auto list = rig.mainList();
    ASSERT_FALSE(list.damaged);
    const auto r = list.records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header.flags, RF_EXTRUSION | RF_THICKNESS);
    EXPECT_EQ(r[0].header.count, 9201 + 2);  // 3067 vertices with bulges and the closing vertex
    EXPECT_LE(list.lengths[0], MAX_CHUNK_LENGTH);
}

TEST(Polylines, ThreeDPolylineAndMeshes) {
    const auto p3 = convert(
        {polyline(9), vertex3(0, 0, 1), vertex3(1, 0, 2), vertex3(1, 1, 3), vertex3(0, 1, 4), seqend()});
    ASSERT_EQ(p3.size(), 1u);
    EXPECT_EQ(p3[0].header.type, DL_POLYLINE_3D);
    EXPECT_EQ(p3[0].header.kind, KIND_POLYLINE_3D);
    EXPECT_EQ(p3[0].header.count, 5);
    EXPECT_EQ(p3[0].f(14), 1.0f);  // closing copy of z

    const auto meshOf = [](uint8_t flag, int16_t m, int16_t n, int vertices) {
        std::vector<std::vector<uint8_t>> e = {polyline(flag, Data().i16(m).i16(n).bytes())};
        for (int i = 0; i < vertices; ++i) e.push_back(vertex3(i, 0, 0));
        e.push_back(seqend());
        return convert(e);
    };
    const auto mesh = meshOf(PL_MESH | PL_CLOSED | PL_CLOSED_N, 3, 4, 12);
    ASSERT_EQ(mesh.size(), 1u);
    EXPECT_EQ(mesh[0].header.type, DL_MESH_CLOSED_MN);
    EXPECT_EQ(mesh[0].header.count, 37);
    EXPECT_EQ(mesh[0].i16(0), 3);
    EXPECT_EQ(mesh[0].i16(2), 4);
    EXPECT_TRUE(meshOf(PL_MESH, 100, 100, 3).empty());
    // More vertices than M x N: the extra ones are ignored.
    const auto over = meshOf(PL_MESH, 2, 2, 50);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].header.count, 13);
}

std::vector<uint8_t> faceRecord(std::vector<int16_t> numbers, int16_t layer = 0) {
    Data d;
    d.u8(0);
    for (int16_t v : numbers) d.i16(v);
    const uint16_t options = numbers.size() == 4 ? 0x4100 : 0x4000;
    return entity(ET_VERTEX, 0, layer, options, d.bytes());
}

TEST(Polyfaces, VertexTableThenEdges) {
    const auto r = convert({polyline(PL_POLYFACE), vertex3(0, 0, 0), vertex3(1, 0, 0), vertex3(1, 1, 0),
                            vertex3(0, 1, 0), faceRecord({1, 2, 3, 4}), faceRecord({1, -2, 3, 4}),
                            faceRecord({1, 2, 3}, 1), seqend()},
                           1009, {{"0", 7, 0}, {"OFF", -3, 0}});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].header.type, DL_PFACE_VERTICES);
    EXPECT_EQ(r[0].header.layer, NO_LAYER);
    EXPECT_EQ(r[0].header.count, 4);
    EXPECT_EQ(r[1].header.type, DL_PFACE_EDGES);
    EXPECT_EQ(r[1].header.kind, KIND_POLYFACE);
    ASSERT_EQ(r[1].header.count, 7);  // the face on the off layer is ignored
    std::vector<int16_t> edges;
    for (int i = 0; i < 14; ++i) edges.push_back(r[1].i16(size_t(2 * i)));
    EXPECT_EQ(edges, (std::vector<int16_t>{1, 2, 2, 3, 3, 4, 1, 4, 3, 4, 4, 1, 1, 2}));
}

std::vector<uint8_t> face(double x0, uint8_t colour, std::optional<uint8_t> invisible = {}) {
    Data d;
    d.u8(colour);
    for (int k = 0; k < 4; ++k) d.ds({x0 + k, double(k), 0});
    if (invisible) d.u8(*invisible);
    return entity(ET_3DFACE, EF_COLOUR, 0, invisible ? 1 : 0, d.bytes());
}

TEST(Faces, RunsOfEqualFacesShareARecord) {
    const auto r = convert({face(0, 1), face(10, 1), test::line2d(0, 0, 0, 1, 1), face(20, 1, 15), face(30, 2)});
    // Faces flushed by the line, by the change of colour, then at closeList after the batches.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].header.type, DL_FACES);
    EXPECT_EQ(r[0].header.kind, KIND_FACE);
    EXPECT_EQ(r[0].header.count, 30);
    EXPECT_EQ(r[0].header.flags, RF_OWN_COLOUR);
    EXPECT_TRUE(marked(r[0].f(12)));  // the run of the first face ends on its c0 again
    EXPECT_EQ(r[1].header.type, DL_FACES);
    EXPECT_EQ(r[1].header.count, 6);  // all edges invisible: still c0-c1
    EXPECT_EQ(r[2].header.type, DL_LINES_2D);
    EXPECT_EQ(r[3].header.type, DL_FACES);
    EXPECT_EQ(r[3].header.colour, 2);
    EXPECT_EQ(r[3].header.count, 15);
}

TEST(PointsAndThreeDLines, BecomeThreeDLinesByTheirVersionsLayouts) {
    struct Case {
        const char* what;
        int32_t version;
        std::vector<uint8_t> entity;
        std::vector<float> lines;  // the 3D line items written
    };
    const Case cases[] = {
        // A point is a line with equal ends; from AC1005 EF_ELEVATION marks (x, y) with no elevation.
        {"3D point", 1009, entity(ET_POINT, 0, 0, 0, Data().ds({1, 2, 3}).bytes()), {1, 2, 3, 1, 2, 3}},
        {"2D point of AC1006",
         1006,
         entity(ET_POINT, EF_ELEVATION, 0, 0, Data().ds({1, 2}).bytes()),
         {1, 2, 0, 1, 2, 0}},
        {"point of AC1003 at its elevation",
         1003,
         entity(ET_POINT, EF_ELEVATION, 0, 0, Data().ds({4, 1, 2}).bytes()),
         {1, 2, 4, 1, 2, 4}},
        // With a thickness, also a line along the extrusion (here the default (0, 0, 1)).
        {"thick point",
         1009,
         entity(ET_POINT, EF_THICKNESS, 0, 0, Data().d(5).ds({1, 2, 3}).bytes()),
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 8}},
        {"3DLINE of AC1006",
         1006,
         entity(ET_3DLINE, 0, 0, 0, Data().ds({5, 9, 0, 6, 10, 1}).bytes()),
         {5, 9, 0, 6, 10, 1}},
        // Before AC1005 an end's z is there when its option bit is; else it is the elevation.
        {"3DLINE of AC1003, z2 only",
         1003,
         entity(ET_3DLINE, 0, 0, 0x0002, Data().ds({5, 9, 6, 10, 1}).bytes()),
         {5, 9, 0, 6, 10, 1}},
        {"3DLINE of AC1003, both z",
         1003,
         entity(ET_3DLINE, 0, 0, 0x0003, Data().ds({5, 9, 2, 6, 10, 1}).bytes()),
         {5, 9, 2, 6, 10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = convert({c.entity}, c.version);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].header.type, DL_LINES_3D);
        EXPECT_EQ(floats(r[0]), c.lines);
    }
    // Too short for its layout: nothing.
    EXPECT_TRUE(convert({entity(ET_POINT, 0, 0, 0, Data().ds({1, 2}).bytes())}, 1009).empty());
    EXPECT_TRUE(convert({entity(ET_3DLINE, 0, 0, 0x0003, Data().ds({5, 9, 2, 6, 10}).bytes())}, 1003).empty());
}

TEST(Faces, OldFilesStoreAZOnlyForTheCornersTheirOptionBitsName) {
    // Before AC1005 a corner is (x, y), then z when option bit k is set; a missing z is 0.
    struct Case {
        uint16_t options;
        std::array<float, 4> z;
    };
    const Case cases[] = {{0x0F, {1, 2, 3, 4}}, {0x00, {0, 0, 0, 0}}, {0x0E, {0, 2, 3, 4}}, {0x05, {1, 0, 3, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Data d;
        for (int k = 0; k < 4; ++k) {
            d.d(10.0 * k).d(-1.0 * k);
            if (c.options & (1 << k)) d.d(k + 1.0);
        }
        const auto r = convert({entity(ET_3DFACE, 0, 0, c.options, d.bytes())}, 1003);
        ASSERT_EQ(r.size(), 1u);
        ASSERT_EQ(r[0].header.count, 15);  // one closed run: five corners
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(r[0].f(3 * k), 10.0f * k);
            EXPECT_EQ(r[0].f(3 * k + 1), -1.0f * k);
            EXPECT_EQ(r[0].f(3 * k + 2), c.z[size_t(k)]);
        }
    }
    // Too short for the z its options name: skipped.
    Data shortFace;
    for (int k = 0; k < 8; ++k) shortFace.d(0);
    EXPECT_TRUE(convert({entity(ET_3DFACE, 0, 0, 0x01, shortFace.bytes())}, 1004).empty());
}

}  // namespace
}  // namespace lum::dwg
