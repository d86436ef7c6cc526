// Drawings made by the writer, loaded, and the display-list records checked byte by byte: the walk
// through the entities section (buffer boundary, long entities, jump chains), the batches, the
// layer rules, text, lines, inserts and dimensions.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture_support.h"

namespace lum::dwg {
namespace {

using namespace dwg_writer;
using fixture::Harness;
using fixture::Loaded;
using fixture::Record;

// Fills the entities section with lines on layer `layer` until the next entity starts at
// `offset` bytes after the section's start (offset must leave at least 340 bytes to fill).
void padEntitiesTo(DwgBuilder& b, uint32_t offset, int16_t layer) {
    // The style is reset so that no handle, thickness or elevation set by the caller adds bytes to
    // the fillers. The arithmetic below counts on each plain line being exactly 42 bytes.
    const EntityStyle saved = b.style;
    b.style = {};
    b.style.layer = layer;
    // 298 is the longest padded line: 42 plain bytes, one more for having a handle, and a handle
    // of 255. The loop therefore stops with 298 to 339 bytes left, provided at least 340 were free
    // at the start. The subtraction is unsigned, so an offset already passed would wrap to a huge
    // number.
    const uint32_t plain = 42;  // 2D line of AC1009: header, four doubles, CRC
    while (offset - b.entitiesBytes() >= plain + 298) b.line({0, 0}, {1, 1});
    uint32_t left = offset - b.entitiesBytes();
    // More than 298 bytes is too much for one padded line, so one plain line more brings the rest
    // down to 257 to 297. With 20400 bytes to fill, 478 lines leave 324, and this line leaves 282.
    if (left > 298) {
        b.line({0, 0}, {1, 1});
        left -= plain;
    }
    // The last line absorbs the remainder: with 282 bytes left the handle gets 239, and 42 + 1 +
    // 239 is 282. Over the range left here the handle has 214 to 255 bytes.
    b.style.handle.assign(left - plain - 1, 0x11);  // a handle of n bytes adds n + 1
    b.line({0, 0}, {1, 1});
    // The caller's style comes back, handle included, so the entities it adds next are not padded.
    b.style = saved;
}

// The result points into the list's own records and keeps their order, so the list must outlive it
// and must not be changed while the pointers are in use.
std::vector<const Record*> onLayer(const fixture::List& list, uint16_t layer) {
    std::vector<const Record*> out;
    for (const Record& r : list.records)
        if (r.header.layer == layer) out.push_back(&r);
    return out;
}

// The starts move two probe entities across the end of the read buffer. A 34-byte circle starting
// at 20400 ends at 20434, while one starting at 20470, 20472 or 20473 ends at 20504, 20506 or
// 20507, beyond 20480 bytes.
TEST(EntityWalk, EntityAcrossTheReadBufferEndIsMovedAndConverted) {
    for (uint32_t start : {20400u, 20470u, 20472u, 20473u}) {
        SCOPED_TRACE(start);
        DwgBuilder b;
        b.layer("0", 7);
        const int16_t fill = b.layer("FILL", 1);
        const int16_t probe = b.layer("PROBE", 2);
        padEntitiesTo(b, start, fill);
        // The probes test the boundary only if they start at exactly this byte, so a wrong filler
        // size stops the test here instead of letting it pass on other offsets.
        ASSERT_EQ(b.entitiesBytes(), start);
        b.style.layer = probe;
        b.circle({3, 4}, 5);          // 34 bytes: ends past byte 20472 of the buffer
        b.arc({6, 7}, 8, 0.25, 0.5);  // the entity after it is read from where the circle ended
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        // Fillers and probes have different layers, so the two probes can be picked out of
        // hundreds of lines whatever order the batches were written in.
        const auto probes = onLayer(l.main, uint16_t(probe));
        ASSERT_EQ(probes.size(), 2u);
        const Record& circle = *probes[0];
        EXPECT_EQ(circle.header.type, DL_CIRCLES);
        ASSERT_EQ(circle.header.count, 1);
        EXPECT_EQ(circle.f(1), 3.0f);
        EXPECT_EQ(circle.f(2), 4.0f);
        EXPECT_EQ(circle.f(3), 5.0f);
        EXPECT_EQ(probes[1]->header.type, DL_ARCS);
        EXPECT_EQ(probes[1]->f(3), 8.0f);
        EXPECT_EQ(probes[1]->f(5), 0.5f);
        // Every filler line arrived too.
        size_t lines = 0;
        // Lines share records, so the item counts are added up rather than the records. The
        // smallest start, 20400, takes 480 fillers when the section begins empty.
        for (const Record* r : onLayer(l.main, uint16_t(fill))) lines += r->header.count;
        EXPECT_GT(lines, 400u);
    }
}

// The two lengths lie on either side of the limit: an entity of 20480 bytes is still converted,
// one of 20481 is passed over without failing the load or losing its neighbours.
TEST(EntityWalk, EntityLongerThanTheReadBufferIsSkipped) {
    for (int length : {20480, 20481}) {
        SCOPED_TRACE(length);
        DwgBuilder b;
        b.layer("0", 7);
        b.circle({1, 1}, 1);
        // The fixed parts add up to 45 bytes, so 20435 bytes of extended data give an entity of
        // 20480 and 20436 give one of 20481.
        b.style.extendedData.assign(size_t(length - 45), 0);  // line: 8 + 1 + 2 + n + 32 + 2 bytes
        b.line({0, 0}, {9, 9});
        // The style applies to whatever is added next, so without this the arc would be oversized
        // too and could not show that the walk goes on.
        b.style.extendedData.clear();
        b.arc({2, 2}, 3, 0, 1);
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        EXPECT_EQ(l.countType(DL_LINES_2D), length > 20480 ? 0u : 1u);
        EXPECT_EQ(l.countType(DL_CIRCLES), 1u);
        EXPECT_EQ(l.countType(DL_ARCS), 1u);  // read from the file right after the long entity
    }
}

TEST(EntityWalk, JumpChainsAreFollowedAndTheWalkResumesAfterTheFirstJump) {
    for (int jumps : {1, 2, 3}) {
        SCOPED_TRACE(jumps);
        DwgBuilder b;
        b.layer("0", 7);
        b.line({0, 0}, {1, 0});
        // The circle is the entity reached through the chain, and the line after it lies where the
        // walk must continue. Resuming in the wrong place would lose that line or convert
        // something twice.
        b.jumpNext(jumps);
        b.circle({5, 6}, 7);
        b.line({0, 0}, {2, 0});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        ASSERT_EQ(l.main.records.size(), 2u);
        EXPECT_EQ(l.main.records[0].header.type, DL_LINES_2D);
        // Both lines share one record although the circle came between them, so a count of 2
        // covers the line before the jump and the one after it.
        EXPECT_EQ(l.main.records[0].header.count, 2);  // once each, not again after the jump
        EXPECT_EQ(l.main.records[1].header.type, DL_CIRCLES);
        EXPECT_EQ(l.main.records[1].f(3), 7.0f);
    }
}

// A record of 2D lines holds at most 32 items of 20 bytes, five floats each. The x of each line is
// its index, which shows which line opened the second record.
TEST(Batches, ThirtyThirdLineStartsASecondRecord) {
    DwgBuilder b;
    b.layer("0", 7);
    for (int i = 0; i < 33; ++i) b.line({double(i), 0}, {double(i), 1});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 2u);
    EXPECT_EQ(l.main.records[0].header.count, 32);
    EXPECT_EQ(l.main.records[0].body.size(), 32u * 20);
    EXPECT_EQ(l.main.records[1].header.count, 1);
    EXPECT_EQ(l.main.records[1].f(1), 32.0f);  // the 33rd line's x1
    ASSERT_EQ(l.main.chunks.size(), 1u);
    EXPECT_EQ(l.main.chunks[0].kind, CHUNK_LAST);
    // The sum is 680: two 8-byte record headers, 640 bytes for the full record, 20 for the single
    // line and 4 more bytes that belong to the chunk but to neither record.
    EXPECT_EQ(l.main.chunks[0].length, 8 + 32 * 20 + 8 + 20 + 4);
}

TEST(Batches, ClosingTheListWritesLinesBeforeCircles) {
    DwgBuilder b;
    b.layer("0", 7);
    for (int i = 0; i < 3; ++i) b.line({0, 0}, {1, double(i)});
    b.circle({0, 0}, 2);
    // This line comes after the circle but must join the three before it, since a change of entity
    // type does not close the batch of lines.
    b.line({0, 0}, {1, 3});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 2u);
    EXPECT_EQ(l.main.records[0].header.type, DL_LINES_2D);
    EXPECT_EQ(l.main.records[0].header.count, 4);
    // Items are five floats long with y2 as the last, so the fourth line's y2 is float 19. Its
    // value 3 proves that the line added after the circle was appended in order.
    EXPECT_EQ(l.main.records[0].f(5 * 3 + 4), 3.0f);  // y2 of the fourth line
    EXPECT_EQ(l.main.records[1].header.type, DL_CIRCLES);
    EXPECT_EQ(l.main.records[1].header.kind, KIND_CIRCLE);
    EXPECT_EQ(l.main.records[1].header.flags, RF_PLANAR);
}

