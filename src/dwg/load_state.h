// The loader's working state: the fixed buffers kept for the run (LoadBuffers) and the work of one
// load (LoadState: the DWG header, the per-table arrays, the batches and the converters' state),
// started afresh by every load.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "display_list/list_format.h"
#include "display_list/list_header.h"
#include "dwg/dwg_format.h"
#include "dwg/load_progress.h"
#include "dwg/load_result.h"
#include "platform/bytes.h"
#include "platform/file.h"

namespace lum::dwg {

inline constexpr uint32_t READ_BUFFER_BYTES = 20480;
inline constexpr uint32_t READ_BUFFER_LIMIT = READ_BUFFER_BYTES - ENTITY_HEADER_BYTES;  // 20472
inline constexpr uint32_t BUILD_BUFFER_BYTES = 36864;
inline constexpr uint32_t BATCH_ITEMS = 32;
inline constexpr int JUMP_CHAIN_LIMIT = 64;  // longer chains are taken as a loop

enum BlockState : uint8_t { BLOCK_UNUSED = 0, BLOCK_WANTED = 1, BLOCK_DONE = 3 };

// The 24-byte record head of the converters (first 22 bytes compared by the batches).
struct RecordHead {
    uint16_t layer = 0;
    uint8_t colour = 0;
    uint8_t kind = 0;
    uint8_t flags = 0;
    uint8_t type = 0;
    std::array<float, 3> extrusion{};
    float thickness = 0.0f;
    uint16_t count = 0;
};
// Byte-wise equality of the first 22 bytes (floats compared by their bits).
inline bool sameHead(const RecordHead& a, const RecordHead& b) {
    if (a.layer != b.layer || a.colour != b.colour || a.kind != b.kind || a.flags != b.flags || a.type != b.type)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a.extrusion[i]) != std::bit_cast<uint32_t>(b.extrusion[i])) return false;
    return std::bit_cast<uint32_t>(a.thickness) == std::bit_cast<uint32_t>(b.thickness);
}
// Bytes of a record with this head and body: header, optional blocks, body.
inline uint32_t recordBytes(const RecordHead& h, uint32_t bodyBytes) {
    return RECORD_HEADER_BYTES + optionalBlockBytes(h.flags) + bodyBytes;
}

// A batch of small records of one type: the head of the items present, then up to 32 items.
struct RecordBatch {
    explicit RecordBatch(uint32_t floats) : floatsPerItem(floats) {}
    RecordHead head{};
    uint32_t floatsPerItem;
    std::array<float, BATCH_ITEMS * 9> items{};
};

// The entity being converted: its header and a bounded cursor over its data (after the header).
struct Entity {
    EntityHeader header;
    uint8_t* begin = nullptr;  // first data byte (just past the 8-byte header)
    uint8_t* end = nullptr;    // one past the entity's last byte
    uint8_t* p = nullptr;      // data pointer
    bool ok = true;            // false once a read ran past the end

    size_t left() const { return size_t(end - p); }
    bool has(size_t n) const { return left() >= n; }
    uint8_t* take(size_t n) {
        if (!ok || !has(n)) {
            ok = false;
            return nullptr;
        }
        uint8_t* q = p;
        p += n;
        return q;
    }
    bool skip(size_t n) { return take(n) != nullptr || n == 0; }
    uint8_t u8() {
        const uint8_t* q = take(1);
        return q ? q[0] : 0;
    }
    int16_t i16() {
        const uint8_t* q = take(2);
        return q ? loadI16(q) : 0;
    }
    double f64() {
        const uint8_t* q = take(8);
        return q ? loadF64(q) : 0.0;
    }
};

struct LoadState;
using SequenceHandler = void (*)(LoadState&, Entity&);
using Converter = int (*)(LoadState&, Entity&);

// Converters by entity type for one pass (the entities section or the block pass).
struct PassRoutines {
    std::array<Converter, ENTITY_TYPE_COUNT> byType{};
    bool blockPass = false;
};

// The fixed buffers, allocated once per run (LoaderContext) and kept from load to load. They
// hold bytes only, never what a load knows: every load writes a buffer before it reads it (the
// walks track the valid bytes of A and B, readEntry clears the entry buffer, the chunk, build and
// face buffers are read only up to counts of LoadState).
struct LoadBuffers {
    LoadBuffers();

