// Byte layouts of a binary DWG drawing of Release 12 and earlier (AC1002-AC1009), as far as the
// loader reads them. One description for the loader, the fixture writer and lumdump; the
// type-specific fields of the entities are laid out in dwg/entity_layouts.h.
//
// A file starts with a fixed 74-byte header: "AC" and the version digits, the offsets of the
// entities, blocks and extras sections, and three table descriptors (BLOCK, LAYER, STYLE).
// Tables are arrays of fixed-size entries. Entities are variable-length records, each with an
// 8-byte header {type, flags, length, layer, options}, the common optional data selected by the
// flag bits, then the type's own fields, some of them selected by option bits.
// All numbers are little-endian; coordinates are IEEE doubles.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace lum::dwg {

// ---------------------------------------------------------------------------------------------
// File header (74 bytes at offset 0)

inline constexpr uint32_t DWG_HEADER_BYTES = 74;
inline constexpr uint32_t HDR_SIGNATURE = 0;        // 2 characters "AC"
inline constexpr uint32_t HDR_VERSION = 2;          // 4 decimal digits, then a 0 byte
inline constexpr uint32_t VERSION_TEXT_BYTES = 6;   // "AC1009": the signature and the version digits
inline constexpr uint32_t HDR_ENTITIES_START = 20;  // int32 file offset of the first entity
inline constexpr uint32_t HDR_ENTITIES_END = 24;    // int32 file offset just past the last entity
inline constexpr uint32_t HDR_BLOCKS_START = 28;    // int32 base of block-table entry offsets
inline constexpr uint32_t HDR_EXTRAS_START = 36;    // int32 base of jump-entity offsets
inline constexpr uint32_t HDR_BLOCK_TABLE = 44;     // TableDescriptor
inline constexpr uint32_t HDR_LAYER_TABLE = 54;     // TableDescriptor
inline constexpr uint32_t HDR_STYLE_TABLE = 64;     // TableDescriptor
// TILEMODE (uint8, 0: paper space was current when saved), in AC1009 headers only; the header
// runs on to the first entity, so it is there when entitiesStart lies past it.
inline constexpr uint32_t HDR_TILEMODE = 0x631;
inline constexpr int32_t TILEMODE_FIRST_VERSION = 1009;

// TableDescriptor (10 bytes): int16 recordSize, int16 count, 2 bytes unused, int32 fileOffset.
inline constexpr uint32_t TABLE_DESCRIPTOR_BYTES = 10;
inline constexpr uint32_t TD_RECORD_SIZE = 0;
inline constexpr uint32_t TD_COUNT = 2;
inline constexpr uint32_t TD_FILE_OFFSET = 6;

inline constexpr int32_t VERSION_MIN = 1002;
inline constexpr int32_t VERSION_MAX = 1009;

struct TableDescriptor {
    int16_t recordSize = 0;
    int16_t count = 0;
    int32_t fileOffset = 0;
};

struct DwgHeader {
    std::array<char, 2> signature{};
    int32_t version = 0;  // digits at offset 2 up to the first non-digit; AC1009 gives 1009
    int32_t entitiesStart = 0;
    int32_t entitiesEnd = 0;
    int32_t blocksStart = 0;
    int32_t extrasStart = 0;
    TableDescriptor blockTable;
    TableDescriptor layerTable;
    TableDescriptor styleTable;
};

inline TableDescriptor decodeTableDescriptor(const uint8_t* p) {
    return {loadI16(p + TD_RECORD_SIZE), loadI16(p + TD_COUNT), loadI32(p + TD_FILE_OFFSET)};
}
inline void encodeTableDescriptor(uint8_t* p, const TableDescriptor& t) {
    storeI16(p + TD_RECORD_SIZE, t.recordSize);
    storeI16(p + TD_COUNT, t.count);
    storeU16(p + 4, 0);
    storeI32(p + TD_FILE_OFFSET, t.fileOffset);
}

