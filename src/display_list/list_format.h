// The display-list file: the one definition shared by its writer (the loader) and its readers
// (renderer, lists, lumdump, tests).
//
// Layout: a 98-byte header (ListHeader, list_header.h), the main list at offset 98, the block
// lists, then the directory (block offsets, block-name records, layer-name records, MView layer
// groups, layer flags; list_directory.h). A list is a run of chunks; a chunk is a 4-byte ChunkHeader
// {uint16 kind; uint16 length} and `length` bytes: whole records, the end byte 0xFF and 3 bytes
// of no meaning (length = record bytes + 4, at most 36864). A record is an 8-byte RecordHeader,
// the optional extrusion (12 bytes) and thickness (4 bytes) blocks, then the type's body.
//
// Readers take the record bytes of a chunk as its first length - 4 bytes and walk records up to
// that end, so a record whose first byte is 0xFF (layers 255, 511, ...) is read like any other.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bytes.h"

namespace lum::display_list {

inline constexpr uint32_t LIST_HEADER_BYTES = 98;
inline constexpr uint32_t MAIN_LIST_OFFSET = 98;

// Chunks
inline constexpr uint16_t CHUNK_MORE = 0;
inline constexpr uint16_t CHUNK_LAST = 255;
inline constexpr uint32_t CHUNK_HEADER_BYTES = 4;
inline constexpr uint32_t CHUNK_TRAILER_BYTES = 4;   // end byte 0xFF + 3 bytes
inline constexpr uint32_t MAX_CHUNK_LENGTH = 36864;  // record bytes + trailer
inline constexpr uint32_t MAX_CHUNK_RECORD_BYTES = MAX_CHUNK_LENGTH - CHUNK_TRAILER_BYTES;
inline constexpr uint8_t CHUNK_END_BYTE = 0xFF;

struct ChunkHeader {
    uint16_t chunkKind = CHUNK_LAST;
    uint16_t chunkLength = CHUNK_TRAILER_BYTES;
};
inline ChunkHeader decodeChunkHeader(const uint8_t* p) { return {loadU16(p), loadU16(p + 2)}; }
inline void encodeChunkHeader(uint8_t* p, ChunkHeader h) {
    storeU16(p, h.chunkKind);
    storeU16(p + 2, h.chunkLength);
}
// A chunk header a reader can use: a known kind and a length within 4..36864.
inline bool chunkHeaderValid(ChunkHeader h) {
    return (h.chunkKind == CHUNK_MORE || h.chunkKind == CHUNK_LAST) && h.chunkLength >= CHUNK_TRAILER_BYTES &&
           h.chunkLength <= MAX_CHUNK_LENGTH;
}

// Record types
enum RecordType : uint8_t {
    DL_LINES_3D = 1,
    DL_LINES_2D = 2,
    DL_ARCS = 3,
    DL_CIRCLES = 4,
    DL_QUADS = 5,
    DL_POLYLINE = 6,
    DL_POLYLINE_BULGE = 7,
    DL_MESH = 8,  // 8..11: type - 8 bit 0 closed in M, bit 1 closed in N
    DL_MESH_CLOSED_M = 9,
    DL_MESH_CLOSED_N = 10,
    DL_MESH_CLOSED_MN = 11,
    DL_POLYLINE_3D = 12,
    DL_FACES = 13,
    DL_INSERT = 14,
    DL_PFACE_VERTICES = 15,
    DL_PFACE_EDGES = 16,
    DL_TEXT = 17,
    DL_INSERT_DIMENSION = 18,
    DL_INSERT_HATCH = 19,
    DL_INSERT_ANONYMOUS = 20,
    DL_BASE_POINT = 21,
};
inline constexpr int RECORD_TYPE_COUNT = 22;  // handler tables are indexed 0..21
inline constexpr uint16_t NO_LAYER = 0xEEEE;  // layer of types 15 and 21

inline constexpr bool isInsertType(uint8_t type) {
    return type == DL_INSERT || (type >= DL_INSERT_DIMENSION && type <= DL_INSERT_ANONYMOUS);
}
inline constexpr bool isMeshType(uint8_t type) { return type >= DL_MESH && type <= DL_MESH_CLOSED_MN; }

// Record flags
inline constexpr uint8_t RF_PLANAR = 0x01;
inline constexpr uint8_t RF_EXTRUSION = 0x02;
inline constexpr uint8_t RF_THICKNESS = 0x04;
inline constexpr uint8_t RF_PAPER = 0x40;
inline constexpr uint8_t RF_OWN_COLOUR = 0x80;

// Entity kinds
enum EntityKind : uint8_t {
    KIND_NONE = 0,
    KIND_LINE = 1,
    KIND_ARC = 2,
    KIND_CIRCLE = 3,
    KIND_TRACE = 4,
    KIND_POLYLINE_2D = 5,
    KIND_POLYLINE_3D = 6,
    KIND_MESH = 7,
    KIND_FACE = 8,
    KIND_POLYFACE = 9,
    KIND_TEXT = 10,
};
inline constexpr std::array<std::string_view, 11> KIND_DISPLAY_NAMES = {
    "", "Line", "Arc", "Circle", "Trace", "2D Polyline", "3D Polyline", "Mesh", "3D Face", "PolyFace", "Text",
};

// Insert flags (byte 2 of the insert body)
inline constexpr uint8_t IF_EXTRUSION = 0x01;
inline constexpr uint8_t IF_TRANSLATION = 0x02;
inline constexpr uint8_t IF_ROTATION = 0x04;
inline constexpr uint8_t IF_SCALE = 0x08;
inline constexpr uint8_t IF_ARRAY = 0x10;

// Insert body (types 14, 18, 19, 20): byte offsets
inline constexpr uint32_t INSERT_BODY_BYTES = 44;
inline constexpr uint32_t INS_BLOCK = 0;  // int16 block index
inline constexpr uint32_t INS_FLAGS = 2;  // uint8 insert flags
inline constexpr uint32_t INS_Z = 4;      // float insertion point z, x, y
inline constexpr uint32_t INS_X = 8;
inline constexpr uint32_t INS_Y = 12;
inline constexpr uint32_t INS_SCALE_X = 16;  // floats x, y, z scale
inline constexpr uint32_t INS_SCALE_Y = 20;
inline constexpr uint32_t INS_SCALE_Z = 24;
inline constexpr uint32_t INS_ROTATION = 28;  // float radians about z
inline constexpr uint32_t INS_COLUMNS = 32;   // int16
inline constexpr uint32_t INS_ROWS = 34;      // int16
inline constexpr uint32_t INS_COLUMN_SPACING = 36;
inline constexpr uint32_t INS_ROW_SPACING = 40;

// What a text record's characters are: text, or (a SHAPE entity) one uint16 shape number of the
// style's shape file, drawn only with that file.
enum TextForm : uint16_t { TEXT_CHARACTERS = 0, TEXT_SHAPE = 1 };

// Text body (type 17): byte offsets
inline constexpr uint32_t TXT_Z = 0;
inline constexpr uint32_t TXT_X = 4;
inline constexpr uint32_t TXT_Y = 8;
inline constexpr uint32_t TXT_WIDTH = 12;  // height x width factor
inline constexpr uint32_t TXT_HEIGHT = 16;
inline constexpr uint32_t TXT_ROTATION = 20;
inline constexpr uint32_t TXT_STYLE = 24;   // int16 index into the font table
inline constexpr uint32_t TXT_FORM = 26;    // uint16 TextForm
inline constexpr uint32_t TXT_LENGTH = 28;  // uint16 character bytes
inline constexpr uint32_t TXT_CHARS = 30;
// 0, 1, 2 in the characters stand for degree, plus-minus and diameter.

// Record header
inline constexpr uint32_t RECORD_HEADER_BYTES = 8;
inline constexpr uint32_t EXTRUSION_BLOCK_BYTES = 12;
inline constexpr uint32_t THICKNESS_BLOCK_BYTES = 4;

struct RecordHeader {
    uint16_t layer = 0;
    uint8_t colour = 0;
    uint8_t kind = 0;
    uint8_t flags = 0;
    uint8_t type = 0;
    uint16_t count = 0;
};
inline RecordHeader decodeRecordHeader(const uint8_t* p) {
    return {loadU16(p), p[2], p[3], p[4], p[5], loadU16(p + 6)};
}
inline void encodeRecordHeader(uint8_t* p, const RecordHeader& h) {
    storeU16(p, h.layer);
    p[2] = h.colour;
    p[3] = h.kind;
    p[4] = h.flags;
    p[5] = h.type;
    storeU16(p + 6, h.count);
}
inline constexpr uint32_t optionalBlockBytes(uint8_t flags) {
    return ((flags & RF_EXTRUSION) ? EXTRUSION_BLOCK_BYTES : 0) + ((flags & RF_THICKNESS) ? THICKNESS_BLOCK_BYTES : 0);
}

// Body bytes of a record of this type and count, or -1 for a type that is never written: the
// definition by type. recordBodyBytes below answers from a table made of it.
inline constexpr int32_t recordBodyBytesByType(uint8_t type, uint16_t count) {
    switch (type) {
        case DL_LINES_3D: return int32_t(count) * 24;
        case DL_LINES_2D: return int32_t(count) * 20;
        case DL_ARCS: return int32_t(count) * 24;
        case DL_CIRCLES: return int32_t(count) * 16;
        case DL_QUADS: return int32_t(count) * 36;
        case DL_POLYLINE:
        case DL_POLYLINE_BULGE: return 4 + int32_t(count) * 4;
        case DL_MESH:
        case DL_MESH_CLOSED_M:
        case DL_MESH_CLOSED_N:
        case DL_MESH_CLOSED_MN:
        case DL_FACES:
        case DL_TEXT:
        case DL_BASE_POINT: return int32_t(count) * 4;
        case DL_POLYLINE_3D:
        case DL_PFACE_VERTICES: return int32_t(count) * 12;
        case DL_PFACE_EDGES: return int32_t(count) * 4;
        case DL_INSERT:
        case DL_INSERT_DIMENSION:
        case DL_INSERT_HATCH:
        case DL_INSERT_ANONYMOUS: return int32_t(INSERT_BODY_BYTES);
        default: return -1;
    }
}

// Every body size is fixed + perCount * count: the walkers look it up for every record, without
// a branch on the type.
struct RecordBodySize {
    int32_t fixed = -1;
    int32_t perCount = 0;
};
inline constexpr std::array<RecordBodySize, RECORD_TYPE_COUNT> RECORD_BODY_SIZES = [] {
    std::array<RecordBodySize, RECORD_TYPE_COUNT> t{};
    for (int type = 0; type < RECORD_TYPE_COUNT; ++type) {
        const int32_t fixed = recordBodyBytesByType(uint8_t(type), 0);
        t[size_t(type)] = {fixed, fixed < 0 ? 0 : recordBodyBytesByType(uint8_t(type), 1) - fixed};
    }
    return t;
}();

inline constexpr int32_t recordBodyBytes(uint8_t type, uint16_t count) {
    if (type >= RECORD_TYPE_COUNT) return -1;
    const RecordBodySize& size = RECORD_BODY_SIZES[type];
    return size.fixed + size.perCount * int32_t(count);
}
static_assert([] {
    for (int type = 0; type < 256; ++type)
        for (uint16_t count : {0, 1, 2, 3, 1000, 65535})
            if (recordBodyBytes(uint8_t(type), count) != recordBodyBytesByType(uint8_t(type), count)) return false;
    return true;
}());

// Bit 0 of a float's lowest byte marks a bulge (type 7) or a run's last point (type 13).
inline bool floatMarked(const uint8_t* p) { return (p[0] & 1) != 0; }
inline float markFloat(float v) {
    uint32_t u = std::bit_cast<uint32_t>(v) | 1u;
    return std::bit_cast<float>(u);
}
inline float unmarkFloat(float v) {
    uint32_t u = std::bit_cast<uint32_t>(v) & ~1u;
    return std::bit_cast<float>(u);
}

// One record found in a chunk's record bytes.
struct RecordView {
    RecordHeader header;
    const uint8_t* start = nullptr;      // the record header
    const uint8_t* extrusion = nullptr;  // 3 floats, or null
    const uint8_t* thickness = nullptr;  // 1 float, or null
    const uint8_t* body = nullptr;
    uint32_t bodyBytes = 0;
    uint32_t totalBytes = 0;
};

enum class RecordScan { Ok, End, Damaged };

// Reads the record at pos within the record bytes of one chunk (the chunk body without its
// 4-byte trailer). Ok: out filled, pos advanced. End: pos is at the end. Damaged: an unknown
// type or a record that does not fit; the reader should stop walking this list.
inline RecordScan nextRecord(std::span<const uint8_t> recordBytes, uint32_t& pos, RecordView& out) {
    if (pos >= recordBytes.size()) return RecordScan::End;
    const uint32_t left = uint32_t(recordBytes.size()) - pos;
    if (left < RECORD_HEADER_BYTES) return RecordScan::Damaged;
    const uint8_t* p = recordBytes.data() + pos;
    out.header = decodeRecordHeader(p);
    const int32_t body = recordBodyBytes(out.header.type, out.header.count);
    if (body < 0) return RecordScan::Damaged;
    const uint32_t extra = optionalBlockBytes(out.header.flags);
    const uint32_t total = RECORD_HEADER_BYTES + extra + uint32_t(body);
    if (total > left) return RecordScan::Damaged;
    out.start = p;
    const uint8_t* q = p + RECORD_HEADER_BYTES;
    out.extrusion = (out.header.flags & RF_EXTRUSION) ? q : nullptr;
    if (out.extrusion) q += EXTRUSION_BLOCK_BYTES;
    out.thickness = (out.header.flags & RF_THICKNESS) ? q : nullptr;
    if (out.thickness) q += THICKNESS_BLOCK_BYTES;
    out.body = q;
    out.bodyBytes = uint32_t(body);
    out.totalBytes = total;
    pos += total;
    return RecordScan::Ok;
}

// Walks the list that starts at pos of a whole display-list file image, chunk by chunk up to its
// last chunk: onChunk(header, chunk body) for each chunk, onRecord(record) for each record.
// False when a chunk header or a record is damaged or runs past the image; the walk stops there.
template <class OnChunk, class OnRecord>
bool walkListImage(std::span<const uint8_t> file, size_t pos, OnChunk&& onChunk, OnRecord&& onRecord) {
    for (;;) {  // pos grows by at least 8 bytes per chunk
        if (pos > file.size() || file.size() - pos < CHUNK_HEADER_BYTES) return false;
        const ChunkHeader h = decodeChunkHeader(file.data() + pos);
        if (!chunkHeaderValid(h) || h.chunkLength > file.size() - pos - CHUNK_HEADER_BYTES) return false;
        const std::span<const uint8_t> body = file.subspan(pos + CHUNK_HEADER_BYTES, h.chunkLength);
        onChunk(h, body);
        uint32_t at = 0;
        RecordView record;
        RecordScan scan;
        while ((scan = nextRecord(body.first(h.chunkLength - CHUNK_TRAILER_BYTES), at, record)) == RecordScan::Ok)
            onRecord(record);
        if (scan == RecordScan::Damaged) return false;
        pos += CHUNK_HEADER_BYTES + h.chunkLength;
        if (h.chunkKind == CHUNK_LAST) return true;
    }
}

// Name records (block and layer): L = name length + 2, the characters, a NUL; L = 1 is a block
// without a list, L = 0 an empty name.
inline bool readNameRecord(std::span<const uint8_t> bytes, uint32_t& pos, std::string_view& name) {
    if (pos >= bytes.size()) return false;
    const uint8_t len = bytes[pos];
    if (len <= 1) {
        name = {};
        pos += len == 0 ? 1 : len;
        return true;
    }
    if (len > bytes.size() - pos) return false;
    name = std::string_view(reinterpret_cast<const char*>(bytes.data() + pos + 1), len - 2);
    pos += len;
    return true;
}

}  // namespace lum::display_list

// The loader writes the format it converts into: inside lum::dwg its names are used unqualified.
namespace lum::dwg {
using namespace lum::display_list;
}
