// Block references, base points, arrays, picking through nested blocks, space filters and the
// block cache.
#include <bit>
#include <cmath>
#include <random>

#include "platform/dos.h"
#include "platform/fake_backend.h"
#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

RecordSpec dot(float x, float y, float z = 0) { return lines3d({{x, y, z, x, y, z}}); }
RecordSpec stroke(float x, float y) { return lines3d({{x, y, 0, x + 1, y, 0}}); }

std::array<double, 3> extentsMin(Harness& h) {
    h.extents();
    return h.view().extentsMin;
}

TEST(BlockReferences, InsertionRotationAndScale) {
    Harness h(1);
    h.fixture.addToBlock(0, dot(1, 0, 0));
    h.fixture.add(insert({.block = 0, .x = 10, .sx = 2, .sy = 2, .sz = 2, .rotation = 1.5707964f}));
    const auto w = extentsMin(h);
    EXPECT_NEAR(w[0], 10, 1e-5);
    EXPECT_NEAR(w[1], 2, 1e-5);
    EXPECT_NEAR(w[2], 0, 1e-5);
}

// A reference inside a block gets, bit for bit, the 4 x 4 product of the enclosing transform
// and its own translation, rotation and scale.
TEST(BlockReferences, NestedTransformIsTheMatrixProduct) {
    static Matrix4 seen[3];
    std::mt19937 random(5);
    std::uniform_real_distribution<float> any(-3, 3), size(0.01f, 30.0f);
    for (int round = 0; round < 300; ++round) {
        Harness h(2);
        h.fixture.addToBlock(0, dot(0, 0, 0));
        h.fixture.addToBlock(1, dot(0, 0, 0));
        const float x = any(random) * 100, y = any(random) * 100, z = any(random),
                    sx = size(random) * (round % 3 ? 1 : -1);
        const float sy = size(random), sz = size(random), rotation = round % 4 == 0 ? 0.0f : any(random);
        h.fixture.addToBlock(
            1, insert({.block = 0, .x = x, .y = y, .z = z, .sx = sx, .sy = sy, .sz = sz, .rotation = rotation}));
        h.fixture.add(insert({.block = 1,
                              .x = any(random) * 1000,
                              .y = any(random) * 1000,
                              .z = any(random),
                              .sx = size(random),
                              .sy = size(random),
                              .sz = size(random),
                              .rotation = any(random)}));
        h.build();
        h.renderer.drawTables[0][display_list::DL_LINES_3D] = [](Renderer& r, const uint8_t* body) {
            if (r.depth >= 1 && r.depth <= 2) seen[r.depth] = r.block.transform;
            return drawHandlers()[display_list::DL_LINES_3D](r, body);
        };
        h.draw();
        const float c = rotation != 0 ? std::cos(rotation) : 1.0f, s = rotation != 0 ? std::sin(rotation) : 0.0f;
        const Matrix4 local = {
            c * sx, -s * sy, 0, x + (c * 0.0f - s * 0.0f), s * sx, c * sy, 0, y + (s * 0.0f + c * 0.0f), 0, 0, sz, z, 0,
            0,      0,       1};
        Matrix4 expected;
        multiplyMatrix4(seen[1], local, expected);
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(seen[2][size_t(k)]), std::bit_cast<uint32_t>(expected[size_t(k)]))
                << round << " entry " << k;
    }
}

TEST(BlockReferences, BasePointShiftsInsideReferencesOnly) {
    Harness h(1);
    h.fixture.addToBlock(0, basePoint(5, 5, 0));
    h.fixture.addToBlock(0, lines3d({{5, 5, 0, 8, 9, 0}}));
    h.fixture.add(insert({.block = 0, .x = 5, .y = 5}));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(5, 5), screenOf(8, 9)}));
    // The block drawn at top level (as a tile shows it) ignores its base point.
    h.sink.clear();
    h.view().listFile->seek(h.fixture.blockOffsets[0]);
    redrawView(h.renderer, h.view(), MODE_DRAW);
    ASSERT_EQ(h.sink.polylines.size(), 1u);
    EXPECT_EQ(h.sink.polylines[0].vertices, (Vertices{screenOf(5, 5), screenOf(8, 9)}));
}

