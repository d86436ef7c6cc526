// The entity field decoder against bytes laid out by hand in file order, entities cut short,
// and the fixture writer's encoder (which writes by the same tables).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwg/entity_decoder.h"
#include "dwg/load_state.h"
#include "dwg_writer/field_encoder.h"

namespace lum::dwg {
namespace {

Entity cursorOver(std::vector<uint8_t>& bytes, uint16_t options) {
    Entity e;
    e.header.options = options;
    e.begin = e.p = bytes.data();
    e.end = bytes.data() + bytes.size();
    return e;
}

// INSERT with every optional field: the file order is bits 0, 1, 2, 3, 4, 6, 5, 7, then 8.
TEST(EntityDecoder, InsertFieldsInFileOrder) {
    ByteWriter w;
    w.i16(7);
    w.f64(1.5);
    w.f64(2.5);  // x, y
    w.f64(2.0);
    w.f64(3.0);
    w.f64(0.25);  // x scale, y scale, rotation
    w.f64(4.0);   // z scale
    w.i16(5);
    w.i16(6);  // columns (bit 4), rows (bit 6)
    w.f64(10.0);
    w.f64(20.0);  // column spacing (bit 5), row spacing (bit 7)
    w.f64(0.0);
    w.f64(0.0);
    w.f64(-1.0);  // extrusion (bit 8)
    std::vector<uint8_t> bytes = w.bytes();
    Entity e = cursorOver(bytes, 0x01FF);
    const auto d = decodeFields<INSERT_FIELDS>(e, e.header.options);
    ASSERT_TRUE(d.through(INSERT_EXTRUSION));
    EXPECT_EQ(d.value[INSERT_BLOCK], 7);
    EXPECT_EQ(d.value[INSERT_X], 1.5);
    EXPECT_EQ(d.value[INSERT_Y], 2.5);
    EXPECT_EQ(d.value[INSERT_X_SCALE], 2.0);
    EXPECT_EQ(d.value[INSERT_Y_SCALE], 3.0);
    EXPECT_EQ(d.value[INSERT_ROTATION], 0.25);
    EXPECT_EQ(d.value[INSERT_Z_SCALE], 4.0);
    EXPECT_EQ(d.value[INSERT_COLUMNS], 5);
    EXPECT_EQ(d.value[INSERT_ROWS], 6);
    EXPECT_EQ(d.value[INSERT_COLUMN_SPACING], 10.0);
    EXPECT_EQ(d.value[INSERT_ROW_SPACING], 20.0);
    ASSERT_NE(d.held(INSERT_EXTRUSION), nullptr);
    EXPECT_EQ(loadF64(d.held(INSERT_EXTRUSION) + 16), -1.0);
    EXPECT_EQ(e.p, e.end);
}

// Fields whose bits are clear take no bytes and their defaults; the next present field follows
// directly.
TEST(EntityDecoder, AbsentFieldsTakeTheirDefaults) {
    ByteWriter w;
    w.i16(2);
    w.f64(1.0);
    w.f64(1.0);
    w.i16(3);    // rows only (bit 6)
    w.f64(9.0);  // row spacing (bit 7)
    std::vector<uint8_t> bytes = w.bytes();
    Entity e = cursorOver(bytes, 0x00C0);
    const auto d = decodeFields<INSERT_FIELDS>(e, e.header.options);
    ASSERT_TRUE(d.through(INSERT_EXTRUSION));
    EXPECT_EQ(d.value[INSERT_X_SCALE], 1.0);
    EXPECT_EQ(d.value[INSERT_Y_SCALE], 1.0);
    EXPECT_EQ(d.value[INSERT_Z_SCALE], 1.0);
    EXPECT_EQ(d.value[INSERT_ROTATION], 0.0);
    EXPECT_EQ(d.value[INSERT_COLUMNS], 1);
    EXPECT_EQ(d.value[INSERT_ROWS], 3);
    EXPECT_EQ(d.value[INSERT_COLUMN_SPACING], 0.0);
    EXPECT_EQ(d.value[INSERT_ROW_SPACING], 9.0);
    EXPECT_EQ(d.held(INSERT_EXTRUSION), nullptr);
}

// A TEXT cut after n bytes: decoding reaches exactly the fields that fit whole; a negative
// character count ends it at the string.
TEST(EntityDecoder, StopsAtTheFirstFieldThatDoesNotFit) {
    ByteWriter w;
    w.f64(1.0);
    w.f64(2.0);
    w.f64(0.5);  // x, y, height: bytes 0..23
    w.i16(3);
    w.text("abc");                         // the string: bytes 24..28
    w.f64(0.1);                            // rotation: 29..36
    w.u8(0xFF);                            // style -1: 37
    for (int i = 0; i < 24; ++i) w.u8(0);  // extrusion: 38..61
    const std::vector<uint8_t> full = w.bytes();
    const uint16_t options = TEXT_HAS_ROTATION | TEXT_HAS_STYLE | TEXT_HAS_EXTRUSION;
    const struct {
        size_t cut;
        size_t decoded;
    } cases[] = {
        {0, 0},
        {23, 2},
        {24, 3},
        {28, 3},
        {29, 4},
        {36, 4},
        {37, TEXT_STYLE},
        {38, TEXT_EXTRUSION},
        {61, TEXT_EXTRUSION},
        {62, TEXT_EXTRUSION + 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(full.begin(), full.begin() + long(c.cut));
        Entity e = cursorOver(bytes, options);
        const auto d = decodeFields<TEXT_FIELDS>(e, options);
        EXPECT_EQ(d.decoded, c.decoded) << "cut at " << c.cut;
        EXPECT_EQ(d.held(TEXT_EXTRUSION) != nullptr, c.cut == full.size()) << "cut at " << c.cut;
        if (d.through(TEXT_STYLE)) {
            EXPECT_EQ(d.value[TEXT_STYLE], -1);
            EXPECT_EQ(d.value[TEXT_WIDTH_FACTOR], 1.0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.at[TEXT_STRING]), 3), "abc");
        }
    }
    std::vector<uint8_t> negative = full;
    storeI16(negative.data() + 24, -1);
    Entity e = cursorOver(negative, options);
    EXPECT_EQ(decodeFields<TEXT_FIELDS>(e, options).decoded, size_t(TEXT_STRING));
}

// A VERTEX cut short around its leading (always present) x and y, an optional bulge and the
// trailing flag byte: the leading pair is taken whole or field by field, the fields after it one
// by one, and the cursor stands after the last field taken.
TEST(EntityDecoder, LeadingFieldsAndTheFieldsAfterThemStopAlike) {
    ByteWriter bulged;
    bulged.f64(1.0);
    bulged.f64(2.0);              // x, y: bytes 0..15
    bulged.f64(0.5);              // bulge (bit 2): 16..23
    bulged.u8(VX_SPLINE_VERTEX);  // flags: 24
    ByteWriter plain;
    plain.f64(1.0);
    plain.f64(2.0);  // x, y, then the flags at 16
    plain.u8(VX_SPLINE_VERTEX);
    const struct {
        const ByteWriter* layout;
        uint16_t options;
        size_t cut;
        size_t decoded;
        size_t taken;
    } cases[] = {
        {&bulged, VERTEX_HAS_BULGE, 7, VERTEX_X, 0},
        {&bulged, VERTEX_HAS_BULGE, 15, VERTEX_Y, 8},
        {&bulged, VERTEX_HAS_BULGE, 16, VERTEX_BULGE, 16},
        {&bulged, VERTEX_HAS_BULGE, 24, VERTEX_FLAGS, 24},
        {&bulged, VERTEX_HAS_BULGE, 25, VERTEX_FLAGS + 1, 25},
        {&plain, 0, 16, VERTEX_FLAGS, 16},
        {&plain, 0, 17, VERTEX_FLAGS + 1, 17},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> full = c.layout->bytes();
        std::vector<uint8_t> bytes(full.begin(), full.begin() + long(c.cut));
        Entity e = cursorOver(bytes, c.options);
        const auto d = decodeFields<VERTEX_FIELDS>(e, c.options);
        EXPECT_EQ(d.decoded, c.decoded) << "options " << c.options << ", cut at " << c.cut;
        EXPECT_EQ(size_t(e.p - e.begin), c.taken) << "options " << c.options << ", cut at " << c.cut;
        EXPECT_EQ(e.ok, c.decoded == VERTEX_FLAGS + 1) << "options " << c.options << ", cut at " << c.cut;
        if (d.through(VERTEX_BULGE)) {
            EXPECT_EQ(d.value[VERTEX_Y], 2.0);
            EXPECT_EQ(d.value[VERTEX_START_WIDTH], 0.0);
            EXPECT_EQ(d.value[VERTEX_BULGE], c.options ? 0.5 : 0.0);
        }
        if (d.through(VERTEX_FLAGS)) {
            EXPECT_EQ(d.value[VERTEX_FLAGS], VX_SPLINE_VERTEX);
        }
    }
}

// What the writer's encoder writes for a layout, the decoder reads back, with the option bits
// of exactly the fields given.
TEST(EntityDecoder, ReadsWhatTheWriterEncodes) {
    dwg_writer::FieldValues<POLYLINE_FIELDS> v;
    v.set(POLYLINE_FLAGS, double(PL_MESH | PL_CLOSED));
    v.set(POLYLINE_END_WIDTH, 0.75);
    v.setVector(POLYLINE_EXTRUSION, 0.0, 1.0, 0.0);
    v.set(POLYLINE_M_COUNT, 4.0);
    v.set(POLYLINE_N_COUNT, -2.0);
    ByteWriter w;
    const uint16_t options = v.write(w);
    EXPECT_EQ(options, POLYLINE_HAS_FLAGS | POLYLINE_HAS_END_WIDTH | POLYLINE_HAS_EXTRUSION | POLYLINE_HAS_M_COUNT |
                           POLYLINE_HAS_N_COUNT);
    EXPECT_EQ(w.size(), 1u + 8 + 24 + 2 + 2);
    std::vector<uint8_t> bytes = w.bytes();
    Entity e = cursorOver(bytes, options);
    const auto d = decodeFields<POLYLINE_FIELDS>(e, options);
    ASSERT_TRUE(d.through(POLYLINE_N_COUNT));
    EXPECT_EQ(d.value[POLYLINE_FLAGS], PL_MESH | PL_CLOSED);
    EXPECT_EQ(d.value[POLYLINE_START_WIDTH], 0.0);
    EXPECT_EQ(d.value[POLYLINE_END_WIDTH], 0.75);
    EXPECT_EQ(loadF64(d.held(POLYLINE_EXTRUSION) + 8), 1.0);
    EXPECT_EQ(d.value[POLYLINE_M_COUNT], 4);
    EXPECT_EQ(d.value[POLYLINE_N_COUNT], -2);
    EXPECT_EQ(e.p, e.end);
}

}  // namespace
}  // namespace lum::dwg
