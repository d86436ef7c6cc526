// Converters of single entities: lines, circles, arcs, traces and solids, text, inserts,
// dimensions, block base points, and the frozen-layer lists of paper-space viewports.
// Each decodes its fields by the entity's layout (dwg/entity_layouts.h) through the entity's
// bounded cursor; an entity too short for its fields is skipped (returns 0).
#include <cmath>
#include <cstring>

#include "dwg/entity_decoder.h"
#include "dwg/load_state.h"
#include "dwg/text_translate.h"

namespace lum::dwg {

namespace {

constexpr uint32_t VECTOR_BYTES = 24;

// Tests the raw bits of a double: an exponent field (bits 52 to 62) of all ones means infinity or
// NaN.
bool isFinite(const uint8_t* p) { return ((loadU64(p) >> 52) & 0x7FF) != 0x7FF; }

// Must pass before the index is used on blockState or blockKind, which are not range-checked at
// their uses here.
bool validBlock(const LoadState& s, int16_t index) { return index >= 0 && index < s.blockCount; }

// Marks the block for the block pass.
void wantBlock(LoadState& s, int16_t index) {
    // A block in any other state keeps it, so a second reference changes nothing.
    if (s.blockState[size_t(index)] == BLOCK_UNUSED) s.blockState[size_t(index)] = BLOCK_WANTED;
}

// Lays out the 44 body bytes at the INS_ offsets; the insertion point is stored z first, then x
// and y. Clearing the body first gives byte 3, which no field covers, a fixed value.
void writeInsertBody(uint8_t* p, int16_t block, uint8_t flags, float z, float x, float y,
                     const std::array<float, 3>& scale, float rotation, int16_t columns, int16_t rows,
                     float columnSpacing, float rowSpacing) {
    std::memset(p, 0, INSERT_BODY_BYTES);
    storeI16(p + INS_BLOCK, block);
    p[INS_FLAGS] = flags;
    storeF32(p + INS_Z, z);
    storeF32(p + INS_X, x);
    storeF32(p + INS_Y, y);
    storeF32(p + INS_SCALE_X, scale[0]);
    storeF32(p + INS_SCALE_Y, scale[1]);
    storeF32(p + INS_SCALE_Z, scale[2]);
    storeF32(p + INS_ROTATION, rotation);
    storeI16(p + INS_COLUMNS, columns);
    storeI16(p + INS_ROWS, rows);
    storeF32(p + INS_COLUMN_SPACING, columnSpacing);
    storeF32(p + INS_ROW_SPACING, rowSpacing);
}

void writeInsertRecord(LoadState& s, const uint8_t* body) {
    // 68 is the largest insert record: header 8, extrusion 12, thickness 4 and body 44.
    ensureChunkRoom(s, 68);
    if (uint8_t* p = reserveRecord(s, recordBytes(s.head, INSERT_BODY_BYTES))) {
        // The count field holds 44 here, but readers take an insert's body size from its type, not
        // from the count.
        p = writeRecordHead(p, s.head, uint16_t(INSERT_BODY_BYTES));
        std::memcpy(p, body, INSERT_BODY_BYTES);
    }
}

}  // namespace

// Planar means that none of the low four flag bits is set, so this has to run after the extrusion
// is taken: 0x80 becomes 0x81, while 0x82 (own colour, extrusion) stays as it is.
void markPlanar(RecordHead& head) {
    if ((head.flags & 0x0F) == 0) head.flags |= RF_PLANAR;
}

// Decides whether a direction needs an extrusion block; true when head received one. Components
// under 0.0001 become zero, also in the entity's own bytes. A vector with a component beyond 1.01,
// or whose absolute components add up to less than 0.5 or more than 2, is refused. For example,
// (0.6, 0, 0.8) adds up to 1.4 and is stored as it is.
bool takeExtrusionVector(LoadState& s, uint8_t* vector, RecordHead& head) {
    double v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = loadF64(vector + 8 * i);
        if (std::fabs(v[i]) < 0.0001) {
            v[i] = 0.0;
            storeF64(vector + 8 * i, 0.0);
        }
    }
    for (double c : v)
        if (std::fabs(c) > 1.01) return false;
    const float f[3] = {float(v[0]), float(v[1]), float(v[2])};
    const float sum = std::fabs(f[0]) + std::fabs(f[1]) + std::fabs(f[2]);
    if (sum > 2.0f || sum < 0.5f) return false;
    // A z within 0.0001 of 1 or -1 counts as the axis itself and any small x or y is dropped:
    // (0.01, 0, 0.99995) is taken as the default direction and gets no block.
    if (std::fabs(std::fabs(v[2]) - 1.0) >= 0.0001) {
        head.extrusion = {f[0], f[1], f[2]};
        head.flags |= RF_EXTRUSION;
        return true;
    }
    if (f[2] > 0.0f) return false;  // the default direction (0, 0, 1)
    head.flags |= RF_EXTRUSION;
    // +1 marks a LINE at elevation 0 whose direction is exactly (0, 0, -1): the renderer then
    // negates only its elevation and thickness; -1 mirrors the geometry in x.
    const bool lineMark = s.entityType == ET_LINE && s.elevation == 0.0 && v[2] < -0.999999999999991;
    head.extrusion = {0.0f, 0.0f, lineMark ? 1.0f : -1.0f};
    return true;
}