// Nine layers and colours are not needed: five circles, one per layer, leave two, and two more on
// GREEN with a colour of their own make the four records expected.
TEST(LayerRules, OffFrozenAndColourZeroLayersAreNotConverted) {
    DwgBuilder b;
    b.layer("0", 7);
    b.layer("OFF", -7);
    b.layer("FROZEN", 3, true);
    b.layer("GREEN", 5);
    b.layer("ZERO", 0);
    for (int16_t layer = 0; layer < 5; ++layer) {
        b.style.layer = layer;
        b.circle({double(layer), 0}, 1);
    }
    // The loop left the style on layer 4, which is not converted, so the layer has to be set back
    // to GREEN for the colour cases.
    b.style.layer = 3;
    b.style.colour = 2;
    b.circle({0, 9}, 1);  // own colour
    b.style.colour = 0;
    b.circle({0, 8}, 1);  // colour 0 (by block) takes the layer's outside blocks
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    ASSERT_EQ(l.main.records.size(), 4u);
    EXPECT_EQ(l.main.records[0].header.layer, 0);
    EXPECT_EQ(l.main.records[0].header.colour, 7);
    EXPECT_EQ(l.main.records[1].header.layer, 3);
    EXPECT_EQ(l.main.records[1].header.colour, 5);
    EXPECT_EQ(l.main.records[1].header.flags & RF_OWN_COLOUR, 0);
    EXPECT_EQ(l.main.records[2].header.colour, 2);
    EXPECT_EQ(l.main.records[2].header.flags & RF_OWN_COLOUR, RF_OWN_COLOUR);
    // This circle has GREEN's colour 5 just like record 1, yet it keeps the own-colour flag, and
    // so the two stay in separate records.
    EXPECT_EQ(l.main.records[3].header.colour, 5);
    EXPECT_EQ(l.main.records[3].header.flags & RF_OWN_COLOUR, RF_OWN_COLOUR);
    // The layers whose circles came through have 1, while the off, frozen and colour-zero ones
    // have 2.
    EXPECT_EQ(l.layerFlags, (std::vector<uint8_t>{1, 2, 2, 1, 2}));
    EXPECT_EQ(l.layerNames, (std::vector<std::string>{"0", "OFF", "FROZEN", "GREEN", "ZERO"}));
    // Each name takes its length plus two bytes, as with FROZEN, 6 + 2 = 8, and the total here is
    // 29.
    EXPECT_EQ(l.view.layerNamesSize, 3 + 5 + 8 + 7 + 6);
}