TEST(BlockReferences, MirroredReferenceKeepsCurveSegments) {
    Harness h(1);
    h.fixture.addToBlock(0, circle(10, 0, 100));
    h.fixture.add(insert({.block = 0, .sx = -1}));
    h.fixture.add(circle(10, 0, 100));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices.size(), lines[1].vertices.size());
    EXPECT_EQ(lines[0].vertices[0], screenOf(-110, 0));
    EXPECT_EQ(lines[1].vertices[0], screenOf(110, 0));
}

TEST(BlockReferences, NestedTransformsAndThe3dLineInsideABlock) {
    Harness h(2);
    h.fixture.addToBlock(1, lines3d({{0, 0, 0, 1, 0, 0}}));
    h.fixture.addToBlock(0, insert({.block = 1, .x = 3, .sx = 2, .sy = 2, .sz = 2}));
    h.fixture.add(insert({.block = 0, .x = 10, .y = 10}));
    h.fixture.add(lines3d({{0, 0, 0, 1, 0, 0}}));
    h.view().scale = 2;
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices, (Vertices{screenOf(13, 10, 2), screenOf(15, 10, 2)}));
    EXPECT_EQ(lines[1].vertices, (Vertices{screenOf(0, 0, 2), screenOf(1, 0, 2)}));
    EXPECT_EQ(h.view().listFile->tell(), int64_t(h.fixture.blockOffsets[0])) << "main list ends where block 0 starts";
}

TEST(BlockReferences, ArrayDrawsEveryInstanceAlongTheRotatedAxes) {
    Harness h(1);
    h.fixture.addToBlock(0, lines3d({{0, 0, 0, 1, 0, 0}}));
    // 3 columns 10 apart, 2 rows 20 apart, rotated a quarter turn, scaled 2 (the spacing is not).
    h.fixture.add(insert({.block = 0,
                          .x = 100,
                          .sx = 2,
                          .sy = 2,
                          .sz = 2,
                          .rotation = 1.5707964f,
                          .columns = 3,
                          .rows = 2,
                          .columnSpacing = 10,
                          .rowSpacing = 20}));
    const auto lines = h.draw();
    ASSERT_EQ(lines.size(), 6u);
    Vertices starts;
    for (const auto& l : lines) starts.push_back(l.vertices[0]);
    // Column j, row i at (100 - 20 i, 10 j); each line runs 2 units along +y.
    EXPECT_EQ(starts, (Vertices{screenOf(100, 0), screenOf(100, 10), screenOf(100, 20), screenOf(80, 0),
                                screenOf(80, 10), screenOf(80, 20)}));
    EXPECT_EQ(lines[0].vertices[1], screenOf(100, 2));
}

TEST(BlockReferences, SelfReferenceEndsAtTheNestingBound) {
    Harness h(2);
    h.fixture.addToBlock(0, stroke(1, 1));
    h.fixture.addToBlock(0, insert({.block = 1}));
    h.fixture.addToBlock(1, insert({.block = 0}));
    h.fixture.add(insert({.block = 0}));
    EXPECT_EQ(h.draw().size(), size_t(MAX_BLOCK_DEPTH / 2));
    EXPECT_EQ(h.renderer.depth, 0);
    h.extents();
    EXPECT_EQ(h.renderer.walk.maxDepth, MAX_BLOCK_DEPTH);
    const RedrawResult& res = h.pick(321, 239);
    EXPECT_EQ(res.found, 1);
    EXPECT_EQ(res.depth, 1) << "the first hit is the outermost copy";
}

