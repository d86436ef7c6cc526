// Colour modes on small drawings: the colour each polyline is drawn in, and colourCounter.
#include "render/render_harness.h"

namespace lum::render::testing {
namespace {

RecordSpec lineOn(uint16_t layer, uint8_t colour, uint8_t flags = display_list::RF_OWN_COLOUR,
                  uint8_t kind = display_list::KIND_LINE) {
    RecordSpec r = lines3d({{0, 0, 0, 1, 1, 0}});
    r.layer = layer;
    r.colour = colour;
    r.flags = flags;
    r.kind = kind;
    return r;
}

RecordSpec referenceTo(int16_t block, uint8_t colour = 0, uint16_t layer = 0, uint8_t type = display_list::DL_INSERT) {
    RecordSpec r = insert({.block = block, .type = type});
    r.colour = colour;
    r.layer = layer;
    return r;
}

std::vector<uint8_t> colours(const std::vector<RecordedPolyline>& lines) {
    std::vector<uint8_t> c;
    for (const auto& l : lines) c.push_back(l.colour);
    return c;
}

TEST(ColourScheme, RewritesInkGreyAndDarkEntries) {
    struct Case {
        uint16_t swap, background;
        uint8_t ink, dark, grey;
    };
    const Case cases[] = {{0, 0, 7, 15, 8}, {1, 0, 15, 7, 8}, {0, 8, 7, 0, 15}, {1, 8, 0, 7, 15},
                          {0, 15, 7, 0, 8}, {1, 15, 0, 7, 8}, {0, 3, 0, 0, 0}};
    RecordingSink sink;
    Renderer r(sink);
    for (const Case& c : cases) {
        setColourScheme(r, c.swap, c.background);
        for (int e : {7, 254, 255}) EXPECT_EQ(r.aciToScreen[e], c.ink) << c.swap << "/" << c.background;
        for (int e : {9, 252, 253}) EXPECT_EQ(r.aciToScreen[e], c.grey) << c.swap << "/" << c.background;
        for (int e : {0, 8, 18, 49, 239, 250, 251})
            EXPECT_EQ(r.aciToScreen[e], c.dark) << c.swap << "/" << c.background;
        for (int e : {1, 10, 14, 48, 58, 68, 120, 249 - 5})
            EXPECT_EQ(r.aciToScreen[e],
                      [&] {
                          RecordingSink s2;
                          Renderer fresh(s2);
                          return fresh.aciToScreen[e];
                      }())
                << "entry " << e << " never changes";
    }
    EXPECT_EQ(r.aciToScreen[48], 10);
    EXPECT_EQ(sequenceColour(0), 7);
    EXPECT_EQ(sequenceColour(12), 10);
    EXPECT_EQ(sequenceColour(25), 0);
}

TEST(ColourModes, NaturalColoursAndHandDown) {
    Harness h(1);
    h.fixture.add(lineOn(0, 8));               // black-ish at top level
    h.fixture.addToBlock(0, lineOn(2, 0));     // by block
    h.fixture.addToBlock(0, lineOn(0, 5, 0));  // layer 0, colour from its layer
    h.fixture.addToBlock(0, lineOn(0, 5));     // layer 0, own colour
    h.fixture.add(referenceTo(0, 3, 1));
    setColourScheme(h.renderer, 0, 15);
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{0, 3, 3, 5}));
    setColourScheme(h.renderer, 0, 0);
    EXPECT_EQ(colours(h.draw())[0], 15) << "dark grey on black";
}

TEST(ColourModes, NestedReferenceOnLayerZeroPassesOnWhatItReceived) {
    Harness h(2);
    h.fixture.addToBlock(1, lineOn(4, 0));
    h.fixture.addToBlock(0, referenceTo(1, 6, 0));  // layer 0, colour 6 from the layer: passes on 3
    h.fixture.add(referenceTo(0, 3, 1));
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{3}));
    Harness own(2);
    own.fixture.addToBlock(1, lineOn(4, 0));
    auto r = referenceTo(1, 5, 3);  // layer 3, colour 5
    own.fixture.addToBlock(0, r);
    own.fixture.add(referenceTo(0, 3, 1));
    EXPECT_EQ(colours(own.draw()), (std::vector<uint8_t>{5}));
}

TEST(ColourModes, ByKind) {
    Harness h;
    h.fixture.add(lineOn(1, 1));
    h.fixture.add(arc(0, 0, 5, 0, 1));
    h.fixture.add(circle(0, 0, 5));
    h.view().colourMode = ColourMode::Entities;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{1, 4, 6}));
}

TEST(ColourModes, TopLevelReferencesCountAndCycle) {
    Harness h(1);
    h.fixture.addToBlock(0, lineOn(1, 1));
    h.fixture.add(lineOn(1, 1));
    for (int i = 0; i < 3; ++i) h.fixture.add(referenceTo(0, 7, 1));
    h.view().colourMode = ColourMode::Inserts;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{7, 4, 6, 5}));
    EXPECT_EQ(h.renderer.result.colourCounter, 3);
}

// A named reference inside a hatch block raises the nesting without a top-level reference to
// colour it: its contents are white, in the first draw and in every draw after it (the colour
// index of the last top-level reference must not carry over from the draw before).
TEST(ColourModes, TopLevelReferenceColourDoesNotCarryIntoTheNextDraw) {
    Harness h(2);
    h.fixture.addToBlock(0, lineOn(1, 1));
    h.fixture.addToBlock(1, referenceTo(0, 7, 1));
    h.fixture.add(referenceTo(1, 7, 1, display_list::DL_INSERT_HATCH));
    h.fixture.add(referenceTo(0, 7, 1));
    h.view().colourMode = ColourMode::Inserts;
    const std::vector<uint8_t> expected = {7, 4};
    EXPECT_EQ(colours(h.draw()), expected);
    EXPECT_EQ(colours(h.draw()), expected);
    EXPECT_EQ(h.renderer.result.colourCounter, 1);
}