TEST(LayerRules, RecordsOfLayer255AreReadByTheChunkLength) {
    DwgBuilder b;
    // Colours run from 1 to 200 and never reach 0, because a layer of colour 0 would not be
    // converted and its circle would be missing.
    for (int i = 0; i < 300; ++i) b.layer(std::to_string(i), int16_t(i % 200 + 1));
    // These indices straddle the largest value of one byte: a layer number cut to a byte would
    // come back as 0 for 256. The circle's x repeats the layer, so a record read from the wrong
    // place shows up as well.
    for (int16_t layer : {254, 255, 256}) {
        b.style.layer = layer;
        b.circle({double(layer), 0}, 1);
    }
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    EXPECT_FALSE(l.main.damaged);
    ASSERT_EQ(l.main.records.size(), 3u);
    EXPECT_EQ(l.main.records[1].header.layer, 255);
    EXPECT_EQ(l.main.records[1].f(1), 255.0f);
    EXPECT_EQ(l.main.records[2].header.layer, 256);
    EXPECT_EQ(l.layerFlags.size(), 300u);
}

TEST(Text, PercentSequencesAreTranslated) {
    struct Case {
        std::string in;
        std::vector<uint8_t> out;
    };
    // Codes work in either case, as %%c and %%P show, and unknown letters such as %%z vanish with
    // their percent signs. A number needs three digits: %%127 gives 127, but %%12x and %%1 give an
    // underscore, and the x is kept. Numbers wrap at 256, so %%300 gives 44.
    const Case cases[] = {
        {"45%%d", {'4', '5', 0}}, {"%%127", {127}},      {"%%12x", {'_', 'x'}}, {"%%uA", {'A'}},
        {"%%zA", {'A'}},          {"%%%", {'%'}},        {"%%c%%P", {2, 1}},    {"%%1", {'_'}},
        {"%%300", {300 % 256}},   {"a%%Ob", {'a', 'b'}}, {"x", {'x'}},
    };
    DwgBuilder b;
    b.layer("0", 7);
    b.textStyle("STANDARD", "txt");
    b.textStyle("OTHER", "romans");
    // Style 1 is the second one defined, so a style index that was ignored and left at 0 would be
    // noticed.
    for (const Case& c : cases) b.text({1, 2}, 3, c.in, {.widthFactor = 0.5, .style = 1});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Record& r = l.main.records[i];
        SCOPED_TRACE(cases[i].in);
        EXPECT_EQ(r.header.type, DL_TEXT);
        EXPECT_EQ(r.header.kind, KIND_TEXT);
        EXPECT_EQ(r.header.flags, RF_PLANAR);
        // The count follows the length of the text as written, not as translated: the five
        // characters of 45%%d give (5 + 2) / 4 + 8 = 9, although only three are stored.
        EXPECT_EQ(r.header.count, (cases[i].in.size() + 2) / 4 + 8);
        EXPECT_EQ(r.f(1), 1.0f);
        EXPECT_EQ(r.f(2), 2.0f);
        EXPECT_EQ(r.f(3), 1.5f);  // height x width factor
        EXPECT_EQ(r.f(4), 3.0f);
        EXPECT_EQ(r.i16(TXT_STYLE), 1);
        // The stored length is that of the translated characters. The comparison uses it rather
        // than the end of the body, so bytes after the text do not matter.
        const uint16_t n = loadU16(r.body.data() + TXT_LENGTH);
        EXPECT_EQ(std::vector<uint8_t>(r.body.begin() + TXT_CHARS, r.body.begin() + TXT_CHARS + n), cases[i].out);
    }
}