// A 3D line carries its own z values and is written without extrusion or thickness; a 2D line
// takes z from the elevation and keeps both as optional blocks of its record.
int convertLine(LoadState& s, Entity& e) {
    if (lineIs3D(e.header.flags, s.version)) {
        const auto d = decodeFields<LINE_3D_FIELDS>(e, e.header.options);
        if (!d.through(LINE3_Z2)) return 0;
        const double* p = d.value.data();  // x1, y1, z1, x2, y2, z2
        s.head.kind = KIND_LINE;
        s.head.type = DL_LINES_3D;
        s.head.flags &= uint8_t(~(RF_PLANAR | RF_EXTRUSION | 0x08));
        // Thickness is turned into geometry: the line, its copy shifted by t, and the two edges
        // joining their ends. A line from (0, 0, 0) to (10, 0, 0) with thickness 5 and no
        // extrusion gives t = (0, 0, 5), a copy at z = 5 and upright edges at x = 10 and x = 0.
        if (s.head.flags & RF_THICKNESS) {
            const double thickness = s.head.thickness;
            double t[3] = {0.0, 0.0, thickness};
            if (e.header.options & LINE_HAS_EXTRUSION) {
                const uint8_t* v = d.held(LINE3_EXTRUSION);
                // Leaves before the first append, so a missing vector cannot leave part of the
                // outline behind.
                if (!v) return 0;
                for (int i = 0; i < 3; ++i) t[i] = loadF64(v + 8 * i) * thickness;
            }
            // The four lines already show the thickness. With the flag left on, the record would
            // also carry a thickness block.
            s.head.flags &= uint8_t(~RF_THICKNESS);
            s.head.thickness = 0.0f;
            const auto item = [&](const double* a, const double* ta, const double* b, const double* tb) {
                const float f[6] = {float(a[0] + ta[0]), float(a[1] + ta[1]), float(a[2] + ta[2]),
                                    float(b[0] + tb[0]), float(b[1] + tb[1]), float(b[2] + tb[2])};
                appendToBatch(s, s.batchLines3D, f);
            };
            const double zero[3] = {0.0, 0.0, 0.0};
            item(p, zero, p + 3, zero);
            item(p, t, p + 3, t);
            item(p + 3, zero, p + 3, t);
            item(p, zero, p, t);
        } else {
            const float f[6] = {float(p[0]), float(p[1]), float(p[2]), float(p[3]), float(p[4]), float(p[5])};
            appendToBatch(s, s.batchLines3D, f);
        }
        return 1;
    }
    const auto d = decodeFields<LINE_2D_FIELDS>(e, e.header.options);
    if (!d.through(LINE2_Y2)) return 0;
    const double* p = d.value.data();  // x1, y1, x2, y2
    s.head.kind = KIND_LINE;
    s.head.type = DL_LINES_2D;
    takeExtrusion(s, d.held(LINE2_EXTRUSION), s.head);
    markPlanar(s.head);
    // Five floats are the 20 bytes of one DL_LINES_2D item, with the shared elevation first. The
    // items of circles, arcs and quads begin with it too.
    const float f[5] = {float(s.elevation), float(p[0]), float(p[1]), float(p[2]), float(p[3])};
    appendToBatch(s, s.batchLines2D, f);
    return 1;
}