// Blocks 0..2 nest: main -> 2 -> 1 -> 0 -> a line; each level also holds a line.
void nestThree(Harness& h) {
    h.fixture.addToBlock(0, lineOn(1, 1));
    h.fixture.addToBlock(1, lineOn(1, 1));
    h.fixture.addToBlock(1, referenceTo(0, 7, 1));
    h.fixture.addToBlock(2, lineOn(1, 1));
    h.fixture.addToBlock(2, referenceTo(1, 7, 1));
    h.fixture.add(lineOn(1, 1));
    h.fixture.add(referenceTo(2, 7, 1));
}

TEST(ColourModes, ByNestingLevel) {
    Harness h(3);
    nestThree(h);
    h.view().colourMode = ColourMode::Nesting;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{7, 1, 4, 6}));
}

TEST(ColourModes, ByBlockNumber) {
    Harness h(14);
    h.fixture.addToBlock(13, lineOn(1, 1));
    h.fixture.addToBlock(2, lineOn(1, 1));
    h.fixture.addToBlock(2, referenceTo(13, 7, 1));
    h.fixture.add(referenceTo(13, 7, 1));
    h.fixture.add(referenceTo(2, 7, 1));
    h.fixture.add(lineOn(1, 1));
    h.view().colourMode = ColourMode::Blocks;
    // block 13 cyan wherever it is; block 2 in CYCLE_COLOURS[2] (magenta); top level white
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{4, 6, 4, 7}));
    EXPECT_EQ(h.renderer.result.colourCounter, 3);
}

TEST(ColourModes, BySpaceAtTopLevelOnly) {
    Harness h(1);
    h.fixture.addToBlock(0, lineOn(1, 1, display_list::RF_PAPER));
    h.fixture.add(lineOn(1, 1, display_list::RF_PAPER));
    h.fixture.add(lineOn(1, 1));
    auto paperRef = referenceTo(0, 7, 1);
    paperRef.flags |= display_list::RF_PAPER;
    h.fixture.add(paperRef);
    h.fixture.add(referenceTo(0, 7, 1));
    h.view().colourMode = ColourMode::PaperSpace;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{1, 7, 1, 7}));
}

TEST(ColourModes, ShowOneBlockAndOnlyOneBlock) {
    Harness h(6);
    h.fixture.addToBlock(5, lineOn(1, 1));
    h.fixture.addToBlock(3, lineOn(1, 1));
    h.fixture.add(lineOn(1, 1));
    h.fixture.add(referenceTo(5, 7, 1));
    h.fixture.add(referenceTo(3, 7, 1));
    h.fixture.add(referenceTo(5, 7, 1));
    h.view().selectedIndex = 5;
    h.view().colourMode = ColourMode::OneBlock;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{7, 2, 7, 2}));
    EXPECT_EQ(h.renderer.result.colourCounter, 2);
    h.view().colourMode = ColourMode::OnlyBlock;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{2, 2}));
    EXPECT_EQ(h.renderer.result.colourCounter, 2);
    h.view().colourMode = ColourMode::Natural;
    EXPECT_EQ(h.draw().size(), 4u) << "the next mode draws everything again";
}

TEST(ColourModes, RefusedViewAfterOnlyOneBlockDrawsEverything) {
    Harness h(6);
    h.fixture.addToBlock(5, lineOn(1, 1));
    h.fixture.add(referenceTo(5, 7, 1));
    h.fixture.add(lineOn(1, 1));  // last record outside the block: mode 12 leaves "not drawn"
    h.view().selectedIndex = 5;
    h.view().colourMode = ColourMode::OnlyBlock;
    EXPECT_EQ(h.draw().size(), 1u);
    h.view().colourMode = ColourMode::Natural;
    h.view().scale = 1e12f;  // refused: the previous transform stays
    EXPECT_EQ(h.draw().size(), 2u);
}

TEST(ColourModes, BlockTilesUseTheTileColourAtLevelZero) {
    Harness h(14);
    h.fixture.addToBlock(13, lineOn(1, 1));
    h.fixture.add(lineOn(1, 1));
    h.fixture.add(referenceTo(13, 7, 1));
    h.view().colourMode = ColourMode::BlockTiles;
    h.view().selectedIndex = 11;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{11, 4}));
    EXPECT_EQ(h.renderer.result.colourCounter, 0) << "nothing counted";
}

TEST(ColourModes, ShowOneLayer) {
    Harness h;
    h.fixture.add(lineOn(1, 1));
    h.fixture.add(lineOn(2, 1));
    h.view().colourMode = ColourMode::OneLayer;
    h.view().selectedIndex = 2;
    EXPECT_EQ(colours(h.draw()), (std::vector<uint8_t>{7, 1}));
}

TEST(ColourModes, DeepNestingIsClamped) {
    Harness h(30);
    h.fixture.addToBlock(29, lineOn(1, 1));
    for (int b = 0; b < 29; ++b) h.fixture.addToBlock(b, referenceTo(int16_t(b + 1), 7, 1));
    h.fixture.add(referenceTo(0, 7, 1));
    for (ColourMode mode :
         {ColourMode::Inserts, ColourMode::Nesting, ColourMode::Blocks, ColourMode::OneBlock, ColourMode::BlockTiles}) {
        h.view().colourMode = mode;
        h.view().selectedIndex = 0;
        EXPECT_EQ(h.draw().size(), 1u) << int(mode);
    }
}

}  // namespace
}  // namespace lum::render::testing