TEST(Lines, ThickThreeDLineBecomesFourEdges) {
    DwgBuilder b;
    b.layer("0", 7);
    b.style.thickness = 2.0;
    b.line3d({0, 0, 0}, {1, 0, 0});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 1u);
    const Record& r = l.main.records[0];
    EXPECT_EQ(r.header.type, DL_LINES_3D);
    EXPECT_EQ(r.header.flags, 0);  // thickness was turned into geometry
    ASSERT_EQ(r.header.count, 4);
    // The rows are the line itself, its copy raised by the thickness of 2, the upright at the end
    // point and the upright at the start. The order is part of what is checked.
    const float expected[4][6] = {{0, 0, 0, 1, 0, 0}, {0, 0, 2, 1, 0, 2}, {1, 0, 0, 1, 0, 2}, {0, 0, 0, 0, 0, 2}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(r.f(size_t(i * 6 + k)), expected[i][k]) << i << "," << k;
}

// The same two calls are made for both formats. Only the version separates the results: line3d
// must give no 3D record at 1004 and one at 1009.
TEST(Lines, VersionDecidesTwoOrThreeDimensions) {
    for (int32_t v : {1004, 1009}) {
        SCOPED_TRACE(v);
        DwgBuilder b(v);
        b.layer("0", 7);
        b.line3d({1, 2, 3}, {4, 5, 6});  // flag bit 2 clear; before AC1005 a line is always 2D
        b.line({1, 2}, {4, 5});
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.result, LOAD_OK);
        EXPECT_EQ(l.countType(DL_LINES_3D), v >= 1005 ? 1u : 0u);
        EXPECT_EQ(l.countType(DL_LINES_2D), 1u);
    }
}