// Every reference pops the block level it pushed, an extents pass run between draws puts the
// draw's pass setup back whole, and the next draw starts its walk from it: a stroke after nested, scaled, arrayed references lands and
// is coloured as it would be alone.
TEST(BlockReferences, ReferencesAndExtentsLeaveTheTopLevelAsTheyFoundIt) {
    Harness alone;
    alone.fixture.add(stroke(4, 4));
    const auto expected = alone.draw();
    ASSERT_EQ(expected.size(), 1u);

    Harness h(2);
    h.fixture.addToBlock(1, stroke(0, 0));
    RecordSpec inner = insert({.block = 1, .x = 1, .sx = 3, .sy = 3, .sz = 3, .rotation = 0.5f, .columns = 2});
    inner.colour = 3;
    h.fixture.addToBlock(0, inner);
    RecordSpec outer = insert({.block = 0, .x = -2, .sx = 2, .sy = 2, .sz = 2, .rows = 3, .rowSpacing = 1});
    outer.colour = 5;
    h.fixture.add(outer);
    h.fixture.add(stroke(4, 4));
    h.draw();
    const BlockLevel top = h.renderer.block;
    const PassSetup drawn = h.renderer.pass;
    EXPECT_EQ(top.transform, IDENTITY4);
    EXPECT_EQ(top.points, &POINTS_DRAW_TOP);
    EXPECT_EQ(top.colour, 0);
    EXPECT_EQ(top.arrayInstances, 1);
    EXPECT_EQ(top.curveScale, h.view().scale);

    h.extents();
    const PassSetup& after = h.renderer.pass;
    EXPECT_EQ(after.walker, drawn.walker);
    EXPECT_EQ(after.kindHandlers, drawn.kindHandlers);
    EXPECT_EQ(after.colourStep, drawn.colourStep);
    EXPECT_EQ(after.topPoints, &POINTS_DRAW_TOP);
    EXPECT_EQ(after.blockPoints, &POINTS_DRAW_BLOCK);
    EXPECT_EQ(after.outputs, drawn.outputs);
    EXPECT_EQ(after.arcSegments, drawn.arcSegments);
    EXPECT_EQ(after.bulgeSegments, drawn.bulgeSegments);
    EXPECT_EQ(after.blockCull, drawn.blockCull);
    EXPECT_EQ(h.renderer.depth, 0);

    // The draw after it starts its record and its top level afresh from the draw setup.
    const auto lines = h.draw();
    EXPECT_EQ(h.renderer.record.outputs, &outputTable(drawn.outputs));
    EXPECT_EQ(h.renderer.block.points, &POINTS_DRAW_TOP);
    EXPECT_EQ(h.renderer.block.transform, IDENTITY4);
    ASSERT_EQ(lines.size(), 1u + 3 * 2);
    EXPECT_EQ(lines.back().vertices, expected[0].vertices);
    EXPECT_EQ(lines.back().colour, expected[0].colour);
    EXPECT_NE(lines.front().colour, expected[0].colour) << "the references' colour reaches their strokes";
}

TEST(BlockReferences, NestedArraysAreBoundedTogether) {
    // A block that arrays itself 256 x 256: the instances of all levels together stay within
    // the bound (64 here); below that each level draws one instance until the nesting bound.
    Harness h(1);
    h.renderer.maxArrayInstances = 64;
    h.fixture.addToBlock(0, stroke(0, 0));
    h.fixture.addToBlock(0, insert({.block = 0, .columns = 256, .rows = 256, .columnSpacing = 1, .rowSpacing = 1}));
    h.fixture.add(insert({.block = 0}));
    const auto lines = h.draw();
    EXPECT_EQ(lines.size(), 1u + size_t(MAX_BLOCK_DEPTH - 1) * 64);
}

// Fault 13: fan-outs of nested references made a damaged drawing take seconds to open and
// draw, though each reference stayed within its own limits. All the references of one pass
// together now do a bounded work: a few references draw whole; thousands of 256-stroke fan-outs
// draw the first ones whole and stop, in the draw and in the extents pass alike.
TEST(BlockReferences, BlockWorkOfAPassIsBoundedForAllReferencesTogether) {
    const struct {
        int references;
        bool whole;
    } cases[] = {{100, true}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.references);
        Harness h(3);
        h.fixture.addToBlock(0, stroke(0, 0));
        for (int i = 0; i < 16; ++i) {
            h.fixture.addToBlock(1, insert({.block = 0, .x = float(i)}));
            h.fixture.addToBlock(2, insert({.block = 1, .y = float(i)}));
        }
        for (int i = 0; i < c.references; ++i) h.fixture.add(insert({.block = 2}));
        const size_t everyStroke = size_t(c.references) * 256;
        const size_t drawn = h.draw().size();
        const uint64_t records = h.renderer.recordsWalked;
        if (c.whole) {
            EXPECT_EQ(drawn, everyStroke);
        } else {
            EXPECT_GT(drawn, 256u * 100) << "the first references are drawn";
            EXPECT_LT(drawn, everyStroke / 10);
            // The main list's records, and the budget with one block list's records beyond it.
            EXPECT_LE(records, uint64_t(c.references) + MIN_PASS_BLOCK_WORK + 16);
            h.extents();
            EXPECT_LE(h.renderer.recordsWalked - records, uint64_t(c.references) + MIN_PASS_BLOCK_WORK + 16);
        }
        EXPECT_EQ(h.renderer.depth, 0);
    }
}