int convertCircle(LoadState& s, Entity& e) {
    const auto d = decodeFields<CIRCLE_FIELDS>(e, e.header.options);
    if (!d.through(CIRCLE_RADIUS)) return 0;
    const double cx = d.value[CIRCLE_CX], cy = d.value[CIRCLE_CY], r = d.value[CIRCLE_RADIUS];
    s.head.kind = KIND_CIRCLE;
    s.head.type = DL_CIRCLES;
    // Tested after narrowing, since the record stores floats: a radius of 1e-50 becomes 0. Such a
    // circle is accepted with 1 although nothing is written.
    if (float(r) == 0.0f) return 1;
    takeExtrusion(s, d.held(CIRCLE_EXTRUSION), s.head);
    markPlanar(s.head);
    const float f[4] = {float(s.elevation), float(cx), float(cy), float(r)};
    appendToBatch(s, s.batchCircles, f);
    return 1;
}

int convertArc(LoadState& s, Entity& e) {
    const auto d = decodeFields<ARC_FIELDS>(e, e.header.options);
    if (!d.through(ARC_END_ANGLE)) return 0;
    const double* v = d.value.data();  // cx, cy, radius, start angle, end angle
    s.head.kind = KIND_ARC;
    s.head.type = DL_ARCS;
    // Angles are compared as the floats the record would hold, so 1.0 and 1.00000001 are equal and
    // the arc is accepted without being written.
    if (float(v[ARC_START_ANGLE]) == float(v[ARC_END_ANGLE]) || float(v[ARC_RADIUS]) == 0.0f) return 1;
    takeExtrusion(s, d.held(ARC_EXTRUSION), s.head);
    markPlanar(s.head);
    const float f[6] = {float(s.elevation), float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4])};
    appendToBatch(s, s.batchArcs, f);
    return 1;
}

int convertQuad(LoadState& s, Entity& e) {
    const auto d = decodeFields<QUAD_FIELDS>(e, e.header.options);
    if (!d.through(QUAD_Y3)) return 0;
    const double* v = d.value.data();  // x0, y0 ... x3, y3
    s.head.kind = KIND_TRACE;
    s.head.type = DL_QUADS;
    takeExtrusion(s, d.held(QUAD_EXTRUSION), s.head);
    markPlanar(s.head);
    // One elevation and four x, y corners, 36 bytes as DL_QUADS expects. The corners keep the
    // entity's order.
    float f[9];
    f[0] = float(s.elevation);
    for (int i = 0; i < 8; ++i) f[1 + i] = float(v[i]);
    appendToBatch(s, s.batchQuads, f);
    return 1;
}

int convertText(LoadState& s, Entity& e) {
    const auto d = decodeFields<TEXT_FIELDS>(e, e.header.options);
    if (!d.through(TEXT_ALIGNMENT)) return 0;
    const TextPlacement place{d.value[TEXT_X],        d.value[TEXT_Y],
                              d.value[TEXT_HEIGHT],   d.value[TEXT_WIDTH_FACTOR],
                              d.value[TEXT_ROTATION], int(d.value[TEXT_STYLE])};
    if (place.style < 0 || place.style >= s.fontCount) return 0;  // no such style: the text is ignored
    takeExtrusion(s, d.held(TEXT_EXTRUSION), s.head);
    // For the string field, d.at points to the characters and d.value holds how many there are.
    writeTextRecord(s, place, d.at[TEXT_STRING], uint32_t(d.value[TEXT_STRING]));
    return 1;
}