TEST(Lines, ExtrusionDirections) {
    struct Case {
        P3 extrusion;
        bool stored;
        std::array<float, 3> value;
    };
    // A direction within a small tolerance of +Z counts as planar, so 1.00005 is not stored. Tiny
    // components are snapped to zero, which turns 0.00005, 0, -1 into exactly 0, 0, -1. The vector
    // of three 0.9s has length 1.56, not 1, and is dropped, leaving a planar circle.
    const Case cases[] = {
        {{0, 0, 1.00005}, false, {}}, {{0.00005, 0, -1}, true, {0, 0, -1}},
        {{0.9, 0.9, 0.9}, false, {}}, {{0, 1, 0}, true, {0, 1, 0}},
        {{0, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        // The three components are folded into one number just to tell the cases apart in a
        // failure message: 0, 1, 0 shows as 10.
        SCOPED_TRACE(c.extrusion.x + c.extrusion.y * 10 + c.extrusion.z * 100);
        DwgBuilder b;
        b.layer("0", 7);
        b.circle({0, 0}, 1, c.extrusion);
        Harness h;
        const Loaded l = h.load(b);
        ASSERT_EQ(l.main.records.size(), 1u);
        const Record& r = l.main.records[0];
        EXPECT_EQ(r.header.flags, c.stored ? RF_EXTRUSION : RF_PLANAR);
        if (c.stored) {
            ASSERT_EQ(r.extrusion.size(), 12u);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(loadF32(r.extrusion.data() + 4 * k), c.value[size_t(k)]);
        }
    }
}

// The kind of insert record follows the block's name: *D gives a dimension, *X a hatch, *U an
// anonymous block and other names a plain insert. The blocks are defined in the order they are
// inserted, so record i must refer to block i.
TEST(Inserts, BodiesByOptionsAndBlockKind) {
    DwgBuilder b;
    b.layer("0", 7);
    for (const char* name : {"DOOR", "*D4", "*X2", "*U7"}) {
        b.beginBlock(name);
        b.line({0, 0}, {1, 1});
        b.endBlock();
    }
    b.insert("DOOR", {1, 2});
    b.insert("*D4", {1, 2}, {.xScale = 2, .rotation = 0.5});
    b.insert("*X2", {1, 2}, {.columns = 3, .rows = 2, .columnSpacing = 1.5, .rowSpacing = 2.5});
    // Elevation is set only before the last insert, so the 4.0 expected in its INS_Z can have come
    // from nowhere else.
    b.style.elevation = 4.0;
    b.insert("*U7", {1, 2}, {.extrusion = P3{0, 1, 0}});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 4u);
    const uint8_t types[] = {DL_INSERT, DL_INSERT_DIMENSION, DL_INSERT_HATCH, DL_INSERT_ANONYMOUS};
    const uint8_t flags[] = {IF_TRANSLATION, IF_TRANSLATION | IF_SCALE | IF_ROTATION, IF_TRANSLATION | IF_ARRAY,
                             IF_TRANSLATION | IF_EXTRUSION};
    for (int i = 0; i < 4; ++i) {
        const Record& r = l.main.records[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.header.type, types[i]);
        EXPECT_EQ(r.header.kind, 0);
        // For inserts the header's count is the size of the body in bytes, unlike lines and
        // circles, where it is a number of items.
        EXPECT_EQ(r.header.count, INSERT_BODY_BYTES);
        EXPECT_EQ(r.i16(INS_BLOCK), i);
        EXPECT_EQ(r.body[INS_FLAGS], flags[i]);
        EXPECT_EQ(loadF32(r.body.data() + INS_X), 1.0f);
        EXPECT_EQ(loadF32(r.body.data() + INS_Y), 2.0f);
        // A tilted insert is marked twice, by IF_EXTRUSION in the body and by RF_EXTRUSION in the
        // header.
        EXPECT_EQ(r.header.flags, i == 3 ? RF_EXTRUSION : RF_PLANAR);
    }
    const Record& scaled = l.main.records[1];
    EXPECT_EQ(loadF32(scaled.body.data() + INS_SCALE_X), 2.0f);
    // Only the x scale was given as 2. The other two stay at 1 and do not follow it.
    EXPECT_EQ(loadF32(scaled.body.data() + INS_SCALE_Y), 1.0f);
    EXPECT_EQ(loadF32(scaled.body.data() + INS_SCALE_Z), 1.0f);
    EXPECT_EQ(loadF32(scaled.body.data() + INS_ROTATION), 0.5f);
    const Record& array = l.main.records[2];
    EXPECT_EQ(array.i16(INS_COLUMNS), 3);
    EXPECT_EQ(array.i16(INS_ROWS), 2);
    EXPECT_EQ(loadF32(array.body.data() + INS_COLUMN_SPACING), 1.5f);
    EXPECT_EQ(loadF32(array.body.data() + INS_ROW_SPACING), 2.5f);
    EXPECT_EQ(loadF32(l.main.records[3].body.data() + INS_Z), 4.0f);
    // Every inserted block got its list.
    for (int32_t off : l.blockOffsets) EXPECT_NE(off, 0);
}

TEST(Inserts, AttributesFollowingAnInsertAreDrawnAsTheirValues) {
    DwgBuilder b;
    b.layer("0", 7);
    b.beginBlock("TAGGED");
    b.attdef("NO", "Number?", "1", {0, 0});  // not constant: each insert brings its own value
    b.circle({0, 0}, 1);
    b.endBlock();
    // The values differ from the definition's default of 1, and NAME has no definition in the
    // block at all. Each attribute still becomes its own text record, right after the insert.
    b.insert("TAGGED", {1, 1}, {}, {{"NO", "12", {1, 1}, 0.5}, {"NAME", "pump", {1, 2}, 0.5}});
    b.line({0, 0}, {1, 1});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 4u);
    EXPECT_EQ(l.main.records[0].header.type, DL_INSERT);
    EXPECT_EQ(l.main.records[1].header.type, DL_TEXT);
    EXPECT_EQ(l.main.records[2].header.type, DL_TEXT);
    EXPECT_EQ(l.main.records[3].header.type, DL_LINES_2D);
    ASSERT_EQ(l.blocks.size(), 1u);
    // The block's list holds just the circle. If the definition were drawn there too, the default
    // text would appear under each insert's own value.
    ASSERT_EQ(l.blocks[0].records.size(), 1u);
    EXPECT_EQ(l.blocks[0].records[0].header.type, DL_CIRCLES);
}

