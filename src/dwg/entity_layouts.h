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
    uint8_t id;  // the field's number in its table's enumeration
    std::string_view name;
    FieldKind kind;
    uint8_t size;         // bytes; 0 for Text (its size is in its first two bytes)
    uint16_t option;      // option bits that make it present, or ALWAYS
    double absent = 0.0;  // its value when not present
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
    TEXT_X,
    TEXT_Y,
    TEXT_HEIGHT,
    TEXT_STRING,
    TEXT_ROTATION,
    TEXT_WIDTH_FACTOR,
    TEXT_OBLIQUE,
    TEXT_STYLE,
    TEXT_GENERATION,
    TEXT_ALIGNMENT,
    TEXT_EXTRUSION,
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
inline constexpr uint16_t INSERT_ARRAY_BITS = INSERT_HAS_COLUMNS | INSERT_HAS_COLUMN_SPACING | INSERT_HAS_ROWS |
                                              INSERT_HAS_ROW_SPACING;
enum InsertField : uint8_t {
    INSERT_BLOCK,
    INSERT_X,
    INSERT_Y,
    INSERT_X_SCALE,
    INSERT_Y_SCALE,
    INSERT_ROTATION,
    INSERT_Z_SCALE,
    INSERT_COLUMNS,
    INSERT_ROWS,
    INSERT_COLUMN_SPACING,
    INSERT_ROW_SPACING,
    INSERT_EXTRUSION,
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
    POLYLINE_FLAGS,
    POLYLINE_START_WIDTH,
    POLYLINE_END_WIDTH,
    POLYLINE_EXTRUSION,
    POLYLINE_M_COUNT,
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
    FACE2_X0,
    FACE2_Y0,
    FACE2_X1,
    FACE2_Y1,
    FACE2_X2,
    FACE2_Y2,
    FACE2_X3,
    FACE2_Y3,
    FACE2_INVISIBLE_EDGES,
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
    FACE3_X0,
    FACE3_Y0,
    FACE3_Z0,
    FACE3_X1,
    FACE3_Y1,
    FACE3_Z1,
    FACE3_X2,
    FACE3_Y2,
    FACE3_Z2,
    FACE3_X3,
    FACE3_Y3,
    FACE3_Z3,
    FACE3_INVISIBLE_EDGES,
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

// POINT: (x, y) with EF_ELEVATION set from AC1005 on and always before (the elevation double is
// then the z), else (x, y, z), as for LINE -----------------------------------------------------
inline constexpr uint16_t POINT_HAS_EXTRUSION = 0x0001;
enum Point2DField : uint8_t { POINT2_X, POINT2_Y, POINT2_EXTRUSION };
inline constexpr EntityField POINT_2D_FIELDS[] = {
    {POINT2_X, "x", FieldKind::Double, 8, ALWAYS},
    {POINT2_Y, "y", FieldKind::Double, 8, ALWAYS},
    {POINT2_EXTRUSION, "extrusion", FieldKind::Vector3, 24, POINT_HAS_EXTRUSION},
};
enum Point3DField : uint8_t { POINT3_X, POINT3_Y, POINT3_Z, POINT3_EXTRUSION };
inline constexpr EntityField POINT_3D_FIELDS[] = {
    {POINT3_X, "x", FieldKind::Double, 8, ALWAYS},
    {POINT3_Y, "y", FieldKind::Double, 8, ALWAYS},
    {POINT3_Z, "z", FieldKind::Double, 8, ALWAYS},
    {POINT3_EXTRUSION, "extrusion", FieldKind::Vector3, 24, POINT_HAS_EXTRUSION},
};

// 3DLINE before AC1005: each end (x, y), then its z when its option bit is set; from AC1005 on
// it is laid out as a LINE (LINE_2D_FIELDS / LINE_3D_FIELDS by the same rule). The 3D form is
// borne out by real AC1006 drawings; no drawing seen has the 2D form (elevation flag set), which
// follows LINE by analogy --------------------------------------------------------------------
inline constexpr uint16_t LINE_OLD_HAS_Z1 = 0x0001;
inline constexpr uint16_t LINE_OLD_HAS_Z2 = 0x0002;
enum LineOldField : uint8_t { LINEOLD_X1, LINEOLD_Y1, LINEOLD_Z1, LINEOLD_X2, LINEOLD_Y2, LINEOLD_Z2 };
inline constexpr EntityField LINE_OLD_3D_FIELDS[] = {
    {LINEOLD_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {LINEOLD_Y1, "y1", FieldKind::Double, 8, ALWAYS},
    {LINEOLD_Z1, "z1", FieldKind::Double, 8, LINE_OLD_HAS_Z1},
    {LINEOLD_X2, "x2", FieldKind::Double, 8, ALWAYS},
    {LINEOLD_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {LINEOLD_Z2, "z2", FieldKind::Double, 8, LINE_OLD_HAS_Z2},
};

// SHAPE: the shape number is one byte; the STYLE index (a shape-file style) follows the rotation.
inline constexpr uint16_t SHAPE_HAS_ROTATION = 0x0001;
inline constexpr uint16_t SHAPE_HAS_STYLE = 0x0002;
inline constexpr uint16_t SHAPE_HAS_WIDTH_FACTOR = 0x0004;
inline constexpr uint16_t SHAPE_HAS_OBLIQUE = 0x0008;
enum ShapeField : uint8_t {
    SHAPE_X,
    SHAPE_Y,
    SHAPE_SIZE,
    SHAPE_NUMBER,
    SHAPE_ROTATION,
    SHAPE_STYLE,
    SHAPE_WIDTH_FACTOR,
    SHAPE_OBLIQUE,
};
inline constexpr EntityField SHAPE_FIELDS[] = {
    {SHAPE_X, "x", FieldKind::Double, 8, ALWAYS},
    {SHAPE_Y, "y", FieldKind::Double, 8, ALWAYS},
    {SHAPE_SIZE, "size", FieldKind::Double, 8, ALWAYS},
    {SHAPE_NUMBER, "shape number", FieldKind::Byte, 1, ALWAYS},
    {SHAPE_ROTATION, "rotation", FieldKind::Double, 8, SHAPE_HAS_ROTATION},
    {SHAPE_STYLE, "style", FieldKind::Int8, 1, SHAPE_HAS_STYLE},
    {SHAPE_WIDTH_FACTOR, "width factor", FieldKind::Double, 8, SHAPE_HAS_WIDTH_FACTOR, 1.0},
    {SHAPE_OBLIQUE, "oblique", FieldKind::Double, 8, SHAPE_HAS_OBLIQUE},
};

// ATTRIB and ATTDEF: the texts (ATTRIB: value, tag; ATTDEF: default value, prompt, tag), the
// attribute flag byte, then the text options one bit higher than TEXT's, the field length first.
// Bit 0 as a one-byte field length is not borne out by any drawing seen (none sets it); the field
// is passed over, never drawn.
inline constexpr uint8_t ATTRIBUTE_INVISIBLE = 0x01;  // flag byte bits
inline constexpr uint8_t ATTRIBUTE_CONSTANT = 0x02;
inline constexpr uint16_t ATTRIBUTE_HAS_FIELD_LENGTH = 0x0001;
inline constexpr uint16_t ATTRIBUTE_HAS_ROTATION = 0x0002;
inline constexpr uint16_t ATTRIBUTE_HAS_WIDTH_FACTOR = 0x0004;
inline constexpr uint16_t ATTRIBUTE_HAS_OBLIQUE = 0x0008;
inline constexpr uint16_t ATTRIBUTE_HAS_STYLE = 0x0010;
inline constexpr uint16_t ATTRIBUTE_HAS_GENERATION = 0x0020;
inline constexpr uint16_t ATTRIBUTE_HAS_H_ALIGNMENT = 0x0040;
inline constexpr uint16_t ATTRIBUTE_HAS_ALIGNMENT_POINT = 0x0080;
inline constexpr uint16_t ATTRIBUTE_HAS_EXTRUSION = 0x0100;
inline constexpr uint16_t ATTRIBUTE_HAS_V_ALIGNMENT = 0x0200;
enum AttribField : uint8_t {
    ATTRIB_X,
    ATTRIB_Y,
    ATTRIB_HEIGHT,
    ATTRIB_VALUE,
    ATTRIB_TAG,
    ATTRIB_FLAGS,
    ATTRIB_FIELD_LENGTH,
    ATTRIB_ROTATION,
    ATTRIB_WIDTH_FACTOR,
    ATTRIB_OBLIQUE,
    ATTRIB_STYLE,
    ATTRIB_GENERATION,
    ATTRIB_H_ALIGNMENT,
    ATTRIB_ALIGNMENT_POINT,
    ATTRIB_EXTRUSION,
    ATTRIB_V_ALIGNMENT,
};
inline constexpr EntityField ATTRIB_FIELDS[] = {
    {ATTRIB_X, "x", FieldKind::Double, 8, ALWAYS},
    {ATTRIB_Y, "y", FieldKind::Double, 8, ALWAYS},
    {ATTRIB_HEIGHT, "height", FieldKind::Double, 8, ALWAYS},
    {ATTRIB_VALUE, "value", FieldKind::Text, 0, ALWAYS},
    {ATTRIB_TAG, "tag", FieldKind::Text, 0, ALWAYS},
    {ATTRIB_FLAGS, "flags", FieldKind::Byte, 1, ALWAYS},
    {ATTRIB_FIELD_LENGTH, "field length", FieldKind::Byte, 1, ATTRIBUTE_HAS_FIELD_LENGTH},
    {ATTRIB_ROTATION, "rotation", FieldKind::Double, 8, ATTRIBUTE_HAS_ROTATION},
    {ATTRIB_WIDTH_FACTOR, "width factor", FieldKind::Double, 8, ATTRIBUTE_HAS_WIDTH_FACTOR, 1.0},
    {ATTRIB_OBLIQUE, "oblique", FieldKind::Double, 8, ATTRIBUTE_HAS_OBLIQUE},
    {ATTRIB_STYLE, "style", FieldKind::Int8, 1, ATTRIBUTE_HAS_STYLE},
    {ATTRIB_GENERATION, "generation", FieldKind::Byte, 1, ATTRIBUTE_HAS_GENERATION},
    {ATTRIB_H_ALIGNMENT, "horizontal alignment", FieldKind::Byte, 1, ATTRIBUTE_HAS_H_ALIGNMENT},
    {ATTRIB_ALIGNMENT_POINT, "alignment point", FieldKind::Bytes, 16, ATTRIBUTE_HAS_ALIGNMENT_POINT},
    {ATTRIB_EXTRUSION, "extrusion", FieldKind::Vector3, 24, ATTRIBUTE_HAS_EXTRUSION},
    {ATTRIB_V_ALIGNMENT, "vertical alignment", FieldKind::Byte, 1, ATTRIBUTE_HAS_V_ALIGNMENT},
};
enum AttdefField : uint8_t {
    ATTDEF_X,
    ATTDEF_Y,
    ATTDEF_HEIGHT,
    ATTDEF_DEFAULT,
    ATTDEF_PROMPT,
    ATTDEF_TAG,
    ATTDEF_FLAGS,
    ATTDEF_FIELD_LENGTH,
    ATTDEF_ROTATION,
    ATTDEF_WIDTH_FACTOR,
    ATTDEF_OBLIQUE,
    ATTDEF_STYLE,
    ATTDEF_GENERATION,
    ATTDEF_H_ALIGNMENT,
    ATTDEF_ALIGNMENT_POINT,
    ATTDEF_EXTRUSION,
    ATTDEF_V_ALIGNMENT,
};
inline constexpr EntityField ATTDEF_FIELDS[] = {
    {ATTDEF_X, "x", FieldKind::Double, 8, ALWAYS},
    {ATTDEF_Y, "y", FieldKind::Double, 8, ALWAYS},
    {ATTDEF_HEIGHT, "height", FieldKind::Double, 8, ALWAYS},
    {ATTDEF_DEFAULT, "default value", FieldKind::Text, 0, ALWAYS},
    {ATTDEF_PROMPT, "prompt", FieldKind::Text, 0, ALWAYS},
    {ATTDEF_TAG, "tag", FieldKind::Text, 0, ALWAYS},
    {ATTDEF_FLAGS, "flags", FieldKind::Byte, 1, ALWAYS},
    {ATTDEF_FIELD_LENGTH, "field length", FieldKind::Byte, 1, ATTRIBUTE_HAS_FIELD_LENGTH},
    {ATTDEF_ROTATION, "rotation", FieldKind::Double, 8, ATTRIBUTE_HAS_ROTATION},
    {ATTDEF_WIDTH_FACTOR, "width factor", FieldKind::Double, 8, ATTRIBUTE_HAS_WIDTH_FACTOR, 1.0},
    {ATTDEF_OBLIQUE, "oblique", FieldKind::Double, 8, ATTRIBUTE_HAS_OBLIQUE},
    {ATTDEF_STYLE, "style", FieldKind::Int8, 1, ATTRIBUTE_HAS_STYLE},
    {ATTDEF_GENERATION, "generation", FieldKind::Byte, 1, ATTRIBUTE_HAS_GENERATION},
    {ATTDEF_H_ALIGNMENT, "horizontal alignment", FieldKind::Byte, 1, ATTRIBUTE_HAS_H_ALIGNMENT},
    {ATTDEF_ALIGNMENT_POINT, "alignment point", FieldKind::Bytes, 16, ATTRIBUTE_HAS_ALIGNMENT_POINT},
    {ATTDEF_EXTRUSION, "extrusion", FieldKind::Vector3, 24, ATTRIBUTE_HAS_EXTRUSION},
    {ATTDEF_V_ALIGNMENT, "vertical alignment", FieldKind::Byte, 1, ATTRIBUTE_HAS_V_ALIGNMENT},
};

// 3DFACE before AC1005: each corner (x, y), then its z when option bit k is set for corner k.
inline constexpr uint16_t FACE_OLD_Z_BITS = 0x000F;
enum FaceOldField : uint8_t {
    FACEOLD_X0,
    FACEOLD_Y0,
    FACEOLD_Z0,
    FACEOLD_X1,
    FACEOLD_Y1,
    FACEOLD_Z1,
    FACEOLD_X2,
    FACEOLD_Y2,
    FACEOLD_Z2,
    FACEOLD_X3,
    FACEOLD_Y3,
    FACEOLD_Z3,
};
inline constexpr EntityField FACE_OLD_FIELDS[] = {
    {FACEOLD_X0, "x0", FieldKind::Double, 8, ALWAYS}, {FACEOLD_Y0, "y0", FieldKind::Double, 8, ALWAYS},
    {FACEOLD_Z0, "z0", FieldKind::Double, 8, 0x0001}, {FACEOLD_X1, "x1", FieldKind::Double, 8, ALWAYS},
    {FACEOLD_Y1, "y1", FieldKind::Double, 8, ALWAYS}, {FACEOLD_Z1, "z1", FieldKind::Double, 8, 0x0002},
    {FACEOLD_X2, "x2", FieldKind::Double, 8, ALWAYS}, {FACEOLD_Y2, "y2", FieldKind::Double, 8, ALWAYS},
    {FACEOLD_Z2, "z2", FieldKind::Double, 8, 0x0004}, {FACEOLD_X3, "x3", FieldKind::Double, 8, ALWAYS},
    {FACEOLD_Y3, "y3", FieldKind::Double, 8, ALWAYS}, {FACEOLD_Z3, "z3", FieldKind::Double, 8, 0x0008},
};

// VIEWPORT: the centre of its frame in paper space, then the frame's width and height.
enum ViewportField : uint8_t { VIEWPORT_CX, VIEWPORT_CY, VIEWPORT_CZ, VIEWPORT_WIDTH, VIEWPORT_HEIGHT };
inline constexpr EntityField VIEWPORT_FIELDS[] = {
    {VIEWPORT_CX, "centre x", FieldKind::Double, 8, ALWAYS},   {VIEWPORT_CY, "centre y", FieldKind::Double, 8, ALWAYS},
    {VIEWPORT_CZ, "centre z", FieldKind::Double, 8, ALWAYS},   {VIEWPORT_WIDTH, "width", FieldKind::Double, 8, ALWAYS},
    {VIEWPORT_HEIGHT, "height", FieldKind::Double, 8, ALWAYS},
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
              fieldsInOrder(FACE_3D_FIELDS) && fieldsInOrder(POINT_2D_FIELDS) && fieldsInOrder(POINT_3D_FIELDS) &&
              fieldsInOrder(LINE_OLD_3D_FIELDS) && fieldsInOrder(SHAPE_FIELDS) && fieldsInOrder(ATTRIB_FIELDS) &&
              fieldsInOrder(ATTDEF_FIELDS) && fieldsInOrder(FACE_OLD_FIELDS) && fieldsInOrder(VIEWPORT_FIELDS));

// Bytes of the fields before field `id` when all of them are present (Text counts its size word).
template <size_t N>
constexpr uint32_t fixedOffsetOf(const EntityField (&fields)[N], size_t id) {
    uint32_t at = 0;
    for (size_t i = 0; i < id && i < N; ++i) at += fields[i].kind == FieldKind::Text ? 2 : fields[i].size;
    return at;
}

}  // namespace lum::dwg