    // One zeroed block from calloc holds them all: large enough to come from the system as fresh
    // zero pages, so a small drawing touches the few pages it uses rather than all 185 KiB.
    struct FreeBlock {
        void operator()(uint8_t* block) const { std::free(block); }
    };
    std::unique_ptr<uint8_t, FreeBlock> block;

    std::span<uint8_t> bufferA;      // READ_BUFFER_BYTES: the entities walk, a block definition
    std::span<uint8_t> bufferB;      // READ_BUFFER_BYTES: the entity a jump chain leads to
    std::span<uint8_t> entryBuffer;  // one table entry
    // Chunk buffer: 4 bytes of chunk header, the records, the 4-byte trailer.
    std::span<uint8_t> chunk;
    std::span<uint8_t> buildBuffer;  // BUILD_BUFFER_BYTES; a sequence's data after the head
    std::span<uint8_t> faceEdges;    // BUILD_BUFFER_BYTES; a polyface's edges
    std::span<uint8_t> faceBuffer;   // BUILD_BUFFER_BYTES; runs of 3D face points
};

// The work of one load: the DWG header, the table arrays, the counters, the MView groups, the
// batches and the converters' state, plus the buffers it works in.
//
// Nothing is inherited from an earlier load: startLoad replaces the whole object by a fresh one
// that takes over only the buffers, so every field below starts from its initialiser (every field
// has one; a field added later is reset with the others, there is no list of fields to extend).
struct LoadState {
    explicit LoadState(LoadBuffers&& kept) : buffers(std::move(kept)) {}
    // Every field back to its initialiser; the buffers stay (no allocation).
    void startLoad() { *this = LoadState(std::move(buffers)); }

    LoadBuffers buffers;

    platform::File* dwg = nullptr;
    platform::File* list = nullptr;
    LoadProgress* progress = nullptr;
    DwgHeader header{};
    int32_t version = 0;
    uint32_t nameEnd = 35;
    int32_t readCounter = 1;

    // Tables (views into LoadedDrawing's vectors and the private arrays)
    std::span<uint8_t> layerFlags{};
    std::span<int32_t> blockOffsets{};
    std::vector<uint8_t> blockState{};
    std::vector<uint8_t> blockKind{};
    std::vector<uint8_t> fontUsed{};  // style s used by a converted TEXT
    uint8_t layerZeroColour = 0;
    int16_t layerCount = 0;
    int16_t blockCount = 0;
    int16_t fontCount = 0;

    // MView layer groups
    std::array<int16_t, MVIEW_TABLE_WORDS> mviewTable{};
    int16_t mviewCount = 0;
    int16_t mviewWords = 0;
    int32_t viewportCounter = 0;

    // The chunk being filled and the list file's state
    uint32_t chunkUsed = 0;  // record bytes in the chunk
    bool flushMode = false;
    bool writeFailed = false;  // a write of the display-list file failed: the load ends
    bool damaged = false;      // a walk ended before the drawing said it would

    // The batches, each with the floats of one item.
    RecordBatch batchLines3D{6}, batchLines2D{5}, batchArcs{6}, batchCircles{4}, batchQuads{9};

    // Converters --------------------------------------------------------------------------
    const PassRoutines* pass = nullptr;
    RecordHead head{};          // record head of the current entity
    uint8_t entityType = 0;     // type of the entity being converted
    double elevation = 0.0;     // of the current entity, 0 without one
    int16_t storedColour = -1;  // the entity's own colour byte, -1 without one
    // The colour of the INSERT just converted, for its By Block attributes; none while the
    // INSERT they follow was not converted (they keep the colour their own header gives them).
    std::optional<uint8_t> insertColour;
    // Entities converted, by type (both passes), and those of the entities section by space
    // (viewport frames in neither).
    std::array<uint32_t, ENTITY_TYPE_COUNT> converted{};
    uint32_t modelConverted = 0;
    uint32_t paperConverted = 0;
    // Where the entity's trailing extrusion vector may stand, as an offset from Entity::begin
    // (checked on use).
    int32_t trailerAt = 0;