// The style is never switched to paper space here, so RF_PAPER on the record comes from the
// viewport itself.
TEST(Viewports, FramesAfterTheFirstAreRectanglesInPaperSpace) {
    DwgBuilder b;
    b.layer("0", 7);
    b.viewport({148.5, 105, 0}, 297, 210);  // paper space's own view: no frame
    b.viewport({50, 40, 0}, 60, 30);
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.result, LOAD_OK);
    ASSERT_EQ(l.main.records.size(), 1u);
    const Record& r = l.main.records[0];
    EXPECT_EQ(r.header.type, DL_LINES_3D);
    EXPECT_TRUE(r.header.flags & RF_PAPER);
    ASSERT_EQ(r.header.count, 4);
    std::vector<float> f;
    for (size_t i = 0; i < 24; ++i) f.push_back(r.f(i));
    // Centre 50, 40 with width 60 and height 30 gives x from 20 to 80 and y from 25 to 55. The
    // four lines run counter-clockwise from the lower left corner, each starting where the
    // previous one ended.
    EXPECT_EQ(f, (std::vector<float>{20, 25, 0, 80, 25, 0, 80, 25, 0, 80, 55, 0,
                                     80, 55, 0, 20, 55, 0, 20, 55, 0, 20, 25, 0}));
}