// Shared by TEXT and the attribute converters. The caller must have checked place.style, which
// indexes fontUsed here, and must have taken the extrusion, because the record's size depends on
// the head's flags. An empty string writes nothing and does not mark its font as used.
void writeTextRecord(LoadState& s, const TextPlacement& place, const uint8_t* chars, uint32_t n, TextForm form) {
    if (n == 0) return;
    s.fontUsed[size_t(place.style)] = 1;
    // Stricter than markPlanar: any flag already set, RF_PAPER included, keeps the planar bit off.
    if (s.head.flags == 0) s.head.flags = RF_PLANAR;
    // The body in 4-byte units: 30 bytes of fields, n characters and at least one zero byte after
    // them. For n = 5 this is 1 + 8 = 9 units, 36 bytes for the 35 in use.
    const uint32_t count = (n + 2) / 4 + 8;
    ensureChunkRoom(s, count * 4 + 48);
    s.head.type = DL_TEXT;
    s.head.kind = KIND_TEXT;
    uint8_t* p = reserveRecord(s, recordBytes(s.head, count * 4));
    if (!p) return;
    p = writeRecordHead(p, s.head, uint16_t(count));
    std::memset(p, 0, count * 4);
    storeF32(p + TXT_Z, float(s.elevation));
    storeF32(p + TXT_X, float(place.x));
    storeF32(p + TXT_Y, float(place.y));
    // The stored width is absolute: height 2.5 with factor 0.8 gives 2.0.
    storeF32(p + TXT_WIDTH, float(place.height * place.widthFactor));
    storeF32(p + TXT_HEIGHT, float(place.height));
    storeF32(p + TXT_ROTATION, float(place.rotation));
    storeI16(p + TXT_STYLE, int16_t(place.style));
    storeU16(p + TXT_FORM, form);
    // Translation may yield another number of bytes than n, and the length field records what was
    // produced. A shape number is binary, so it is copied untranslated.
    uint32_t produced = n;
    if (form == TEXT_CHARACTERS) produced = translateText(chars, n, p + TXT_CHARS);
    else
        std::memcpy(p + TXT_CHARS, chars, n);
    storeU16(p + TXT_LENGTH, uint16_t(produced));
}

int convertTextInBlock(LoadState& s, Entity& e) {
    // Texts beginning "Xref" inside block definitions are dropped.
    constexpr uint32_t CHARS_AT = fixedOffsetOf(TEXT_FIELDS, TEXT_STRING) + 2;
    // The characters start 2 bytes into the string field, after its length. The bounds test comes
    // first so that the comparison stays inside the entity.
    if (e.has(CHARS_AT + 4) && std::memcmp(e.p + CHARS_AT, "Xref", 4) == 0) return 0;
    return convertText(s, e);
}

int convertInsert(LoadState& s, Entity& e) {
    const uint16_t options = e.header.options;
    const auto d = decodeFields<INSERT_FIELDS>(e, options);
    if (!d.through(INSERT_ROW_SPACING)) return 0;
    const int16_t block = int16_t(d.value[INSERT_BLOCK]);
    const double x = d.value[INSERT_X], y = d.value[INSERT_Y];
    const std::array<float, 3> scale = {float(d.value[INSERT_X_SCALE]), float(d.value[INSERT_Y_SCALE]),
                                        float(d.value[INSERT_Z_SCALE])};
    const float rotation = float(d.value[INSERT_ROTATION]);
    const int16_t columns = int16_t(d.value[INSERT_COLUMNS]), rows = int16_t(d.value[INSERT_ROWS]);
    const float columnSpacing = float(d.value[INSERT_COLUMN_SPACING]);
    const float rowSpacing = float(d.value[INSERT_ROW_SPACING]);
    if (!validBlock(s, block)) return 0;
    wantBlock(s, block);
    // The kind known at this moment decides the type: once convertDimension has marked a block, a
    // later plain insert of it is written as DL_INSERT_DIMENSION too.
    switch (s.blockKind[size_t(block)]) {
        case BLOCK_DIMENSION: s.head.type = DL_INSERT_DIMENSION; break;
        case BLOCK_HATCH: s.head.type = DL_INSERT_HATCH; break;
        case BLOCK_ANONYMOUS: s.head.type = DL_INSERT_ANONYMOUS; break;
        default: s.head.type = DL_INSERT; break;
    }
    s.head.kind = KIND_NONE;
    uint8_t flags = 0;
    // These flags follow the entity's option bits, not the values; the body holds scale, rotation
    // and array either way.
    if (options & INSERT_SCALE_BITS) flags |= IF_SCALE;
    if (options & INSERT_HAS_ROTATION) flags |= IF_ROTATION;
    if (options & INSERT_ARRAY_BITS) flags |= IF_ARRAY;
    // Keeps the high bits, such as paper space and own colour, and drops planar, extrusion and
    // thickness: 0xC5 becomes 0xC0. The extrusion is then decided afresh.
    s.head.flags &= 0xF0;
    s.head.thickness = 0.0f;
    takeExtrusion(s, d.held(INSERT_EXTRUSION), s.head);
    if (s.head.flags & RF_EXTRUSION) flags |= IF_EXTRUSION;
    else
        s.head.flags |= RF_PLANAR;
    flags |= IF_TRANSLATION;
    uint8_t body[INSERT_BODY_BYTES];
    writeInsertBody(body, block, flags, float(s.elevation), float(x), float(y), scale, rotation, columns, rows,
                    columnSpacing, rowSpacing);
    writeInsertRecord(s, body);
    // Left for convertAttrib: an ATTRIB stored as By Block takes this colour. The early returns
    // above do not touch it.
    s.insertColour = s.head.colour;
    return 1;
}

