// The type-specific fields of the entities, in file order after the common data: one table per
// layout, read by the decoder (dwg/entity_decoder.h) for the converters and written from by the
// fixture writer (tools/dwg_writer).
//
// A field is present when the entity's option word has any of the bits of `option` set, or
// always (ALWAYS). Each table lists its fields in the order of its enumeration, so a field's
// number is its index in the table (checked below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lum::dwg {

inline constexpr uint16_t ALWAYS = 0;

enum class FieldKind : uint8_t {
    Double,   // 8 bytes
    Int16,    // 2 bytes
    Int8,     // 1 byte, signed
    Byte,     // 1 byte, unsigned
    Bytes,    // `size` bytes the loader passes over
    Text,     // int16 n, then n characters
    Vector3,  // three doubles
};

struct EntityField {
    uint8_t id;             // the field's number in its table's enumeration
    std::string_view name;
    FieldKind kind;
    uint8_t size;           // bytes; 0 for Text (its size is in its first two bytes)
    uint16_t option;        // option bits that make it present, or ALWAYS
    double absent = 0.0;    // its value when not present
};

// LINE, 2D (before AC1005, or with EF_ELEVATION set) ------------------------------------------
inline constexpr uint16_t LINE_HAS_EXTRUSION = 0x0001;
enum Line2DField : uint8_t { LINE2_X1, LINE2_Y1, LINE2_X2, LINE2_Y2, LINE2_EXTRUSION };
inline constexpr EntityField LINE_2D_FIELDS[] = {
    {LINE2_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {LINE2_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {LINE2_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {LINE2_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {LINE2_EXTRUSION, "extrusion", FieldKind::Vector3, 24, LINE_HAS_EXTRUSION},
};

// LINE, 3D (lineIs3D); the extrusion scales the thickness offset as stored -------------------
enum Line3DField : uint8_t { LINE3_X1, LINE3_Y1, LINE3_Z1, LINE3_X2, LINE3_Y2, LINE3_Z2, LINE3_EXTRUSION };
inline constexpr EntityField LINE_3D_FIELDS[] = {
    {LINE3_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {LINE3_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {LINE3_Z1, "z1", FieldKind::Double, 8, ALWAYS},
    {LINE3_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {LINE3_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {LINE3_Z2, "z2", FieldKind::Double, 8, ALWAYS},
    {LINE3_EXTRUSION, "extrusion", FieldKind::Vector3, 24, LINE_HAS_EXTRUSION},
};

// CIRCLE ---------------------------------------------------------------------------------------
inline constexpr uint16_t CIRCLE_HAS_EXTRUSION = 0x0001;
enum CircleField : uint8_t { CIRCLE_CX, CIRCLE_CY, CIRCLE_RADIUS, CIRCLE_EXTRUSION };
inline constexpr EntityField CIRCLE_FIELDS[] = {
    {CIRCLE_CX, "cx", FieldKind::Double, 8, ALWAYS},
    {CIRCLE_CY, "cy", FieldKind::Double, 8, ALWAYS},
    {CIRCLE_RADIUS, "radius", FieldKind::Double, 8, ALWAYS},
    {CIRCLE_EXTRUSION, "extrusion", FieldKind::Vector3, 24, CIRCLE_HAS_EXTRUSION},
};

// ARC (angles in radians) ---------------------------------------------------------------------
inline constexpr uint16_t ARC_HAS_EXTRUSION = 0x0001;
enum ArcField : uint8_t { ARC_CX, ARC_CY, ARC_RADIUS, ARC_START_ANGLE, ARC_END_ANGLE, ARC_EXTRUSION };
inline constexpr EntityField ARC_FIELDS[] = {
    {ARC_CX, "cx", FieldKind::Double, 8, ALWAYS},
    {ARC_CY, "cy", FieldKind::Double, 8, ALWAYS},
    {ARC_RADIUS, "radius", FieldKind::Double, 8, ALWAYS},
    {ARC_START_ANGLE, "start angle", FieldKind::Double, 8, ALWAYS},
    {ARC_END_ANGLE, "end angle", FieldKind::Double, 8, ALWAYS},
    {ARC_EXTRUSION, "extrusion", FieldKind::Vector3, 24, ARC_HAS_EXTRUSION},
};

// TRACE and SOLID: four corners in file order --------------------------------------------------
inline constexpr uint16_t QUAD_HAS_EXTRUSION = 0x0001;
enum QuadField : uint8_t { QUAD_X0, QUAD_Y0, QUAD_X1, QUAD_Y1, QUAD_X2, QUAD_Y2, QUAD_X3, QUAD_Y3, QUAD_EXTRUSION };
inline constexpr EntityField QUAD_FIELDS[] = {
    {QUAD_X0, "x0", FieldKind::Double, 8, ALWAYS},
    {QUAD_Y0, "y0", FieldKind::Double, 8, ALWAYS},
    {QUAD_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {QUAD_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {QUAD_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {QUAD_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {QUAD_X3, "x3", FieldKind::Double, 8, ALWAYS},
    {QUAD_Y3, "y3", FieldKind::Double, 8, ALWAYS},
    {QUAD_EXTRUSION, "extrusion", FieldKind::Vector3, 24, QUAD_HAS_EXTRUSION},
};

// TEXT: the characters may hold %% sequences for symbols. Bits 5 and 6 share the alignment
// field (the horizontal alignment byte and the alignment point x, y).
inline constexpr uint16_t TEXT_HAS_ROTATION = 0x0001;
inline constexpr uint16_t TEXT_HAS_WIDTH_FACTOR = 0x0002;
inline constexpr uint16_t TEXT_HAS_OBLIQUE = 0x0004;
inline constexpr uint16_t TEXT_HAS_STYLE = 0x0008;
inline constexpr uint16_t TEXT_HAS_GENERATION = 0x0010;
inline constexpr uint16_t TEXT_ALIGNMENT_BITS = 0x0060;
inline constexpr uint16_t TEXT_HAS_EXTRUSION = 0x0080;
enum TextField : uint8_t {
    TEXT_X, TEXT_Y, TEXT_HEIGHT, TEXT_STRING, TEXT_ROTATION, TEXT_WIDTH_FACTOR, TEXT_OBLIQUE,
    TEXT_STYLE, TEXT_GENERATION, TEXT_ALIGNMENT, TEXT_EXTRUSION,
};
inline constexpr EntityField TEXT_FIELDS[] = {
    {TEXT_X, "x", FieldKind::Double, 8, ALWAYS},
    {TEXT_Y, "y", FieldKind::Double, 8, ALWAYS},
    {TEXT_HEIGHT, "height", FieldKind::Double, 8, ALWAYS},
    {TEXT_STRING, "text", FieldKind::Text, 0, ALWAYS},
    {TEXT_ROTATION, "rotation", FieldKind::Double, 8, TEXT_HAS_ROTATION},
    {TEXT_WIDTH_FACTOR, "width factor", FieldKind::Double, 8, TEXT_HAS_WIDTH_FACTOR, 1.0},
    {TEXT_OBLIQUE, "oblique", FieldKind::Double, 8, TEXT_HAS_OBLIQUE},
    {TEXT_STYLE, "style", FieldKind::Int8, 1, TEXT_HAS_STYLE},  // STYLE table index
    {TEXT_GENERATION, "generation", FieldKind::Byte, 1, TEXT_HAS_GENERATION},
    {TEXT_ALIGNMENT, "alignment", FieldKind::Bytes, 17, TEXT_ALIGNMENT_BITS},
    {TEXT_EXTRUSION, "extrusion", FieldKind::Vector3, 24, TEXT_HAS_EXTRUSION},
};

// BLOCK (start of a definition): the base point, whose z is the entity's elevation ------------
inline constexpr uint16_t BLOCK_HAS_NAME = 0x0004;
enum BlockField : uint8_t { BLOCK_BASE_X, BLOCK_BASE_Y, BLOCK_NAME };
inline constexpr EntityField BLOCK_FIELDS[] = {
    {BLOCK_BASE_X, "base x", FieldKind::Double, 8, ALWAYS},
    {BLOCK_BASE_Y, "base y", FieldKind::Double, 8, ALWAYS},
    {BLOCK_NAME, "name", FieldKind::Text, 0, BLOCK_HAS_NAME},
};

// INSERT: note the file order of bits 4, 6, 5, 7 ----------------------------------------------
inline constexpr uint16_t INSERT_HAS_X_SCALE = 0x0001;
inline constexpr uint16_t INSERT_HAS_Y_SCALE = 0x0002;
inline constexpr uint16_t INSERT_HAS_ROTATION = 0x0004;
inline constexpr uint16_t INSERT_HAS_Z_SCALE = 0x0008;
inline constexpr uint16_t INSERT_HAS_COLUMNS = 0x0010;
inline constexpr uint16_t INSERT_HAS_COLUMN_SPACING = 0x0020;
inline constexpr uint16_t INSERT_HAS_ROWS = 0x0040;
inline constexpr uint16_t INSERT_HAS_ROW_SPACING = 0x0080;
inline constexpr uint16_t INSERT_HAS_EXTRUSION = 0x0100;
inline constexpr uint16_t INSERT_SCALE_BITS = INSERT_HAS_X_SCALE | INSERT_HAS_Y_SCALE | INSERT_HAS_Z_SCALE;
inline constexpr uint16_t INSERT_ARRAY_BITS =
    INSERT_HAS_COLUMNS | INSERT_HAS_COLUMN_SPACING | INSERT_HAS_ROWS | INSERT_HAS_ROW_SPACING;
enum InsertField : uint8_t {
    INSERT_BLOCK, INSERT_X, INSERT_Y, INSERT_X_SCALE, INSERT_Y_SCALE, INSERT_ROTATION, INSERT_Z_SCALE,
    INSERT_COLUMNS, INSERT_ROWS, INSERT_COLUMN_SPACING, INSERT_ROW_SPACING, INSERT_EXTRUSION,
};
inline constexpr EntityField INSERT_FIELDS[] = {
    {INSERT_BLOCK, "block", FieldKind::Int16, 2, ALWAYS},  // BLOCK table index
    {INSERT_X, "x", FieldKind::Double, 8, ALWAYS},
    {INSERT_Y, "y", FieldKind::Double, 8, ALWAYS},
    {INSERT_X_SCALE, "x scale", FieldKind::Double, 8, INSERT_HAS_X_SCALE, 1.0},
    {INSERT_Y_SCALE, "y scale", FieldKind::Double, 8, INSERT_HAS_Y_SCALE, 1.0},
    {INSERT_ROTATION, "rotation", FieldKind::Double, 8, INSERT_HAS_ROTATION},
    {INSERT_Z_SCALE, "z scale", FieldKind::Double, 8, INSERT_HAS_Z_SCALE, 1.0},
    {INSERT_COLUMNS, "columns", FieldKind::Int16, 2, INSERT_HAS_COLUMNS, 1.0},
    {INSERT_ROWS, "rows", FieldKind::Int16, 2, INSERT_HAS_ROWS, 1.0},
    {INSERT_COLUMN_SPACING, "column spacing", FieldKind::Double, 8, INSERT_HAS_COLUMN_SPACING},
    {INSERT_ROW_SPACING, "row spacing", FieldKind::Double, 8, INSERT_HAS_ROW_SPACING},
    {INSERT_EXTRUSION, "extrusion", FieldKind::Vector3, 24, INSERT_HAS_EXTRUSION},
};

// POLYLINE (the flag byte's bits are the PL_* of dwg/dwg_format.h) -----------------------------
inline constexpr uint16_t POLYLINE_HAS_FLAGS = 0x0001;
inline constexpr uint16_t POLYLINE_HAS_START_WIDTH = 0x0002;
inline constexpr uint16_t POLYLINE_HAS_END_WIDTH = 0x0004;
inline constexpr uint16_t POLYLINE_HAS_EXTRUSION = 0x0008;
inline constexpr uint16_t POLYLINE_HAS_M_COUNT = 0x0010;
inline constexpr uint16_t POLYLINE_HAS_N_COUNT = 0x0020;
enum PolylineField : uint8_t {
    POLYLINE_FLAGS, POLYLINE_START_WIDTH, POLYLINE_END_WIDTH, POLYLINE_EXTRUSION, POLYLINE_M_COUNT,
    POLYLINE_N_COUNT,
};
inline constexpr EntityField POLYLINE_FIELDS[] = {
    {POLYLINE_FLAGS, "flags", FieldKind::Byte, 1, POLYLINE_HAS_FLAGS},
    {POLYLINE_START_WIDTH, "start width", FieldKind::Double, 8, POLYLINE_HAS_START_WIDTH},
    {POLYLINE_END_WIDTH, "end width", FieldKind::Double, 8, POLYLINE_HAS_END_WIDTH},
    {POLYLINE_EXTRUSION, "extrusion", FieldKind::Vector3, 24, POLYLINE_HAS_EXTRUSION},
    {POLYLINE_M_COUNT, "M count", FieldKind::Int16, 2, POLYLINE_HAS_M_COUNT},
    {POLYLINE_N_COUNT, "N count", FieldKind::Int16, 2, POLYLINE_HAS_N_COUNT},
};
// The POLYLINE of a polygon mesh as the loader reads it: its flag byte (a mesh is recognised by
// it) and the M and N counts directly after it, whatever the other option bits say.
enum MeshField : uint8_t { MESH_FLAGS, MESH_M_COUNT, MESH_N_COUNT };
inline constexpr EntityField MESH_FIELDS[] = {
    {MESH_FLAGS, "flags", FieldKind::Byte, 1, ALWAYS},
    {MESH_M_COUNT, "M count", FieldKind::Int16, 2, ALWAYS},
    {MESH_N_COUNT, "N count", FieldKind::Int16, 2, ALWAYS},
};

// VERTEX: the z of a 3D or mesh vertex is the entity's elevation. The flag byte (VX_* bits) is
// marked by option bit 3, but the loader reads it whenever the entity holds it.
inline constexpr uint16_t VERTEX_HAS_START_WIDTH = 0x0001;
inline constexpr uint16_t VERTEX_HAS_END_WIDTH = 0x0002;
inline constexpr uint16_t VERTEX_HAS_BULGE = 0x0004;
inline constexpr uint16_t VERTEX_FLAGS_BIT = 0x0008;
enum VertexField : uint8_t { VERTEX_X, VERTEX_Y, VERTEX_START_WIDTH, VERTEX_END_WIDTH, VERTEX_BULGE, VERTEX_FLAGS };
inline constexpr EntityField VERTEX_FIELDS[] = {
    {VERTEX_X, "x", FieldKind::Double, 8, ALWAYS},
    {VERTEX_Y, "y", FieldKind::Double, 8, ALWAYS},
    {VERTEX_START_WIDTH, "start width", FieldKind::Double, 8, VERTEX_HAS_START_WIDTH},
    {VERTEX_END_WIDTH, "end width", FieldKind::Double, 8, VERTEX_HAS_END_WIDTH},
    {VERTEX_BULGE, "bulge", FieldKind::Double, 8, VERTEX_HAS_BULGE},
    {VERTEX_FLAGS, "flags", FieldKind::Byte, 1, ALWAYS},
};
// A polyface face record (a VERTEX with option bit 14, VX_FACE_RECORD) has no position: one
// byte, then three int16 vertex numbers, four when the option high byte is VX_FACE_FOUR_HIGH,
// or with the option low byte VX_FACE_EDGE_LOW two that form one edge; a negative number marks
// the edge starting at that vertex as invisible. Its count is chosen by option byte values,
// not bits, so the sequence reader takes it field by field.

// 3DFACE: four corners, (x, y) with EF_ELEVATION set (z = 0), else (x, y, z); then with option
// bit 0 the invisible-edge byte (bit k: edge ck-c(k+1) invisible).
inline constexpr uint16_t FACE_HAS_EDGE_BYTE = 0x0001;
enum Face2DField : uint8_t {
    FACE2_X0, FACE2_Y0, FACE2_X1, FACE2_Y1, FACE2_X2, FACE2_Y2, FACE2_X3, FACE2_Y3, FACE2_INVISIBLE_EDGES,
};
inline constexpr EntityField FACE_2D_FIELDS[] = {
    {FACE2_X0, "x0", FieldKind::Double, 8, ALWAYS},
    {FACE2_Y0, "y0", FieldKind::Double, 8, ALWAYS},
    {FACE2_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {FACE2_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {FACE2_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {FACE2_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {FACE2_X3, "x3", FieldKind::Double, 8, ALWAYS},
    {FACE2_Y3, "y3", FieldKind::Double, 8, ALWAYS},
    {FACE2_INVISIBLE_EDGES, "invisible edges", FieldKind::Byte, 1, FACE_HAS_EDGE_BYTE},
};
enum Face3DField : uint8_t {
    FACE3_X0, FACE3_Y0, FACE3_Z0, FACE3_X1, FACE3_Y1, FACE3_Z1, FACE3_X2, FACE3_Y2, FACE3_Z2,
    FACE3_X3, FACE3_Y3, FACE3_Z3, FACE3_INVISIBLE_EDGES,
};
inline constexpr EntityField FACE_3D_FIELDS[] = {
    {FACE3_X0, "x0", FieldKind::Double, 8, ALWAYS},
    {FACE3_Y0, "y0", FieldKind::Double, 8, ALWAYS},
    {FACE3_Z0, "z0", FieldKind::Double, 8, ALWAYS},
    {FACE3_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {FACE3_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {FACE3_Z1, "z1", FieldKind::Double, 8, ALWAYS},
    {FACE3_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {FACE3_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {FACE3_Z2, "z2", FieldKind::Double, 8, ALWAYS},
    {FACE3_X3, "x3", FieldKind::Double, 8, ALWAYS},
    {FACE3_Y3, "y3", FieldKind::Double, 8, ALWAYS},
    {FACE3_Z3, "z3", FieldKind::Double, 8, ALWAYS},
    {FACE3_INVISIBLE_EDGES, "invisible edges", FieldKind::Byte, 1, FACE_HAS_EDGE_BYTE},
};

// Every table lists its fields in the order of its enumeration.
template <size_t N>
constexpr bool fieldsInOrder(const EntityField (&fields)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (fields[i].id != i || (fields[i].kind == FieldKind::Text) != (fields[i].size == 0)) return false;
    return true;
}
static_assert(fieldsInOrder(LINE_2D_FIELDS) && fieldsInOrder(LINE_3D_FIELDS) && fieldsInOrder(CIRCLE_FIELDS) &&
              fieldsInOrder(ARC_FIELDS) && fieldsInOrder(QUAD_FIELDS) && fieldsInOrder(TEXT_FIELDS) &&
              fieldsInOrder(BLOCK_FIELDS) && fieldsInOrder(INSERT_FIELDS) && fieldsInOrder(POLYLINE_FIELDS) &&
              fieldsInOrder(MESH_FIELDS) && fieldsInOrder(VERTEX_FIELDS) && fieldsInOrder(FACE_2D_FIELDS) &&
              fieldsInOrder(FACE_3D_FIELDS));

// Bytes of the fields before field `id` when all of them are present (Text counts its size word).
template <size_t N>
constexpr uint32_t fixedOffsetOf(const EntityField (&fields)[N], size_t id) {
    uint32_t at = 0;
    for (size_t i = 0; i < id && i < N; ++i) at += fields[i].kind == FieldKind::Text ? 2 : fields[i].size;
    return at;
}

}  // namespace lum::dwg