// With TILEMODE 1 a drawing opens in paper space only when the entities section converted paper
// entities and no model ones: entities skipped by their converter and the contents of blocks
// (converted in the block pass) are not model entities.
TEST(Spaces, PaperSpaceOpensWhenTheEntitiesSectionConvertedNoModelEntity) {
    // SKIPPED_MODEL_TEXT stands for a model entity that is in the file but yields no record, so it
    // must not count as model content.
    enum Model { NO_MODEL, MODEL_LINE, SKIPPED_MODEL_TEXT };
    const struct {
        const char* name;
        bool paperInsert;  // else a paper-space line
        bool paperEntity;
        Model model;
        bool opensInPaper;
    } cases[] = {
        {"paper and model lines", false, true, MODEL_LINE, false},
        {"paper line only", false, true, NO_MODEL, true},
        {"model text of no style", false, true, SKIPPED_MODEL_TEXT, true},
        {"paper insert of a block of lines", true, true, NO_MODEL, true},
        {"model line only", false, false, MODEL_LINE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgBuilder b;
        b.layer("0", 7);
        b.textStyle("STANDARD", "txt");
        b.beginBlock("PART");
        b.line({0, 0}, {1, 0});
        b.line({0, 1}, {1, 1});
        b.endBlock();
        if (c.model == MODEL_LINE) b.line({5, 5}, {6, 6});
        // Only one text style is defined, so style 9 does not exist and the text is not converted.
        if (c.model == SKIPPED_MODEL_TEXT) b.text({5, 5}, 1.0, "none", {.style = 9});
        // The model entities and the block's lines must be written before this, as the style marks
        // everything that follows as paper space.
        b.style.paperSpace = true;
        if (c.paperEntity) {
            if (c.paperInsert) b.insert("PART", {2, 2});
            else
                b.line({0, 0}, {3, 4});
        }
        std::vector<uint8_t> bytes = b.finish();
        ASSERT_GT(bytes.size(), size_t(HDR_TILEMODE));
        // The byte is set in the finished file, and the check above makes sure that the index lies
        // inside it.
        bytes[HDR_TILEMODE] = 1;
        Harness h;
        const Loaded l = h.load(bytes);
        ASSERT_EQ(l.result, LOAD_OK);
        EXPECT_EQ(h.drawing().paperSpaceCurrent, c.opensInPaper);
    }
}

// Viewport frames draw, but alone they give paper space nothing to draw: a layout saved in paper
// space whose paper space holds only frames opens on the model; a frame is no model entity either.
TEST(Spaces, ViewportFramesAloneDoNotOpenPaperSpace) {
    // The rows vary the saved space, the model line and the paper line, while the frames are
    // always present. In these rows the answer follows paperLine alone, even when the drawing was
    // saved in model space, because there the model is empty.
    const struct {
        const char* name;
        uint8_t tileMode;
        bool modelLine;
        bool paperLine;
        bool opensInPaper;
    } cases[] = {
        {"frames over a model, saved in paper space", 0, true, false, false},
        {"frames and a paper line, saved in paper space", 0, true, true, true},
        {"frames alone, saved in paper space", 0, false, false, false},
        {"frames and a paper line, no model, saved in model space", 1, false, true, true},
        {"frames alone, saved in model space", 1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgBuilder b;
        b.layer("0", 7);
        if (c.modelLine) b.line({5, 5}, {6, 6});
        b.viewport({148.5, 105, 0}, 297, 210);  // paper space's own view
        b.viewport({50, 40, 0}, 60, 30);        // drawn as a frame
        b.viewport({150, 40, 0}, 60, 30);
        if (c.paperLine) {
            b.style.paperSpace = true;
            b.line({0, 0}, {3, 4});
        }
        std::vector<uint8_t> bytes = b.finish();
        ASSERT_GT(bytes.size(), size_t(HDR_TILEMODE));
        bytes[HDR_TILEMODE] = c.tileMode;
        Harness h;
        const Loaded l = h.load(bytes);
        ASSERT_EQ(l.result, LOAD_OK);
        // The frames are converted all the same: two rectangles, eight 3D lines in paper space.
        int frameLines = 0;
        // The added paper line is two-dimensional and so is not counted here. Two frames of four
        // lines make 8 in each case.
        for (const Record& r : l.main.records)
            if (r.header.type == DL_LINES_3D && (r.header.flags & RF_PAPER)) frameLines += r.header.count;
        EXPECT_EQ(frameLines, 8);
        EXPECT_EQ(h.drawing().paperSpaceCurrent, c.opensInPaper);
    }
}

TEST(Dimensions, BodyAndBlockKind) {
    DwgBuilder b;
    b.layer("0", 7);
    b.beginBlock("MEASURE");  // a DIMENSION makes its block a dimension block whatever the name
    b.line({0, 0}, {1, 0});
    b.endBlock();
    b.dimension("MEASURE", {.insertPoint = P2{3, 4}});
    b.style.elevation = 2.0;
    // No insertion point is given, yet the body is still expected to carry the translation flag,
    // now together with the extrusion.
    b.dimension("MEASURE", {.extrusion = P3{1, 0, 0}});
    b.insert("MEASURE", {0, 0});
    Harness h;
    const Loaded l = h.load(b);
    ASSERT_EQ(l.main.records.size(), 3u);
    const Record& plain = l.main.records[0];
    EXPECT_EQ(plain.header.type, DL_INSERT_DIMENSION);
    EXPECT_EQ(plain.header.flags, RF_PLANAR);
    EXPECT_EQ(plain.body[INS_FLAGS], IF_TRANSLATION);
    // The seven floats start at byte 4 of the body: z, then x and y of the insertion point, three
    // scales of 1 and a rotation of 0.
    const float expected[] = {0, 3, 4, 1, 1, 1, 0};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(loadF32(plain.body.data() + 4 + 4 * k), expected[k]) << k;
    EXPECT_EQ(plain.i16(INS_COLUMNS), 1);
    EXPECT_EQ(plain.i16(INS_ROWS), 1);
    const Record& tilted = l.main.records[1];
    EXPECT_EQ(tilted.header.flags, RF_EXTRUSION);
    EXPECT_EQ(tilted.body[INS_FLAGS], IF_TRANSLATION | IF_EXTRUSION);
    EXPECT_EQ(loadF32(tilted.body.data() + INS_Z), 2.0f);
    ASSERT_EQ(tilted.extrusion.size(), 12u);
    EXPECT_EQ(loadF32(tilted.extrusion.data()), 1.0f);
    // The name MEASURE alone would make this a plain insert. The dimensions that come earlier in
    // the section have already changed the block's kind, so their order before the insert matters.
    EXPECT_EQ(l.main.records[2].header.type, DL_INSERT_DIMENSION);  // the block is a dimension block now
}

}  // namespace
}  // namespace lum::dwg