// Writes a dimension as an insert of the block that holds its picture, at scale 1, unrotated, as a
// 1 by 1 array.
int convertDimension(LoadState& s, Entity& e) {
    const uint16_t options = e.header.options;
    const uint8_t* blockField = e.take(2);
    if (!blockField) return 0;
    const int16_t block = loadI16(blockField);
    if (!validBlock(s, block)) return 0;
    wantBlock(s, block);
    s.blockKind[size_t(block)] = BLOCK_DIMENSION;
    float x = 0.0f, y = 0.0f;
    if (options & DIM_HAS_INSERT_POINT) {
        // The insertion point's offsets count from the block field, not from the cursor, which
        // take has moved on. Testing the end of y covers x as well, as long as x lies before it.
        const size_t at = size_t(blockField - e.begin);
        if (at + DIM_INSERT_Y + 8 > size_t(e.end - e.begin)) return 0;
        x = float(loadF64(e.begin + at + DIM_INSERT_X));
        y = float(loadF64(e.begin + at + DIM_INSERT_Y));
    }
    s.head.flags &= 0xF0;
    s.head.thickness = 0.0f;
    if (options & DIM_HAS_EXTRUSION) {
        const int64_t dataBytes = e.end - e.begin;
        // Tries a vector at one offset of the entity's data. The bytes there may be no vector at
        // all, so bounds come first, then infinities and NaNs, and then the direction itself.
        const auto tryAt = [&](int64_t at) {
            if (at < 0 || at + VECTOR_BYTES > dataBytes) return false;
            uint8_t* v = e.begin + at;
            if (!isFinite(v) || !isFinite(v + 8) || !isFinite(v + 16)) return false;
            return takeExtrusion(s, v, s.head);
        };
        // The byte before is tried when the first offset gives no extrusion, whether it was out of
        // range, not finite or refused.
        if (!tryAt(s.trailerAt)) tryAt(int64_t(s.trailerAt) - 1);
    }
    uint8_t flags = IF_TRANSLATION;
    float z = 0.0f;
    // The elevation goes into the insertion point just when there is an extrusion; otherwise z
    // stays 0 and the record is marked planar.
    if (s.head.flags & RF_EXTRUSION) {
        z = float(s.elevation);
        flags |= IF_EXTRUSION;
    } else {
        s.head.flags |= RF_PLANAR;
    }
    s.head.type = DL_INSERT_DIMENSION;
    s.head.kind = KIND_NONE;
    uint8_t body[INSERT_BODY_BYTES];
    writeInsertBody(body, block, flags, z, x, y, {1.0f, 1.0f, 1.0f}, 0.0f, 1, 1, 0.0f, 0.0f);
    writeInsertRecord(s, body);
    return 1;
}