TEST(BlockReferences, MissingListsAndBadIndexesAreSkipped) {
    Harness h(2);
    h.fixture.addToBlock(1, stroke(1, 1));
    h.fixture.add(insert({.block = 0}));  // offset 0
    h.fixture.add(insert({.block = 7}));  // beyond the table
    h.fixture.add(insert({.block = -1}));
    h.fixture.add(insert({.block = 1}));
    EXPECT_EQ(h.draw().size(), 1u);
}

// main: line at (50, 50); reference to block 2 at (0, 0); block 2 holds a reference to block 1
// at (10, 0); block 1 holds a line from (0, 0) to (5, 0) on layer 3.
void nestedPickDrawing(Harness& h) {
    auto inner = lines3d({{0, 0, 0, 5, 0, 0}});
    inner.layer = 3;
    inner.colour = 4;
    h.fixture.addToBlock(1, inner);
    h.fixture.addToBlock(2, insert({.block = 1, .x = 10}));
    h.fixture.add(lines3d({{50, 50, 0, 60, 50, 0}}));
    h.fixture.add(insert({.block = 2}));
}

TEST(Pick, PathThroughTwoNestedNamedBlocks) {
    Harness h(3);
    nestedPickDrawing(h);
    const Vertex at = screenOf(12, 0);
    const RedrawResult& res = h.pick(at[0], at[1]);
    EXPECT_EQ(res.found, 1);
    EXPECT_EQ(res.depth, 2);
    EXPECT_EQ(res.layer, 3);
    EXPECT_EQ(res.colour, 4);
    EXPECT_EQ(res.kind, display_list::KIND_LINE);
    EXPECT_EQ(res.type, display_list::DL_LINES_3D);
    EXPECT_EQ(res.pathBlocks[0], 2);
    EXPECT_EQ(res.pathBlocks[1], 1);
    EXPECT_EQ(res.pathTypes[0], display_list::DL_INSERT);
    EXPECT_EQ(h.sink.pickState(), screen::HIT_OFF);
    EXPECT_EQ(h.view().listFile->tell(), display_list::MAIN_LIST_OFFSET) << "the pick puts the file back";
    const Vertex miss = screenOf(30, 30);
    EXPECT_EQ(h.pick(miss[0], miss[1]).found, 0);
}

TEST(Pick, PathKeepsTheFirstTwentyLevels) {
    Harness h(25);
    h.fixture.addToBlock(24, lines3d({{0, 0, 0, 5, 0, 0}}));
    for (int b = 0; b < 24; ++b)
        h.fixture.addToBlock(b, insert({.block = int16_t(b + 1),
                                        .type = b % 2 ? display_list::DL_INSERT : display_list::DL_INSERT_ANONYMOUS}));
    h.fixture.add(insert({.block = 0}));
    const RedrawResult& res = h.pick(322, 240);
    EXPECT_EQ(res.found, 1);
    EXPECT_EQ(res.depth, 25);
    for (int level = 0; level < PICK_PATH_LEVELS; ++level) EXPECT_EQ(res.pathBlocks[size_t(level)], level) << level;
    EXPECT_EQ(res.pathTypes[0], display_list::DL_INSERT);
    EXPECT_EQ(res.pathTypes[1], display_list::DL_INSERT_ANONYMOUS);  // block 0 refers to block 1 unnamed
}

TEST(BlockReferences, ExtrudedReferenceMapsItsInsertionPointToo) {
    // E * T: the insertion point lies in the reference's own plane; (0, 0, -1) mirrors x.
    Harness h(1);
    h.fixture.addToBlock(0, dot(1, 0, 0));
    RecordSpec ref = insert({.block = 0, .x = 10});
    ref.body[2] |= display_list::IF_EXTRUSION;
    ref.flags = 0;
    ref.extrusion = std::array<float, 3>{0, 0, -1};
    h.fixture.add(ref);
    const auto w = extentsMin(h);
    EXPECT_NEAR(w[0], -11, 1e-5);
    EXPECT_NEAR(w[1], 0, 1e-5);
}

