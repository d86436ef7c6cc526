// POLYLINE ... VERTEX ... SEQEND sequences: 2D polylines (with bulges), 3D polylines, polygon
// meshes and polyface meshes.
//
// A POLYLINE chooses a handler by its flag byte and makes it the pending sequence; the handler
// then receives every VERTEX and the SEQEND and collects the data in the build buffer (a copy
// of the record head, then the data), and writes one record (two for a polyface: the vertex
// table and the edges) when the sequence ends. A handler that outgrows its limits finishes its
// record at once and hands over to dropSequence, which ignores the rest of the sequence.
#include <cassert>
#include <cstring>

#include "dwg/entity_decoder.h"
#include "dwg/face_edges.h"
#include "dwg/load_state.h"

namespace lum::dwg {

namespace {

constexpr uint32_t MAX_2D_RUN_VERTICES = 2312;
constexpr uint32_t MAX_2D_FLOATS = 9204;  // floats after the elevation before a vertex is taken
constexpr uint32_t MAX_3D_VERTICES = 3068;
constexpr int32_t MAX_MESH_BYTES = 36820;  // M x N x 12
constexpr uint32_t MAX_FACE_EDGES = 9204;

void dropSequence(LoadState&, Entity&) {}

// The sequence handlers keep their counts below the limits above, which the buffer is sized for.
void putFloat(std::span<uint8_t> buffer, uint32_t index, float v) {
    assert(size_t(index) * 4 + 4 <= buffer.size());
    storeF32(buffer.data() + 4 * size_t(index), v);
}
float getFloat(std::span<const uint8_t> buffer, uint32_t index) {
    assert(size_t(index) * 4 + 4 <= buffer.size());
    return loadF32(buffer.data() + 4 * size_t(index));
}

// Writes head + count + the first `bytes` of the build buffer as one record.
void writeBuilt(LoadState& s, const RecordHead& head, uint16_t count, std::span<const uint8_t> data, uint32_t bytes,
                uint32_t roomHint) {
    ensureChunkRoom(s, roomHint);
    if (uint8_t* p = reserveRecord(s, recordBytes(head, bytes))) {
        p = writeRecordHead(p, head, count);
        std::memcpy(p, data.data(), bytes);
    }
}

// Appends the point (x, y, elevation) as three floats to the build buffer.
void appendVertex3(LoadState& s, double x, double y) {
    const uint32_t at = s.buildCount * 3;
    putFloat(s.buffers.buildBuffer, at, float(x));
    putFloat(s.buffers.buildBuffer, at + 1, float(y));
    putFloat(s.buffers.buildBuffer, at + 2, float(s.elevation));
    ++s.buildCount;
}

// 2D polyline ------------------------------------------------------------------------------
// Data: float 0 = elevation, then x, y per vertex, bulges (marked floats) between them;
// buildCount counts the floats after the elevation.

void finish2D(LoadState& s) {
    uint32_t count = s.buildCount;
    if (count == 0) return;
    RecordHead head = s.buildHead;
    head.type = s.hasBulge ? DL_POLYLINE_BULGE : DL_POLYLINE;
    if (head.type == DL_POLYLINE_BULGE && !s.closed && floatMarked(s.buffers.buildBuffer.data() + 4 * count)) --count;
    if (s.closed) {
        putFloat(s.buffers.buildBuffer, count + 1, getFloat(s.buffers.buildBuffer, 1));
        putFloat(s.buffers.buildBuffer, count + 2, getFloat(s.buffers.buildBuffer, 2));
        count += 2;
    }
    writeBuilt(s, head, uint16_t(count), s.buffers.buildBuffer, (count + 1) * 4, (count + 7) * 4);
}

void sequence2D(LoadState& s, Entity& e) {
    switch (e.header.type) {
        case ET_POLYLINE: {
            const auto d = decodeFields<POLYLINE_FIELDS>(e, e.header.options);
            s.buildHead = s.head;
            s.buildHead.kind = KIND_POLYLINE_2D;
            const uint8_t flag = d.through(POLYLINE_FLAGS) ? uint8_t(d.value[POLYLINE_FLAGS]) : 0;
            s.splineState = (flag & PL_SPLINE_FIT) ? 1 : 0;
            s.closed = (flag & PL_CLOSED) != 0;
            s.hasBulge = false;
            s.runVertices = 0;
            takeExtrusion(s, d.held(POLYLINE_EXTRUSION), s.buildHead);
            markPlanar(s.buildHead);
            putFloat(s.buffers.buildBuffer, 0, float(s.elevation));
            s.buildCount = 0;
            return;
        }
        case ET_VERTEX: {
            const auto d = decodeFields<VERTEX_FIELDS>(e, e.header.options);
            if (!d.through(VERTEX_BULGE)) return;
            const double x = d.value[VERTEX_X], y = d.value[VERTEX_Y];
            const bool bulged = (e.header.options & VERTEX_HAS_BULGE) != 0;
            const double bulge = d.value[VERTEX_BULGE];
            const uint8_t vertexFlags = d.through(VERTEX_FLAGS) ? uint8_t(d.value[VERTEX_FLAGS]) : 0;
            if (s.splineState != 0 && !(vertexFlags & VX_SPLINE_VERTEX)) s.splineState = 2;
            if (s.splineState == 2) {
                s.splineState = 1;
                return;
            }
            ++s.runVertices;
            putFloat(s.buffers.buildBuffer, s.buildCount + 1, unmarkFloat(float(x)));
            putFloat(s.buffers.buildBuffer, s.buildCount + 2, unmarkFloat(float(y)));
            s.buildCount += 2;
            if (bulged) {
                s.runVertices = 0;
                s.hasBulge = true;
                putFloat(s.buffers.buildBuffer, s.buildCount + 1, markFloat(float(bulge)));
                s.buildCount += 1;
            }
            // With both optional blocks the record needs 4 more bytes than the chunk's room for
            // the largest polyline; the limit gives them up.
            const uint32_t limit = MAX_2D_FLOATS - optionalBlockBytes(s.buildHead.flags) / 4;
            if (uint32_t(s.runVertices) > MAX_2D_RUN_VERTICES || s.buildCount > limit) {
                finish2D(s);
                s.pendingSequence = dropSequence;
            }
            return;
        }
        default: finish2D(s); return;
    }
}

// 3D polyline ------------------------------------------------------------------------------

void finish3D(LoadState& s) {
    uint32_t count = s.buildCount;
    if (count == 0) return;
    if (s.closed) {
        for (uint32_t i = 0; i < 3; ++i)
            putFloat(s.buffers.buildBuffer, count * 3 + i, getFloat(s.buffers.buildBuffer, i));
        ++count;
    }
    writeBuilt(s, s.buildHead, uint16_t(count), s.buffers.buildBuffer, count * 12, (count + 2) * 12);
}

void sequence3D(LoadState& s, Entity& e) {
    switch (e.header.type) {
        case ET_POLYLINE: {
            s.buildHead = s.head;
            s.buildHead.kind = KIND_POLYLINE_3D;
            s.buildHead.type = DL_POLYLINE_3D;
            const auto d = decodeFields<POLYLINE_FIELDS>(e, e.header.options);
            const uint8_t flag = d.through(POLYLINE_FLAGS) ? uint8_t(d.value[POLYLINE_FLAGS]) : 0;
            s.closed = (flag & PL_CLOSED) != 0;
            s.buildHead.flags &= 0xF0;
            s.buildCount = 0;
            return;
        }
        case ET_VERTEX: {
            const auto d = decodeFields<VERTEX_FIELDS>(e, e.header.options);
            if (!d.through(VERTEX_Y)) return;
            appendVertex3(s, d.value[VERTEX_X], d.value[VERTEX_Y]);
            if (s.buildCount > MAX_3D_VERTICES) {
                finish3D(s);
                s.pendingSequence = dropSequence;
            }
            return;
        }
        default: finish3D(s); return;
    }
}

// Polygon mesh -----------------------------------------------------------------------------
// Data: unit 0 = int16 M, int16 N, then x, y, z per vertex; buildCount counts 4-byte units.
// Vertices beyond M x N are ignored, so the buffer cannot overrun.

void sequenceMesh(LoadState& s, Entity& e) {
    switch (e.header.type) {
        case ET_POLYLINE: {
            const uint16_t options = e.header.options;
            const auto d = decodeFields<MESH_FIELDS>(e, options);
            s.buildHead = s.head;
            s.buildHead.kind = KIND_MESH;
            const bool flagged = (options & POLYLINE_HAS_FLAGS) != 0;
            const uint8_t flag = d.through(MESH_FLAGS) ? uint8_t(d.value[MESH_FLAGS]) : 0;
            s.buildHead.type = uint8_t(DL_MESH + (flagged && (flag & PL_CLOSED) ? 1 : 0) +
                                       (flagged && (flag & PL_CLOSED_N) ? 2 : 0));
            s.buildHead.flags &= 0xF0;
            const bool counted = d.through(MESH_N_COUNT);
            const int16_t m = counted ? int16_t(d.value[MESH_M_COUNT]) : 0;
            const int16_t n = counted ? int16_t(d.value[MESH_N_COUNT]) : 0;
            const int32_t vertices = int32_t(m) * int32_t(n);
            if (!counted || vertices * 12 > MAX_MESH_BYTES) {
                s.pendingSequence = dropSequence;
                return;
            }
            storeI16(s.buffers.buildBuffer.data(), m);
            storeI16(s.buffers.buildBuffer.data() + 2, n);
            s.meshVertexLimit = vertices > 0 ? uint32_t(vertices) : 0;
            s.buildCount = 1;
            return;
        }
        case ET_VERTEX: {
            const auto d = decodeFields<VERTEX_FIELDS>(e, e.header.options);
            if (!d.through(VERTEX_Y) || (s.buildCount - 1) / 3 >= s.meshVertexLimit) return;
            putFloat(s.buffers.buildBuffer, s.buildCount, float(d.value[VERTEX_X]));
            putFloat(s.buffers.buildBuffer, s.buildCount + 1, float(d.value[VERTEX_Y]));
            putFloat(s.buffers.buildBuffer, s.buildCount + 2, float(s.elevation));
            s.buildCount += 3;
            return;
        }
        default:
            writeBuilt(s, s.buildHead, uint16_t(s.buildCount), s.buffers.buildBuffer, s.buildCount * 4,
                       (s.buildCount + 11) * 4);
            return;
    }
}

// Polyface mesh ----------------------------------------------------------------------------
// Position vertices go to the build buffer (x, y, z each; buildCount vertices); face records
// to faceEdges (int16 a, b per edge; faceEdgesCount edges).

void writeFaceEdges(LoadState& s) {
    if (s.faceEdgesCount != 0) {
        RecordHead head = s.faceEdgesHead;
        head.type = DL_PFACE_EDGES;
        head.kind = KIND_POLYFACE;
        head.flags &= 0xF0;
        writeBuilt(s, head, uint16_t(s.faceEdgesCount), s.buffers.faceEdges, s.faceEdgesCount * 4,
                   (s.faceEdgesCount + 6) * 4);
    }
    s.faceEdgesOpen = false;
    s.faceEdgesCount = 0;
}

void appendEdge(LoadState& s, int16_t a, int16_t b) {
    uint8_t* p = s.buffers.faceEdges.data() + 4 * s.faceEdgesCount;
    storeI16(p, a);
    storeI16(p + 2, b);
    ++s.faceEdgesCount;
}

void sequencePolyface(LoadState& s, Entity& e) {
    const uint8_t type = e.header.type;
    if (type == ET_POLYLINE) {
        s.buildHead = RecordHead{};
        s.vertexPhase = true;
        s.buildCount = 0;
        s.faceEdgesOpen = false;
        s.faceEdgesCount = 0;
        return;
    }
    const bool faceRecord = type == ET_VERTEX && (e.header.options & VX_FACE_RECORD);
    if (type == ET_VERTEX && !faceRecord) {
        if (!s.vertexPhase) return;  // after the first face record: the table is written
        const auto d = decodeFields<VERTEX_FIELDS>(e, e.header.options);
        if (!d.through(VERTEX_Y)) return;
        appendVertex3(s, d.value[VERTEX_X], d.value[VERTEX_Y]);
        if (s.buildCount * 12 + 56 > BUILD_BUFFER_BYTES) s.pendingSequence = dropSequence;
        return;
    }
    if (faceRecord && s.layerFlags[size_t(e.header.layer)] == 0) return;
    if (s.vertexPhase) {
        RecordHead head;
        head.type = DL_PFACE_VERTICES;
        head.layer = NO_LAYER;
        writeBuilt(s, head, uint16_t(s.buildCount), s.buffers.buildBuffer, s.buildCount * 12, (s.buildCount + 2) * 12);
        s.vertexPhase = false;
    }
    if (s.faceEdgesOpen && (!sameHead(s.faceEdgesHead, s.head) || s.faceEdgesCount > MAX_FACE_EDGES || !faceRecord))
        writeFaceEdges(s);
    if (!faceRecord) return;
    if (!s.faceEdgesOpen) {
        s.faceEdgesOpen = true;
        s.faceEdgesHead = s.head;
        s.faceEdgesCount = 0;
    }
    e.skip(1);
    const uint16_t options = e.header.options;
    int16_t numbers[4] = {0, 0, 0, 0};
    int count = 3;
    if ((options >> 8) == VX_FACE_FOUR_HIGH) {
        count = 4;
    } else if ((options & 0xFF) == VX_FACE_EDGE_LOW) {
        const int16_t a = e.i16(), b = e.i16();
        if (e.ok) appendEdge(s, a, b);
        return;
    }
    for (int k = 0; k < count; ++k) numbers[k] = e.i16();
    if (!e.ok) return;
    std::array<std::array<int16_t, 2>, 4> edges;
    const uint32_t n = polyfaceEdges(numbers, count, edges);
    for (uint32_t k = 0; k < n; ++k) appendEdge(s, edges[k][0], edges[k][1]);
}

}  // namespace

int openSequence(LoadState& s, Entity& e) {
    if (s.pendingSequence) {
        // A POLYLINE inside an open sequence: the open one ends here, as at a SEQEND.
        Entity seqend;
        seqend.header.type = ET_SEQEND;
        s.pendingSequence(s, seqend);
        s.pendingSequence = nullptr;
    }
    const bool hasFlag = (e.header.options & POLYLINE_HAS_FLAGS) != 0;
    // The flag byte (the first field when present) without the fit bits chooses the handler.
    const uint8_t f = hasFlag && e.has(1) ? uint8_t(e.p[0] & ~(PL_CURVE_FIT | PL_SPLINE_FIT)) : 0;
    SequenceHandler handler = sequence2D;
    if (hasFlag && f != PL_CLOSED) {
        if (f == PL_3D || f == (PL_3D | PL_CLOSED)) handler = sequence3D;
        else if ((f & ~(PL_CLOSED | PL_CLOSED_N)) == PL_MESH)
            handler = sequenceMesh;
        else if (f & PL_POLYFACE)
            handler = sequencePolyface;
    }
    s.pendingSequence = handler;
    handler(s, e);
    return 1;
}

void endSequence(LoadState& s, Entity& seqend) {
    if (s.pendingSequence) s.pendingSequence(s, seqend);
    s.pendingSequence = nullptr;
}

}  // namespace lum::dwg