// Writes the block's base point as a record of three floats, x, y, z. It returns 0 even after
// writing, and a base at the origin gets no record.
int convertBlockBase(LoadState& s, Entity& e) {
    const auto d = decodeFields<BLOCK_FIELDS>(e, e.header.options);
    if (!d.through(BLOCK_BASE_Y)) return 0;
    const double x = d.value[BLOCK_BASE_X], y = d.value[BLOCK_BASE_Y];
    const double z = s.elevation;
    if (x == 0.0 && y == 0.0 && z == 0.0) return 0;
    // A new head rather than s.head, so the entity's flags, thickness and extrusion stay out of
    // this record; the colour alone is copied.
    RecordHead head;
    head.layer = NO_LAYER;
    head.colour = s.head.colour;
    head.type = DL_BASE_POINT;
    if (uint8_t* p = reserveRecord(s, recordBytes(head, 12))) {
        p = writeRecordHead(p, head, 3);
        storeF32(p, float(x));
        storeF32(p + 4, float(y));
        storeF32(p + 8, float(z));
    }
    return 0;
}

// Collects the layer indices in a viewport's extended data and appends them to mviewTable as one
// group, the count first. The first viewport, an entity without a handle, one of 284 bytes or
// less, and anything after the 16th group add nothing.
void readViewportLayers(LoadState& s, const Entity& e, const uint8_t* data, const uint8_t* dataEnd) {
    if (s.viewportCounter == 1 || !(e.header.flags & EF_HANDLE) || s.mviewCount >= int16_t(MVIEW_MAX_GROUPS) ||
        e.header.length <= 284)
        return;
    if (dataEnd - data < 7 || data[2] != 1) return;
    // The length of the data counted from its start; it is cut to the bytes really present.
    const int16_t n = loadI16(data);
    const uint8_t* limit = data + n;
    if (limit > dataEnd) limit = dataEnd;
    const uint8_t* p = data + 6;
    // Byte 6 is the length of a string to step over, and at least one byte must follow it. With
    // length 4 the items start at offset 11.
    if (size_t(*p) + 1 >= size_t(dataEnd - p)) return;
    p += size_t(*p) + 1;
    int16_t layers[MVIEW_MAX_LAYERS];
    uint32_t collected = 0;
    // Each item: code byte, then its value; sizes include the code.
    while (p < limit) {
        const size_t left = size_t(dataEnd - p);
        size_t step = 0;
        switch (*p) {
            case XD_CONTROL: step = 2; break;
            // Code byte, length byte and characters: 4 characters make a step of 6. Without a
            // length byte the step exceeds what is left, which ends the walk below.
            case XD_STRING: step = left >= 2 ? size_t(p[1]) + 2 : left + 1; break;
            case XD_LAYER:
                // Layers beyond the 50th are passed over while the walk goes on.
                if (left >= 3 && collected < MVIEW_MAX_LAYERS) layers[collected++] = loadI16(p + 1);
                step = 3;
                break;
            case XD_HANDLE: step = 9; break;
            case XD_POINT: step = 25; break;
            case XD_REAL: step = 9; break;
            case XD_INT16: step = 3; break;
            case XD_INT32: step = 5; break;
            default: step = 0; break;
        }
        // An unknown code has no known size, and a step of 0 would loop forever. Layers collected
        // so far are still used.
        if (step == 0 || step > left) break;
        p += step;
    }
    // A group is stored whole or not at all. Layers 4, 7 and 9 become the words 3, 4, 7, 9, and
    // mviewWords grows by 4.
    if (collected == 0 || s.mviewWords + collected + 1 > MVIEW_TABLE_WORDS) return;
    s.mviewTable[size_t(s.mviewWords)] = int16_t(collected);
    for (uint32_t i = 0; i < collected; ++i) s.mviewTable[size_t(s.mviewWords) + 1 + i] = layers[i];
    s.mviewWords = int16_t(s.mviewWords + collected + 1);
    ++s.mviewCount;
}

}  // namespace lum::dwg
