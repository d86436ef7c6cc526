// The walk of the entities section and the common part of every entity.
//
// The section is read in 20480-byte pieces into buffer A. An entity is decoded in place; when it
// would pass the last 8 bytes of A, its bytes are moved to the start of A and A is refilled from
// the file. A jump entity sends the walk into the extras section: its chain is followed to the
// first non-jump entity, which is read into buffer B and converted, and the walk resumes after
// the jump. Every read of the drawing file advances the progress counter.
//
// The valid bytes of A are tracked, so a file that ends early stops the walk instead of
// converting stale bytes; lengths below 8 end the walk, a jump chain longer than
// JUMP_CHAIN_LIMIT is taken as a loop and skipped. Each of these marks the drawing damaged.
#include <cstring>

#include "dwg/load_state.h"

namespace lum::dwg {

namespace {

int convertSeqend(LoadState& s, Entity& e) {
    if (!s.pendingSequence) return 1;
    s.pendingSequence(s, e);
    s.pendingSequence = nullptr;
    return 0;
}

int convertVertex(LoadState& s, Entity& e) {
    if (s.pendingSequence) s.pendingSequence(s, e);
    return 1;
}

int convertFace(LoadState& s, Entity& e) {
    convertFaceEntity(s, e);
    s.facesPending = true;
    return 1;
}

constexpr PassRoutines makeRoutines(bool blockPass) {
    PassRoutines r;
    r.blockPass = blockPass;
    r.byType[ET_LINE] = convertLine;
    r.byType[ET_CIRCLE] = convertCircle;
    r.byType[ET_TEXT] = blockPass ? convertTextInBlock : convertText;
    r.byType[ET_ARC] = convertArc;
    r.byType[ET_TRACE] = convertQuad;
    r.byType[ET_SOLID] = convertQuad;
    r.byType[ET_BLOCK] = convertBlockBase;
    r.byType[ET_INSERT] = convertInsert;
    r.byType[ET_SEQEND] = convertSeqend;
    r.byType[ET_POLYLINE] = openSequence;
    r.byType[ET_VERTEX] = convertVertex;
    r.byType[ET_3DFACE] = convertFace;
    r.byType[ET_DIMENSION] = convertDimension;
    r.byType[ET_POINT] = convertPoint;
    r.byType[ET_3DLINE] = convert3DLine;
    r.byType[ET_SHAPE] = convertShape;
    r.byType[ET_VIEWPORT] = convertViewport;
    r.byType[ET_ATTRIB] = convertAttrib;
    r.byType[ET_ATTDEF] = blockPass ? convertAttdefInBlock : convertAttdef;
    return r;
}

constexpr PassRoutines ENTITY_PASS = makeRoutines(false);
constexpr PassRoutines BLOCK_PASS = makeRoutines(true);

// Reads the common optional data into s.head; false when the entity is too short for it. The
// cursor's position is kept in p and stored back once.
bool readCommonData(LoadState& s, Entity& e) {
    const EntityHeader& h = e.header;
    uint8_t* p = e.p;
    const auto fits = [&](size_t n) { return size_t(e.end - p) >= n; };
    uint8_t extra = 0;
    if (h.flags & EF_EXTRA) {
        if (!fits(1)) return false;
        extra = *p++;
    }
    if (extra & XF_EXTENDED_DATA) {
        if (!fits(2)) return false;
        const int16_t n = loadI16(p);
        if (n < 0 || !fits(2 + size_t(n))) return false;
        if (h.type == ET_VIEWPORT) readViewportLayers(s, e, p, p + 2 + n);
        p += 2 + size_t(n);
    }
    const uint8_t layerValue = s.layerFlags[size_t(h.layer)];
    s.head.layer = uint16_t(h.layer);
    if (h.flags & EF_COLOUR) {
        if (!fits(1)) return false;
        s.head.colour = *p++;
        s.head.flags |= RF_OWN_COLOUR;
        s.storedColour = s.head.colour;
    } else {
        s.head.colour = layerValue;
        s.storedColour = -1;
    }
    if (s.head.colour == 0 && !s.pass->blockPass) s.head.colour = layerValue;
    if (h.flags & EF_LINETYPE) {
        const size_t n = linetypeBytesFor(s.version);
        if (!fits(n)) return false;
        p += n;
    }
    s.elevation = 0.0;
    if (elevationPresent(h.type, h.flags, s.version)) {
        if (!fits(8)) return false;
        s.elevation = loadF64(p);
        p += 8;
    }
    if (h.flags & EF_THICKNESS) {
        if (!fits(8)) return false;
        s.head.flags |= RF_THICKNESS;
        s.head.thickness = float(loadF64(p));
        p += 8;
    }
    if (h.flags & EF_HANDLE) {
        if (!fits(1) || !fits(1 + size_t(*p))) return false;
        p += 1 + size_t(*p);
    }
    if (extra & XF_PAPER_SPACE) {
        if (!fits(2)) return false;
        p += 2;
        s.head.flags |= RF_PAPER;
    }
    e.p = p;
    return true;
}

}  // namespace

const PassRoutines& entityPassRoutines() { return ENTITY_PASS; }
const PassRoutines& blockPassRoutines() { return BLOCK_PASS; }

int convertEntity(LoadState& s, Entity& e) {
    const EntityHeader& h = e.header;
    if (h.type == ET_VIEWPORT) ++s.viewportCounter;
    passOverEntity(s, h);
    if (h.layer < 0 || h.layer >= s.layerCount) return 0;
    if (s.layerFlags[size_t(h.layer)] == 0 && h.type != ET_VIEWPORT && !s.pendingSequence) return 0;
    s.head = RecordHead{};
    s.entityType = h.type;
    s.trailerAt = trailerOffset(h.length, s.version);
    if (!readCommonData(s, e)) return 0;
    if (s.facesPending && h.type != ET_3DFACE) {
        flushFaces(s);
        s.facesPending = false;
    }
    if (h.type >= ENTITY_TYPE_COUNT) return 0;
    const Converter convert = s.pass->byType[h.type];
    const int converted = convert ? convert(s, e) : 0;
    if (converted != 0) {
        ++s.converted[h.type];
        // The model-space count is what is left of the entities walk's total (walkEntitiesSection).
        // Viewport frames count for neither space: alone they give paper space nothing to draw.
        if ((s.head.flags & RF_PAPER) && !s.pass->blockPass && h.type != ET_VIEWPORT) ++s.paperConverted;
    }
    return converted;
}

namespace {

// Fills A from the file's current position, keeping `kept` bytes already at its start.
uint32_t refill(LoadState& s, uint32_t kept) {
    const size_t n = s.dwg->read(s.buffers.bufferA.data() + kept, READ_BUFFER_BYTES - kept);
    s.countRead();
    return kept + uint32_t(n);
}

// Follows the jump whose header is in jumpHeader, converts the entity it leads to.
void followJump(LoadState& s, const uint8_t* jumpHeader) {
    const int64_t resume = s.dwg->tell();
    uint8_t header[ENTITY_HEADER_BYTES];
    std::memcpy(header, jumpHeader, ENTITY_HEADER_BYTES);
    bool found = false;
    for (int hop = 0; hop < JUMP_CHAIN_LIMIT; ++hop) {
        const int64_t target = int64_t(s.header.extrasStart) + jumpTarget(header);
        const bool read = s.dwg->seek(target) && s.dwg->read(header, ENTITY_HEADER_BYTES) == ENTITY_HEADER_BYTES;
        s.countRead();
        if (!read) break;
        if (header[EH_TYPE] != ET_JUMP) {
            found = true;
            break;
        }
    }
    bool converted = false;
    if (found) {
        Entity e;
        e.header = decodeEntityHeader(header);
        const int32_t length = e.header.length;
        if (length >= int32_t(ENTITY_HEADER_BYTES) && length <= int32_t(READ_BUFFER_BYTES)) {
            const size_t want = size_t(length) - ENTITY_HEADER_BYTES;
            const size_t got = s.dwg->read(s.buffers.bufferB.data(), want);
            s.countRead();
            if (got == want) {
                e.begin = e.p = s.buffers.bufferB.data();
                e.end = e.begin + want;
                convertEntity(s, e);
                converted = true;
            }
        }
    }
    // A chain that leaves the file, loops or ends on an entity the file does not hold.
    if (!converted) s.damaged = true;
    if (found && !converted) passOverEntity(s, decodeEntityHeader(header));
    s.dwg->seek(resume);
}

uint32_t convertedTotal(const LoadState& s) {
    uint32_t total = 0;
    for (const uint32_t n : s.converted) total += n;
    return total;
}

void walkEntities(LoadState& s) {
    int32_t pos = s.header.entitiesStart;
    const int32_t end = s.header.entitiesEnd;
    uint8_t* a = s.buffers.bufferA.data();
    if (!s.dwg->seek(pos)) {
        s.damaged = true;
        return;
    }
    uint32_t valid = refill(s, 0);
    uint32_t cursor = 0;
    // Every way out of the loop but the section's end finds the drawing damaged.
    const auto damaged = [&s] { s.damaged = true; };
    while (!s.writeFailed) {
        if (cursor + ENTITY_HEADER_BYTES > valid) {
            // An entity of 20473..20480 bytes, moved to the start of A, ends past byte 20472:
            // the next header is read on from the file after it.
            if (valid < READ_BUFFER_BYTES) {
                damaged();
                break;
            }  // the file ended early
            const uint32_t kept = valid - cursor;
            std::memmove(a, a + cursor, kept);
            valid = refill(s, kept);
            cursor = 0;
            if (ENTITY_HEADER_BYTES > valid) {
                damaged();
                break;
            }
        }
        Entity e;
        e.header = decodeEntityHeader(a + cursor);
        const int32_t length = e.header.length;
        if (length < int32_t(ENTITY_HEADER_BYTES)) {
            damaged();
            break;
        }
        uint32_t start = cursor;
        pos += length;
        cursor += uint32_t(length);
        if (cursor > READ_BUFFER_LIMIT) {
            if (length > int32_t(READ_BUFFER_BYTES)) {
                // Too long for the buffer: skipped, reading goes on just past it.
                passOverEntity(s, e.header);
                if (!(pos < end)) break;
                if (!s.dwg->seek(pos)) {
                    damaged();
                    break;
                }
                valid = refill(s, 0);
                cursor = 0;
                continue;
            }
            const uint32_t kept = valid > start ? valid - start : 0;
            std::memmove(a, a + start, kept);
            valid = refill(s, kept);
            start = 0;
            cursor = uint32_t(length);
        }
        if (start + uint32_t(length) > valid) {
            damaged();
            break;
        }  // the file ended inside this entity
        if (e.header.type == ET_JUMP) {
            followJump(s, a + start);
        } else {
            e.begin = e.p = a + start + ENTITY_HEADER_BYTES;
            e.end = a + start + uint32_t(length);
            convertEntity(s, e);
        }
        if (!(pos < end)) break;
    }
}

}  // namespace

void walkEntitiesSection(LoadState& s) {
    const uint32_t before = convertedTotal(s);
    const uint32_t paperBefore = s.paperConverted;
    const uint32_t framesBefore = s.converted[ET_VIEWPORT];
    walkEntities(s);
    const uint32_t frames = s.converted[ET_VIEWPORT] - framesBefore;
    s.modelConverted += convertedTotal(s) - before - (s.paperConverted - paperBefore) - frames;
}

}  // namespace lum::dwg
