// The chunk buffer and the batches every converter writes through.
//
// Records are built straight into the chunk buffer; a full buffer is written to the display-list
// file as one chunk {kind, length} + records + end byte 0xFF + 3 bytes, in one write. Small
// records (lines, arcs, circles, quads) first gather in a batch of up to 32 items that share one
// record head and are written as one record when a differing entity comes, the batch is full or
// the list is closed.
#include <algorithm>
#include <cstring>

#include "dwg/load_state.h"

namespace lum::dwg {

namespace {
constexpr uint32_t CHUNK_RECORDS_AT = CHUNK_HEADER_BYTES;
}

void ensureChunkRoom(LoadState& s, uint32_t bytes) {
    if (s.chunkUsed + bytes + CHUNK_TRAILER_BYTES > MAX_CHUNK_LENGTH) flushChunk(s, CHUNK_MORE);
}

uint8_t* reserveRecord(LoadState& s, uint32_t bytes) {
    if (bytes > MAX_CHUNK_RECORD_BYTES) return nullptr;
    if (s.chunkUsed + bytes > MAX_CHUNK_RECORD_BYTES) flushChunk(s, CHUNK_MORE);
    uint8_t* p = s.buffers.chunk.data() + CHUNK_RECORDS_AT + s.chunkUsed;
    s.chunkUsed += bytes;
    return p;
}

uint8_t* writeRecordHead(uint8_t* p, const RecordHead& head, uint16_t count) {
    encodeRecordHeader(p, {head.layer, head.colour, head.kind, head.flags, head.type, count});
    p += RECORD_HEADER_BYTES;
    if (head.flags & RF_EXTRUSION) {
        for (int i = 0; i < 3; ++i) storeF32(p + 4 * i, head.extrusion[i]);
        p += EXTRUSION_BLOCK_BYTES;
    }
    if (head.flags & RF_THICKNESS) {
        storeF32(p, head.thickness);
        p += THICKNESS_BLOCK_BYTES;
    }
    return p;
}

void flushChunk(LoadState& s, uint16_t kind) {
    uint8_t* records = s.buffers.chunk.data() + CHUNK_RECORDS_AT;
    records[s.chunkUsed] = CHUNK_END_BYTE;
    std::memset(records + s.chunkUsed + 1, 0, CHUNK_TRAILER_BYTES - 1);
    const uint32_t length = s.chunkUsed + CHUNK_TRAILER_BYTES;
    encodeChunkHeader(s.buffers.chunk.data(), {kind, uint16_t(length)});
    const size_t total = CHUNK_HEADER_BYTES + length;
    if (s.list && s.list->write(s.buffers.chunk.data(), total) != total) s.writeFailed = true;
    s.chunkUsed = 0;
}

void discardChunk(LoadState& s) { s.chunkUsed = 0; }

void writeBatch(LoadState& s, RecordBatch& batch) {
    const uint32_t items = batch.head.count;
    if (items == 0) return;
    const uint32_t floats = items * batch.floatsPerItem;
    ensureChunkRoom(s, (floats + 6) * 4);
    uint8_t* p = reserveRecord(s, recordBytes(batch.head, floats * 4));
    if (p) {
        p = writeRecordHead(p, batch.head, uint16_t(items));
        for (uint32_t i = 0; i < floats; ++i) storeF32(p + 4 * i, batch.items[i]);
    }
    batch.head.count = 0;
}

void appendToBatch(LoadState& s, RecordBatch& batch, const float* item) {
    const bool differs = !sameHead(batch.head, s.head);
    if (batch.head.count != 0 && (differs || batch.head.count >= BATCH_ITEMS || s.flushMode)) writeBatch(s, batch);
    if (s.flushMode) return;
    if (differs) {
        batch.head = s.head;
        batch.head.count = 0;
    }
    std::copy(item, item + batch.floatsPerItem, batch.items.begin() + batch.head.count * batch.floatsPerItem);
    ++batch.head.count;
}

void resetBatches(LoadState& s) {
    for (RecordBatch* batch : {&s.batchLines3D, &s.batchLines2D, &s.batchArcs, &s.batchCircles, &s.batchQuads})
        batch->head = RecordHead{};
}

void closeList(LoadState& s) {
    s.flushMode = true;
    for (RecordBatch* batch : {&s.batchLines2D, &s.batchLines3D, &s.batchCircles, &s.batchArcs, &s.batchQuads})
        writeBatch(s, *batch);
    flushFaces(s);
    if (s.pendingSequence) {
        Entity seqend;
        seqend.header.type = ET_SEQEND;
        endSequence(s, seqend);
    }
    s.flushMode = false;
    flushChunk(s, CHUNK_LAST);
}

}  // namespace lum::dwg
