// Block instances that land on one pixel: left out of the draw pass only where they would set
// no pixel, walked by picks, markers and the colour modes that count, and never left out where
// the walk limits could make the rest of the picture depend on them.
#include <cmath>
#include <random>

#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

// LEAF (0): a line, a small circle and an arc of a large radius through a small angle (its
// bulge is what the bounds must hold); MID (1): three LEAFs turned and scaled, and an arc;
// TOP (2): MID as a 2 x 2 array. The main list: many TOPs at tiny scales.
void nestedBlocks(Harness& h, int references, float smallest, float largest) {
    h.fixture.addToBlock(0, basePoint(1, 0, 0));
    h.fixture.addToBlock(0, lines3d({{0, 0, 0, 2, 1, 0.5f}}));
    h.fixture.addToBlock(0, circle(1, 1, 0.3f));
    h.fixture.addToBlock(0, arc(0, -50, 50, 1.55f, 1.6f));
    for (int i = 0; i < 3; ++i)
        h.fixture.addToBlock(1, insert({.block = 0,
                                        .x = float(i),
                                        .y = 0.5f * float(i),
                                        .sx = 0.8f,
                                        .sy = 0.8f,
                                        .sz = 0.8f,
                                        .rotation = 0.7f * float(i)}));
    h.fixture.addToBlock(1, arc(2, 2, 1.5f, 0.2f, 2.9f));
    h.fixture.addToBlock(2, insert({.block = 1, .x = 1, .columns = 2, .rows = 2, .columnSpacing = 4, .rowSpacing = 3}));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-250, 250), turn(-3.1f, 3.1f), fraction(0, 1);
    for (int i = 0; i < references; ++i) {
        const float scale = smallest * std::pow(largest / smallest, fraction(random));
        h.fixture.add(insert({.block = 2,
                              .x = across(random),
                              .y = across(random),
                              .sx = scale,
                              .sy = scale,
                              .sz = scale,
                              .rotation = turn(random)}));
    }
    h.view().scale = 1;
}

// The draw pass with the bounds of the last extents pass, then without any bounds.
struct TwoDraws {
    std::vector<RecordedPolyline> culled, every;
    uint32_t counterCulled = 0, counterEvery = 0;
};
TwoDraws drawTwice(Harness& h, ColourMode colourMode) {
    h.view().colourMode = colourMode;
    h.extents();
    TwoDraws d;
    d.culled = h.draw();
    d.counterCulled = h.renderer.result.colourCounter;
    h.renderer.caches.blockBounds.clear();
    d.every = h.draw();
    d.counterEvery = h.renderer.result.colourCounter;
    return d;
}

TEST(BlockBounds, InstancesOnOnePixelAreLeftOutForThePixelTheySet) {
    for (const ColourMode mode : {ColourMode::Natural, ColourMode::Nesting}) {
        SCOPED_TRACE(int(mode));
        Harness h(3);
        nestedBlocks(h, 300, 0.005f, 0.5f);
        const TwoDraws d = drawTwice(h, mode);
        ASSERT_GT(longerThanAPixel(d.every).size(), 300u);
        EXPECT_LT(d.culled.size(), d.every.size() * 3 / 4) << "many instances were left out";
        // A left-out instance sets its pixel in its own colour; walked, the pixel takes the
        // colours of what it holds (other levels in the nesting mode).
        if (mode == ColourMode::Natural) expectSamePixels(d.culled, d.every);
        EXPECT_EQ(pixelPlaces(d.culled), pixelPlaces(d.every));
    }
}

TEST(BlockBounds, CountingColourModesWalkEveryInstance) {
    for (const ColourMode mode : {ColourMode::Inserts, ColourMode::Blocks, ColourMode::BlockTiles}) {
        SCOPED_TRACE(int(mode));
        Harness h(3);
        nestedBlocks(h, 100, 0.005f, 0.05f);
        const TwoDraws d = drawTwice(h, mode);
        EXPECT_EQ(d.culled.size(), d.every.size());
        EXPECT_EQ(d.counterCulled, d.counterEvery);
        if (mode != ColourMode::BlockTiles) {
            EXPECT_GT(d.counterEvery, 0u);
        }
    }
}

TEST(BlockBounds, PicksAndMarkersSeeInstancesOnOnePixel) {
    Harness h(3);
    nestedBlocks(h, 0, 1, 1);
    h.fixture.add(insert({.block = 2, .x = 10.1f, .y = 20.2f, .sx = 0.001f, .sy = 0.001f, .sz = 0.001f}));
    h.extents();
    // Left out, but the one pixel it lands on is set.
    const auto drawn = withPixels(h.draw());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(isDot(drawn[0]));
    EXPECT_EQ(drawn[0].vertices[0], screenOf(10, 20));
    EXPECT_LT(h.draw().size(), 4u) << "the instances were left out";
    EXPECT_FALSE(h.draw(MODE_MARKERS).empty());
    const auto at = screenOf(10, 20);
    EXPECT_EQ(h.pick(at[0], at[1]).found, 1);
}

TEST(BlockBounds, NothingIsLeftOutWhereTheWalkLimitsCanBeReached) {
    // 16 TOPs of 4 MIDs of 3 LEAFs each: 16 * (1 + 4 + 12) = 272 walks, above the limit of 100.
    Harness h(3);
    nestedBlocks(h, 0, 1, 1);
    h.fixture.add(insert({.block = 2,
                          .sx = 0.002f,
                          .sy = 0.002f,
                          .sz = 0.002f,
                          .columns = 4,
                          .rows = 4,
                          .columnSpacing = 3000,
                          .rowSpacing = 3000}));
    h.renderer.maxBlockWalks = 100;
    const TwoDraws limited = drawTwice(h, ColourMode::Natural);
    EXPECT_EQ(limited.culled.size(), limited.every.size());
    h.renderer.maxBlockWalks = MAX_BLOCK_WALKS;
    const TwoDraws unlimited = drawTwice(h, ColourMode::Natural);
    EXPECT_LT(unlimited.culled.size(), unlimited.every.size());
    EXPECT_GT(unlimited.every.size(), limited.every.size()) << "the limit cut the walk short";
}

TEST(BlockBounds, BlocksReferringToThemselvesHaveNone) {
    // Block 0 holds a line and itself; block 1 only a line. The bounds walk of block 0 runs into
    // its budget: no bounds, so none of its instances is left out; block 1 gets its box.
    Harness h(2);
    h.fixture.addToBlock(0, lines3d({{0, 0, 0, 1, 1, 0}}));
    h.fixture.addToBlock(0,
                         insert({.block = 0, .x = 0.5f, .sx = 0.5f, .sy = 0.5f, .sz = 0.5f, .columns = 2, .rows = 2}));
    h.fixture.addToBlock(1, lines3d({{0, 0, 0, 1, 1, 0}}));
    h.fixture.add(insert({.block = 1, .sx = 0.01f, .sy = 0.01f, .sz = 0.01f}));
    h.extents();
    EXPECT_EQ(blockBoundsOf(h.renderer, 0), nullptr);
    const BlockBounds* line = blockBoundsOf(h.renderer, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_LT(line->min[0], 0.0f);
    EXPECT_GT(line->max[0], 1.0f);
    EXPECT_LT(line->max[0], 1.01f);
    EXPECT_EQ(line->walks, 0);
}

}  // namespace
}  // namespace lum::render::testing