// The version number: decimal digits from offset 2 up to the first non-digit (at most 4 read).
inline int32_t decodeVersion(const uint8_t* header) {
    int32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint8_t c = header[HDR_VERSION + i];
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

// header must hold DWG_HEADER_BYTES bytes.
inline DwgHeader decodeDwgHeader(const uint8_t* header) {
    DwgHeader h;
    h.signature = {char(header[0]), char(header[1])};
    h.version = decodeVersion(header);
    h.entitiesStart = loadI32(header + HDR_ENTITIES_START);
    h.entitiesEnd = loadI32(header + HDR_ENTITIES_END);
    h.blocksStart = loadI32(header + HDR_BLOCKS_START);
    h.extrasStart = loadI32(header + HDR_EXTRAS_START);
    h.blockTable = decodeTableDescriptor(header + HDR_BLOCK_TABLE);
    h.layerTable = decodeTableDescriptor(header + HDR_LAYER_TABLE);
    h.styleTable = decodeTableDescriptor(header + HDR_STYLE_TABLE);
    return h;
}

// ---------------------------------------------------------------------------------------------
// Version gates

// Offset inside a table entry of the fields after the 32-byte name (a 2-byte field follows the
// name from AC1007 on).
inline constexpr uint32_t nameEndFor(int32_t version) { return version <= 1006 ? 33 : 35; }
// Bytes of the linetype index in the common entity data.
inline constexpr uint32_t linetypeBytesFor(int32_t version) { return version >= 1007 ? 2 : 1; }

// ---------------------------------------------------------------------------------------------
// Table entries (LAYER, BLOCK, STYLE): fields used, as offsets inside one entry

inline constexpr uint32_t TE_FLAGS = 0;  // uint8 entry flags
inline constexpr uint32_t TE_NAME = 1;   // 32 bytes, NUL-terminated
inline constexpr uint32_t TE_NAME_BYTES = 32;
inline constexpr uint8_t LAYER_FROZEN = 0x01;         // entry flag bit 0
inline constexpr uint8_t BLOCK_NO_DEFINITION = 0x80;  // entry flag bit 7
// LAYER: int16 colour at nameEnd (negative = layer off).
// BLOCK: unsigned 24-bit offset of the block's BLOCK entity relative to blocksStart at nameEnd
//        (the byte at nameEnd + 3 is not part of it).
// STYLE: font file name (64 bytes, NUL-terminated) at nameEnd + 33.
inline constexpr uint32_t STYLE_FONT_AFTER_NAME_END = 33;
inline constexpr uint32_t STYLE_FONT_NAME_BYTES = 64;

// Kind of a block by its name: *D dimension, *X hatch, any other * anonymous (case-sensitive).
enum BlockKind : uint8_t {
    BLOCK_NAMED = 0,
    BLOCK_DIMENSION = 18,
    BLOCK_HATCH = 19,
    BLOCK_ANONYMOUS = 20,
};
inline constexpr BlockKind blockKindOf(const uint8_t* name) {
    if (name[0] != '*') return BLOCK_NAMED;
    if (name[1] == 'D') return BLOCK_DIMENSION;
    if (name[1] == 'X') return BLOCK_HATCH;
    return BLOCK_ANONYMOUS;
}
// Entry bytes the loader needs to see at least: nameEnd + 33 + 64 for a style.
inline constexpr uint32_t TABLE_ENTRY_BUFFER_BYTES = 256;

// ---------------------------------------------------------------------------------------------
// Entities

// Entity header (8 bytes)
inline constexpr uint32_t ENTITY_HEADER_BYTES = 8;
inline constexpr uint32_t EH_TYPE = 0;     // uint8 entity type; bit 7 set = deleted entity
inline constexpr uint32_t EH_FLAGS = 1;    // uint8 common optional-field flags
inline constexpr uint32_t EH_LENGTH = 2;   // int16 total bytes, header included
inline constexpr uint32_t EH_LAYER = 4;    // int16 layer index
inline constexpr uint32_t EH_OPTIONS = 6;  // uint16 type-specific option bits
// JUMP: bytes 4..7 are an int32 whose low 24 bits are an offset relative to extrasStart.
inline constexpr uint8_t ENTITY_DELETED = 0x80;

enum EntityType : uint8_t {
    ET_LINE = 1,
    ET_POINT = 2,
    ET_CIRCLE = 3,
    ET_SHAPE = 4,
    ET_REPEAT = 5,
    ET_ENDREP = 6,
    ET_TEXT = 7,
    ET_ARC = 8,
    ET_TRACE = 9,
    ET_LOAD = 10,
    ET_SOLID = 11,
    ET_BLOCK = 12,
    ET_ENDBLK = 13,
    ET_INSERT = 14,
    ET_ATTDEF = 15,
    ET_ATTRIB = 16,
    ET_SEQEND = 17,
    ET_JUMP = 18,
    ET_POLYLINE = 19,
    ET_VERTEX = 20,
    ET_3DLINE = 21,
    ET_3DFACE = 22,
    ET_DIMENSION = 23,
    ET_VIEWPORT = 24,
};
inline constexpr int ENTITY_TYPE_COUNT = 25;  // names indexed 0..24

inline constexpr std::array<std::string_view, ENTITY_TYPE_COUNT> ENTITY_TYPE_NAMES = {
    "",      "LINE",     "POINT",  "CIRCLE", "SHAPE",  "REPEAT",    "ENDREP",   "TEXT",   "ARC",
    "TRACE", "LOAD",     "SOLID",  "BLOCK",  "ENDBLK", "INSERT",    "ATTDEF",   "ATTRIB", "SEQEND",
    "JUMP",  "POLYLINE", "VERTEX", "3DLINE", "3DFACE", "DIMENSION", "VIEWPORT",
};
inline constexpr std::string_view entityTypeName(uint8_t type) {
    return type < ENTITY_TYPE_COUNT ? ENTITY_TYPE_NAMES[type] : std::string_view{};
}

struct EntityHeader {
    uint8_t type = 0;
    uint8_t flags = 0;
    int16_t length = 0;
    int16_t layer = 0;
    uint16_t options = 0;
};
inline EntityHeader decodeEntityHeader(const uint8_t* p) {
    return {p[EH_TYPE], p[EH_FLAGS], loadI16(p + EH_LENGTH), loadI16(p + EH_LAYER), loadU16(p + EH_OPTIONS)};
}
inline void encodeEntityHeader(uint8_t* p, const EntityHeader& h) {
    p[EH_TYPE] = h.type;
    p[EH_FLAGS] = h.flags;
    storeI16(p + EH_LENGTH, h.length);
    storeI16(p + EH_LAYER, h.layer);
    storeU16(p + EH_OPTIONS, h.options);
}
// Jump target: offset relative to extrasStart from header bytes 4..7 (top byte ignored).
inline uint32_t jumpTarget(const uint8_t* header) { return loadU32(header + 4) & 0x00FFFFFFu; }

// Entity flag bits (byte 1): which common optional fields follow the header.
inline constexpr uint8_t EF_COLOUR = 0x01;     // uint8 colour number
inline constexpr uint8_t EF_LINETYPE = 0x02;   // linetype index, linetypeBytesFor(version)
inline constexpr uint8_t EF_ELEVATION = 0x04;  // double elevation (see elevationPresent)
inline constexpr uint8_t EF_THICKNESS = 0x08;  // double thickness
inline constexpr uint8_t EF_HANDLE = 0x20;     // int8 n + n bytes; on a VIEWPORT also gates its layer list
inline constexpr uint8_t EF_EXTRA = 0x40;      // uint8 extra flags
inline constexpr uint8_t EF_FOLLOWERS = 0x80;  // attributes (INSERT) or vertices (POLYLINE) follow
// The colour number of an entity whose colour comes from the INSERT that holds it.
inline constexpr uint8_t COLOUR_BY_BLOCK = 0;

// Extra flag bits (the byte present with EF_EXTRA)
inline constexpr uint8_t XF_EXTENDED_DATA = 0x02;  // int16 n + n bytes of extended data
inline constexpr uint8_t XF_PAPER_SPACE = 0x04;    // 2 bytes at the end of the common data

// The elevation double is present with EF_ELEVATION, except for a LINE, POINT or 3DLINE from
// AC1005 on (there the bit instead marks 2D points) and for a 3DFACE (there it marks 2D corners).
inline constexpr bool elevationPresent(uint8_t type, uint8_t flags, int32_t version) {
    if (!(flags & EF_ELEVATION)) return false;
    if ((type == ET_LINE || type == ET_POINT || type == ET_3DLINE) && version >= 1005) return false;
    return type != ET_3DFACE;
}
// A LINE is 3D (points x, y, z) from AC1005 on when EF_ELEVATION is clear; always 2D before.
inline constexpr bool lineIs3D(uint8_t flags, int32_t version) { return version >= 1005 && !(flags & EF_ELEVATION); }
// Offset from the start of an entity's data (just past its header) of the trailing extrusion
// vector some entities carry (DIMENSION).
inline constexpr int32_t trailerOffset(int16_t length, int32_t version) {
    return int32_t(length) - (version >= 1005 ? 34 : 32);
}

// Common optional data in file order, directly after the 8-byte header (read by the loader's
// readCommonData and written by the writer's beginEntity, each in this order): the extra flags
// (EF_EXTRA, 1 byte), extended data (XF_EXTENDED_DATA: int16 n + n bytes), colour (EF_COLOUR,
// 1 byte), linetype (EF_LINETYPE, linetypeBytesFor), elevation (elevationPresent, double),
// thickness (EF_THICKNESS, double), handle (EF_HANDLE: int8 n + n bytes), paper space
// (XF_PAPER_SPACE, 2 bytes). Their presence rules depend on the type and version, so no field
// table describes them.

// ---------------------------------------------------------------------------------------------
// Type-specific fields: the layouts are described in dwg/entity_layouts.h. What follows are the
// parts read by position or by flag bytes inside those fields.

// DIMENSION: int16 block index, then the points; the loader reads the insertion point x, y 40
// and 48 bytes after the block index field (with option bit 0) and, with option bit 13 or 14, the extrusion at the
// entity's trailer (trailerOffset), else one byte before it.
inline constexpr uint32_t DIM_BLOCK = 0;
inline constexpr uint32_t DIM_INSERT_X = 2 + 40;  // offsets from the block index field's start
inline constexpr uint32_t DIM_INSERT_Y = 2 + 48;
inline constexpr uint16_t DIM_HAS_INSERT_POINT = 0x0001;
inline constexpr uint16_t DIM_HAS_TYPE_BYTE = 0x0002;
inline constexpr uint16_t DIM_HAS_EXTRUSION = 0x6000;  // bits 13, 14
inline constexpr uint16_t DIM_EXTRUSION_BIT = 0x2000;  // the one of them the fixture writer sets

// POLYLINE flag byte bits
inline constexpr uint8_t PL_CLOSED = 0x01;  // closed (in M for a mesh)
inline constexpr uint8_t PL_CURVE_FIT = 0x02;
inline constexpr uint8_t PL_SPLINE_FIT = 0x04;
inline constexpr uint8_t PL_3D = 0x08;
inline constexpr uint8_t PL_MESH = 0x10;
inline constexpr uint8_t PL_CLOSED_N = 0x20;
inline constexpr uint8_t PL_POLYFACE = 0x40;
// VERTEX flag byte bits; a polyface face record (option bit 14) is read as described in
// dwg/entity_layouts.h.
inline constexpr uint8_t VX_SPLINE_VERTEX = 0x08;
inline constexpr uint16_t VX_FACE_RECORD = 0x4000;  // option bit 14
inline constexpr uint8_t VX_FACE_FOUR_HIGH = 0x41;  // option high byte of a 4-index face
inline constexpr uint8_t VX_FACE_EDGE_LOW = 0x68;   // option low byte of a 2-index edge
// VIEWPORT: extended data lists the frozen layers as code-3 items (int16 layer index). Item
// sizes by code byte: 0 string (length byte + characters), 2 2 bytes, 3 3, 5 9, 10 25, 40 9,
// 70 3, 71 5 (code included).
inline constexpr uint8_t XD_STRING = 0;
inline constexpr uint8_t XD_CONTROL = 2;
inline constexpr uint8_t XD_LAYER = 3;
inline constexpr uint8_t XD_HANDLE = 5;
inline constexpr uint8_t XD_POINT = 10;
inline constexpr uint8_t XD_REAL = 40;
inline constexpr uint8_t XD_INT16 = 70;
inline constexpr uint8_t XD_INT32 = 71;

}  // namespace lum::dwg
