// The colour of a By-Block attribute: its own INSERT's when that INSERT was converted, else what
// any By-Block entity gets (its layer's colour at the top level, 0 inside a block definition),
// whatever an earlier INSERT of the same load or of an earlier load in the same loader context had. Each case loads drawings made by the writer and reads the colour
// bytes of the text records the attributes became.
#include <gtest/gtest.h>

#include <vector>

#include "dwg/load_state.h"
#include "dwg_writer/field_encoder.h"
#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;
using fixture::Harness;
using fixture::List;
using fixture::Loaded;

constexpr uint8_t BY_BLOCK = 0;
constexpr uint8_t LAYER_ZERO_COLOUR = 7;  // what a By-Block entity on layer 0 gets at the top level
const Attribute BY_BLOCK_ATTRIBUTE{"NO", "12", {0, 0}, 1.0, 0, BY_BLOCK};

std::vector<int> textColours(const List& list) {
    std::vector<int> out;
    for (const fixture::Record& r : list.records)
        if (r.header.type == DL_TEXT) out.push_back(r.header.colour);
    return out;
}

// The block the inserts refer to: a circle and a (non-constant) definition.
void tagBlock(DwgBuilder& b) {
    b.beginBlock("TAG");
    b.attdef("NO", "Number?", "1", {0, 0});
    b.circle({0, 0}, 1);
    b.endBlock();
}

// A converted INSERT of colour 5 whose By-Block attribute takes that colour.
void colourFiveInsert(DwgBuilder& b) {
    b.style.colour = 5;
    b.insert("TAG", {0, 0}, {}, {BY_BLOCK_ATTRIBUTE});
    b.style.colour.reset();
}

// An INSERT of colour 3 drawn with insertStyle, then a By-Block ATTRIB on layer 0 (which is on):
// with an off layer or a length the walk skips, the INSERT is skipped but its attribute is not.
void skippedInsertThenAttribute(DwgBuilder& b, const EntityStyle& insertStyle) {
    b.style = insertStyle;
    b.style.colour = 3;
    b.insert("TAG", {2, 0});
    b.style = {};
    b.style.colour = BY_BLOCK;
    FieldValues<ATTRIB_FIELDS> v;
    v.set(ATTRIB_X, 2.0);
    v.set(ATTRIB_Y, 0.0);
    v.set(ATTRIB_HEIGHT, 1.0);
    v.setText(ATTRIB_VALUE, "34");
    v.setText(ATTRIB_TAG, "NO");
    v.set(ATTRIB_FLAGS, 0.0);
    ByteWriter w;
    const uint16_t options = v.write(w);
    b.entity(ET_ATTRIB, options, w.bytes());
    b.seqend();
    b.style = {};
}
void insertOnOffLayer(DwgBuilder& b, int16_t offLayer) {
    EntityStyle style;
    style.layer = offLayer;
    skippedInsertThenAttribute(b, style);
}

// The ways an INSERT is not converted, each after a converted INSERT of colour 5: the skipped
// INSERT's By-Block attribute gets what a By-Block entity gets where it stands.
TEST(AttributeColour, AttributeOfASkippedInsertTakesNoEarlierInsertsColour) {
    struct Case {
        const char* name;
        void (*build)(DwgBuilder&);
        bool inBlock;  // the attributes land in block OUTER's list, not the main list
    };
    const Case cases[] = {
        {"INSERT on an off layer",
         [](DwgBuilder& b) {
             const int16_t off = b.layer("OFF", -1);
             tagBlock(b);
             colourFiveInsert(b);
             insertOnOffLayer(b, off);
         },
         false},
        {"INSERT longer than the read buffer",
         [](DwgBuilder& b) {
             tagBlock(b);
             colourFiveInsert(b);
             EntityStyle style;
             style.extendedData.assign(READ_BUFFER_BYTES, 0);  // past the buffer, whatever else it holds
             skippedInsertThenAttribute(b, style);
         },
         false},
        {"INSERT of a block the table does not hold",
         [](DwgBuilder& b) {
             tagBlock(b);
             colourFiveInsert(b);
             b.style.colour = 3;
             b.insert(int16_t(40), {2, 0}, {}, {BY_BLOCK_ATTRIBUTE});
             b.style.colour.reset();
         },
         false},
        {"INSERT on an off layer 0 inside a block",
         [](DwgBuilder& b) {
             const int16_t on = b.layer("ON", 7);
             tagBlock(b);
             b.beginBlock("OUTER");
             b.style.layer = on;
             colourFiveInsert(b);
             b.style.layer = 0;  // an INSERT on layer 0 in a block is skipped while layer 0 is off
             b.style.colour = 3;
             b.insert("TAG", {2, 0}, {}, {BY_BLOCK_ATTRIBUTE});
             b.style.colour.reset();
             b.endBlock();
             b.style.layer = on;
             b.insert("OUTER", {0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgBuilder b;
        b.layer("0", c.inBlock ? -1 : LAYER_ZERO_COLOUR);
        c.build(b);
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        const List& list = c.inBlock ? l.blocks.at(size_t(b.blockIndex("OUTER"))) : l.main;
        EXPECT_EQ(textColours(list), (std::vector<int>{5, c.inBlock ? BY_BLOCK : LAYER_ZERO_COLOUR}));
    }
}

// Two loads in one loader context: the second drawing's attributes do not take the first
// drawing's INSERT colour, and its display-list file is the one a fresh context makes of it (the
// first drawing's MView group is not carried over either).
TEST(AttributeColour, NextDrawingDoesNotInheritTheInsertColour) {
    DwgBuilder first;
    first.layer("0", 7);
    const int16_t hidden = first.layer("HIDDEN", 7);
    tagBlock(first);
    colourFiveInsert(first);
    first.viewport({148.5, 105, 0}, 297, 210);
    first.viewport({50, 40, 0}, 60, 30, {hidden});
    const std::vector<uint8_t> firstBytes = first.finish();

    struct Case {
        const char* name;
        void (*build)(DwgBuilder&);
        std::vector<int> colours;
    };
    const Case cases[] = {
        {"its INSERT skipped", [](DwgBuilder& b) { insertOnOffLayer(b, b.layer("OFF", -1)); }, {LAYER_ZERO_COLOUR}},
        {"its INSERT of colour 2",
         [](DwgBuilder& b) {
             b.style.colour = 2;
             b.insert("TAG", {0, 0}, {}, {BY_BLOCK_ATTRIBUTE});
         },
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgBuilder b;
        b.layer("0", LAYER_ZERO_COLOUR);
        tagBlock(b);
        c.build(b);
        const std::vector<uint8_t> secondBytes = b.finish();

        Harness fresh;
        const Loaded alone = fresh.load(secondBytes);
        Harness h;
        const Loaded before = h.load(firstBytes);
        ASSERT_EQ(before.result, LOAD_OK);
        EXPECT_EQ(textColours(before.main), (std::vector<int>{5}));
        EXPECT_EQ(before.mviewWords, (std::vector<int16_t>{1, hidden}));
        const Loaded after = h.load(secondBytes);
        ASSERT_EQ(after.result, LOAD_OK);
        EXPECT_EQ(textColours(after.main), c.colours);
        EXPECT_TRUE(after.file == alone.file);
    }
}

}  // namespace
}  // namespace lum::dwg