TEST(Pick, BlockPickCountsOnlyHitsInsideNamedReferences) {
    Harness h(3);
    nestedPickDrawing(h);
    const Vertex top = screenOf(55, 50), inner = screenOf(12, 0);
    EXPECT_EQ(h.pick(top[0], top[1], MODE_PICK).found, 1);
    EXPECT_EQ(h.pick(top[0], top[1], MODE_PICK_BLOCK).found, 0);
    const RedrawResult& res = h.pick(inner[0], inner[1], MODE_PICK_BLOCK);
    EXPECT_EQ(res.found, 1);
    EXPECT_EQ(res.depth, 2);
}

TEST(Pick, ASegmentWhoseEndsCoincideIsHitAndDrawnAsItsPixel) {
    Harness h;
    h.fixture.add(dot(5, 5));
    const Vertex at = screenOf(5, 5);
    const auto drawn = h.draw();
    ASSERT_EQ(drawn.size(), 1u) << "its one pixel";
    EXPECT_EQ(drawn[0].vertices, (std::vector<Vertex>{at, at}));
    EXPECT_EQ(h.pick(at[0], at[1]).found, 1);
}

TEST(Pick, ThickEntityIsHitOnAVerticalEdge) {
    Harness h;
    RecordSpec p = polyline2d({{0, 0}, {10, 0}});
    p.flags = 0;
    p.thickness = 40;
    h.fixture.add(p);
    h.view().viewPreset = 4;
    h.view().extentsMin = {-50, -50, -50};
    h.view().extentsMax = {50, 50, 50};
    EXPECT_EQ(h.pick(320, 220).found, 1);  // on the vertical edge at x = 0, half way up
    EXPECT_EQ(h.pick(325, 220).found, 0);  // between the edges
}

TEST(Pick, ArrayInstancesReportTheSamePath) {
    Harness h(1);
    h.fixture.addToBlock(0, lines3d({{0, 0, 0, 1, 0, 0}}));
    h.fixture.add(insert({.block = 0, .columns = 2, .columnSpacing = 50}));
    for (float x : {0.5f, 50.5f}) {
        const Vertex at = screenOf(x, 0);
        const RedrawResult& res = h.pick(at[0], at[1], MODE_PICK, 1);
        EXPECT_EQ(res.found, 1) << x;
        EXPECT_EQ(res.depth, 1);
        EXPECT_EQ(res.pathBlocks[0], 0);
    }
}