    // Sequences: POLYLINE, its VERTEXes and SEQEND
    SequenceHandler pendingSequence = nullptr;
    RecordHead buildHead{};
    uint32_t buildCount = 0;  // data units, per handler
    bool closed = false;
    uint8_t splineState = 0;
    bool hasBulge = false;
    int16_t runVertices = 0;
    uint32_t meshVertexLimit = 0;
    // Polyface
    bool vertexPhase = false;
    bool faceEdgesOpen = false;
    RecordHead faceEdgesHead{};
    uint32_t faceEdgesCount = 0;
    // 3D faces
    bool facesPending = false;
    bool faceBufferOpen = false;
    RecordHead faceHead{};
    uint32_t faceCount = 0;  // floats

    void showProgress(int32_t n) {
        if (progress) progress->showProgressCount(n);
    }
    void countRead() { showProgress(readCounter++); }
};

// list_builder.cpp
void ensureChunkRoom(LoadState& s, uint32_t bytes);
// Room for exactly `bytes` of record in the chunk (flushing first when needed); null when even
// an empty chunk cannot hold them.
uint8_t* reserveRecord(LoadState& s, uint32_t bytes);
// Writes head (with count) and its optional blocks at p; returns the body's start.
uint8_t* writeRecordHead(uint8_t* p, const RecordHead& head, uint16_t count);
void flushChunk(LoadState& s, uint16_t kind);
void discardChunk(LoadState& s);
void closeList(LoadState& s);
void appendToBatch(LoadState& s, RecordBatch& batch, const float* item);
void writeBatch(LoadState& s, RecordBatch& batch);
// Empties the batches (their items are read only up to their counts).
void resetBatches(LoadState& s);

// entities.cpp
void walkEntitiesSection(LoadState& s);
int convertEntity(LoadState& s, Entity& e);
// For an entity the walks pass over unconverted (too long for a read buffer, an INSERT the block
// pass leaves out) and for every INSERT before its conversion: an INSERT's attributes have no
// insert colour until convertInsert converts it.
inline void passOverEntity(LoadState& s, const EntityHeader& h) {
    if (h.type == ET_INSERT) s.insertColour.reset();
}
const PassRoutines& entityPassRoutines();
const PassRoutines& blockPassRoutines();

// converters.cpp
// Takes the extrusion vector into head; false, head untouched, for one not taken (out of range,
// or the default direction). takeExtrusion also for a null vector (the entity holds none).
bool takeExtrusionVector(LoadState& s, uint8_t* vector, RecordHead& head);
inline bool takeExtrusion(LoadState& s, uint8_t* vector, RecordHead& head) {
    return vector && takeExtrusionVector(s, vector, head);
}
void markPlanar(RecordHead& head);
int convertLine(LoadState& s, Entity& e);
int convertCircle(LoadState& s, Entity& e);
int convertArc(LoadState& s, Entity& e);
int convertQuad(LoadState& s, Entity& e);
int convertText(LoadState& s, Entity& e);
int convertTextInBlock(LoadState& s, Entity& e);
// Where and how a text record's characters stand (TEXT, attributes, shapes); style is a valid
// STYLE index.
struct TextPlacement {
    double x, y, height, widthFactor, rotation;
    int style;
};
// A STYLE index of the drawing's style table: a text, attribute or shape naming any other is
// not converted.
inline bool validStyle(const LoadState& s, int style) { return style >= 0 && style < s.fontCount; }
// Writes a DL_TEXT record of the n characters (text translated, a shape's number as it is; s.head
// and s.elevation as prepared); nothing for n = 0.
void writeTextRecord(LoadState& s, const TextPlacement& place, const uint8_t* chars, uint32_t n,
                     TextForm form = TEXT_CHARACTERS);
int convertPoint(LoadState& s, Entity& e);
int convert3DLine(LoadState& s, Entity& e);
int convertShape(LoadState& s, Entity& e);
int convertViewport(LoadState& s, Entity& e);
int convertAttrib(LoadState& s, Entity& e);
int convertAttdef(LoadState& s, Entity& e);
int convertAttdefInBlock(LoadState& s, Entity& e);
int convertInsert(LoadState& s, Entity& e);
int convertDimension(LoadState& s, Entity& e);
int convertBlockBase(LoadState& s, Entity& e);
void readViewportLayers(LoadState& s, const Entity& e, const uint8_t* data, const uint8_t* dataEnd);

// sequences.cpp
int openSequence(LoadState& s, Entity& e);
void endSequence(LoadState& s, Entity& seqend);  // closeList: as if a SEQEND had come

// faces.cpp
int convertFaceEntity(LoadState& s, Entity& e);
void flushFaces(LoadState& s);

}  // namespace lum::dwg