TEST(SpaceFilters, ApplyAtTopLevelOnly) {
    Harness h(2);
    auto paperInBlock = lines3d({{0, 0, 0, 1, 0, 0}});
    paperInBlock.flags = display_list::RF_PAPER;
    h.fixture.addToBlock(0, paperInBlock);
    h.fixture.addToBlock(1, lines3d({{0, 0, 0, 2, 0, 0}}));
    auto paperRef = insert({.block = 1});
    paperRef.flags |= display_list::RF_PAPER;
    auto paperLine = lines3d({{0, 0, 0, 3, 0, 0}});
    paperLine.flags = display_list::RF_PAPER;
    h.fixture.add(insert({.block = 0}));
    h.fixture.add(paperRef);
    h.fixture.add(paperLine);
    h.fixture.add(lines3d({{0, 0, 0, 4, 0, 0}}));
    auto ends = [&](SpaceFilter filter) {
        h.view().spaceFilter = filter;
        std::vector<int16_t> xs;
        for (const auto& l : h.draw()) xs.push_back(int16_t(l.vertices[1][0] - 320));
        return xs;
    };
    EXPECT_EQ(ends(SPACE_MODEL), (std::vector<int16_t>{1, 4}));
    EXPECT_EQ(ends(SPACE_PAPER), (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(ends(SPACE_BOTH), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(SpaceFilters, MViewGroupHidesItsLayersAtTopLevel) {
    Harness h(1, 6);
    auto onLayer = [](uint16_t layer, float x) {
        auto r = lines3d({{0, 0, 0, x, 0, 0}});
        r.layer = layer;
        return r;
    };
    h.fixture.addToBlock(0, onLayer(4, 1));
    h.fixture.add(insert({.block = 0}));
    h.fixture.add(onLayer(4, 2));
    h.fixture.add(onLayer(5, 3));
    h.fixture.add(onLayer(2, 4));
    // group 0 hides layer 2; group 1 hides layers 4 and 5
    h.fixture.mviewWords = {1, 2, 2, 4, 5};
    h.view().mviewCount = 2;
    h.view().mviewWords = 5;
    auto ends = [&](SpaceFilter filter) {
        h.view().spaceFilter = filter;
        std::vector<int16_t> xs;
        for (const auto& l : h.draw()) xs.push_back(int16_t(l.vertices[1][0] - 320));
        return xs;
    };
    EXPECT_EQ(ends(mviewSpace(0)), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(ends(mviewSpace(1)), (std::vector<int16_t>{1, 4}));
    EXPECT_EQ(ends(mviewSpace(4)), (std::vector<int16_t>{1, 2, 3, 4})) << "no such group";
}

// --- block cache ---

struct CacheCase {
    platform::FakeBackend backend;
    platform::Dos dos{backend};
};

void manyReferences(Harness& h, int blockBytes) {
    // Block 0: small; block 1: about blockBytes of lines.
    h.fixture.addToBlock(0, lines3d({{0, 0, 0, 1, 0, 0}}));
    for (int used = 0; used + 8 + 32 * 24 <= blockBytes; used += 8 + 32 * 24) {
        RecordSpec r = lines3d({});
        r.count = 32;
        for (int i = 0; i < 32 * 6; ++i) putF(r.body, float(i % 7));
        h.fixture.addToBlock(1, r);
    }
    for (int i = 0; i < 20; ++i) h.fixture.add(insert({.block = 0, .x = float(i)}));
    h.fixture.add(insert({.block = 1}));
}

TEST(BlockCache, SmallListsAreCachedLargeOnesNot) {
    CacheCase c;
    Harness h(2, 8, &c.dos);
    manyReferences(h, 9000);
    initRenderer(h.renderer, {}, true);
    h.extents();
    ASSERT_TRUE(h.renderer.caches.blocksActive);
    EXPECT_FALSE(h.renderer.caches.blocks[0].empty());
    EXPECT_TRUE(h.renderer.caches.blocks[1].empty() == (h.fixture.blockOffsets[1] == 0))
        << "block 1 below 9216: cached too";
    const auto cached = h.draw();
    Harness plain(2);
    manyReferences(plain, 9000);
    const auto uncached = plain.draw();
    ASSERT_EQ(cached.size(), uncached.size());
    for (size_t i = 0; i < cached.size(); ++i) EXPECT_EQ(cached[i].vertices, uncached[i].vertices);
}

TEST(BlockCache, DrawsOfCachedBlocksReadOnlyTheMainListFromTheFile) {
    CacheCase c;
    Harness h(2, 8, &c.dos);
    manyReferences(h, 2000);
    initRenderer(h.renderer, {}, true);
    h.extents();
    ASSERT_TRUE(h.renderer.caches.blocksActive);
    const auto before = h.draw();
    const Vertex at = screenOf(0.5f, 0);
    EXPECT_EQ(h.pick(at[0], at[1]).found, 1);
    // Wipe the block lists in the file: cached draws do not notice, picks (from the file) do.
    Bytes wiped = h.fixture.fileBytes;
    for (size_t i = size_t(std::min(h.fixture.blockOffsets[0], h.fixture.blockOffsets[1]));
         i < size_t(h.view().directoryOffset); ++i)
        wiped[i] = 0;
    h.fixture.replaceFile(wiped);
    const auto after = h.draw();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].vertices, before[i].vertices);
    EXPECT_EQ(h.pick(at[0], at[1]).found, 0);
}

TEST(BlockCache, SizeRules) {
    struct Case {
        const char* what;
        uint64_t freeBytes;
        int bigBlockBytes;
        bool active, cacheBig;
    };
    const Case cases[] = {
        {"enough memory", 50 * PROBE_SIZE, 8000, true, true},
        {"big block too large", 50 * PROBE_SIZE, 10000, true, false},
        {"only maxDepth + 4 probes", (4 + 1) * PROBE_SIZE, 8000, false, false},
        {"one spare probe", (4 + 1 + 1) * PROBE_SIZE, 8000, true, true},
        {"no memory at all", 0, 8000, false, false},
    };
    for (const Case& k : cases) {
        CacheCase c;
        c.dos.setFreeMemoryOverride(k.freeBytes);
        Harness h(2, 8, &c.dos);
        manyReferences(h, k.bigBlockBytes);
        initRenderer(h.renderer, {}, true);
        h.extents();
        EXPECT_EQ(h.renderer.walk.maxDepth, 1) << k.what;
        EXPECT_EQ(h.renderer.caches.blocksActive, k.active) << k.what;
        if (k.active) {
            EXPECT_EQ(!h.renderer.caches.blocks[1].empty(), k.cacheBig) << k.what;
        }
    }
}

TEST(BlockCache, LargestCandidatesAreDroppedFirst) {
    // One spare probe (36864 bytes) against lists of 4 x 8544, 7768 and 40 bytes: the four
    // largest are dropped, the rest fits.
    CacheCase c;
    c.dos.setFreeMemoryOverride(6 * PROBE_SIZE);
    Harness h(6, 8, &c.dos);
    auto lines32 = [] {
        RecordSpec r = lines3d({});
        r.count = 32;
        for (int i = 0; i < 32 * 6; ++i) putF(r.body, 1.0f);
        return r;
    };
    for (int b = 0; b < 5; ++b)
        for (int i = 0; i < (b < 4 ? 11 : 10); ++i) h.fixture.addToBlock(b, lines32());
    h.fixture.addToBlock(5, dot(1, 1));
    for (int b = 0; b < 6; ++b) h.fixture.add(insert({.block = int16_t(b)}));
    initRenderer(h.renderer, {}, true);
    h.extents();
    ASSERT_TRUE(h.renderer.caches.blocksActive);
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(h.renderer.caches.blocks[size_t(b)].empty()) << b;
    EXPECT_FALSE(h.renderer.caches.blocks[4].empty());
    EXPECT_FALSE(h.renderer.caches.blocks[5].empty());
}

TEST(BlockCache, ListOfExactly9216BytesIsNotCached) {
    CacheCase c;
    Harness h(2, 8, &c.dos);
    // Block 0's list: chunk header + records + trailer = 9216 bytes up to block 1.
    // 4 + 8 + 24 n + 4 = 9216 has no whole n; pad with a 2D polyline of the right size.
    const int body = 9216 - 4 - 8 - 4;  // polyline body: 4 + count * 4
    RecordSpec p = makeSpec(display_list::DL_POLYLINE, uint16_t((body - 4) / 4), floats({0}), 0, 7,
                            display_list::KIND_POLYLINE_2D, display_list::RF_PLANAR);
    while (p.body.size() < size_t(body)) putF(p.body, 1.0f);
    h.fixture.addToBlock(0, p);
    h.fixture.addToBlock(1, dot(1, 1));
    h.fixture.add(insert({.block = 0}));
    h.fixture.add(insert({.block = 1}));
    initRenderer(h.renderer, {}, true);
    h.extents();
    ASSERT_EQ(h.fixture.blockOffsets[1] - h.fixture.blockOffsets[0], 9216);
    ASSERT_TRUE(h.renderer.caches.blocksActive);
    EXPECT_TRUE(h.renderer.caches.blocks[0].empty());
    EXPECT_FALSE(h.renderer.caches.blocks[1].empty());
}

TEST(BlockCache, NoBlocksNoCache) {
    CacheCase c;
    Harness h(0, 8, &c.dos);
    h.fixture.add(dot(1, 1));
    initRenderer(h.renderer, {}, true);
    h.extents();
    EXPECT_FALSE(h.renderer.caches.blocksActive);
    EXPECT_FALSE(h.renderer.caches.blocksRequested);
}

TEST(BlockCache, PickInsideACachedBlockGivesTheSameHits) {
    CacheCase c;
    Harness h(3, 8, &c.dos);
    nestedPickDrawing(h);
    initRenderer(h.renderer, {}, true);
    h.extents();
    ASSERT_TRUE(h.renderer.caches.blocksActive);
    const Vertex at = screenOf(12, 0);
    const RedrawResult with = h.pick(at[0], at[1]);
    Harness plain(3);
    nestedPickDrawing(plain);
    const RedrawResult without = plain.pick(at[0], at[1]);
    EXPECT_EQ(with.found, 1);
    EXPECT_EQ(with.depth, without.depth);
    EXPECT_EQ(with.pathBlocks, without.pathBlocks);
    EXPECT_EQ(with.layer, without.layer);
    shutdownRenderer(h.renderer);
    EXPECT_FALSE(h.renderer.caches.blocksActive);
    EXPECT_TRUE(h.renderer.caches.blocks.empty());
}

}  // namespace
}  // namespace lum::render::testing
