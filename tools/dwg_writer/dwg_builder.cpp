// How the builder works: entities are encoded as soon as they are added, each into the bytes of
// its section (entities, extras, or the definition of the open block). Offsets inside the
// entities and extras sections are final at once, because the header before them has a fixed
// size per version; block definitions are placed only by finish(), which lays out the tables
// and sections, patches the offsets that depend on that layout (block SEQENDs) and writes the
// header, sentinels and CRCs.
#include "dwg_writer/dwg_builder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "dwg/entity_layouts.h"
#include "dwg_writer/field_encoder.h"
#include "dwg_writer/r12_file_layout.h"

namespace lum::dwg_writer {

using namespace lum::dwg;

namespace {

// Copies at most field - 1 bytes and writes no terminator itself. It relies on the caller's buffer
// being zero-filled, as tableEntry() does, so that at least one zero byte ends the name. A longer
// name is cut silently: with a field of 48, only the first 47 characters are kept.
void putName(uint8_t* p, const std::string& name, size_t field) {
    const size_t n = std::min(name.size(), field - 1);
    std::memcpy(p, name.data(), n);
}

void putP3(ByteWriter& w, const P3& p) {
    w.f64(p.x);
    w.f64(p.y);
    w.f64(p.z);
}

// The extrusion field `id`, when given.
template <class Values>
void setExtrusion(Values& values, size_t id, const std::optional<P3>& e) {
    if (e) values.setVector(id, e->x, e->y, e->z);
}

void putSentinel(ByteWriter& w, const std::array<uint8_t, 16>& s) { w.append(s.data(), s.size()); }

}  // namespace

// The version is the number after the letters AC in the file's magic, so 1009 gives a file that
// starts with "AC1009". It is compared numerically throughout to choose field layouts, and it also
// decides the header size, so it has to be known before the first entity is placed.
DwgBuilder::DwgBuilder(int32_t version) : version_(version) {}

uint32_t DwgBuilder::entitiesStart() const { return headerBytesFor(version_); }

// ---- tables --------------------------------------------------------------------------------

int16_t DwgBuilder::layer(const std::string& name, int16_t colour, bool frozen) {
    // Each call appends an entry without looking for an existing layer of that name, so adding the
    // same name twice gives two table entries. The returned index is what goes into style.layer;
    // it stays valid because entries are never removed or reordered.
    layers_.push_back({name, colour, frozen});
    return int16_t(layers_.size() - 1);
}

int16_t DwgBuilder::textStyle(const std::string& name, const std::string& fontFile) {
    styles_.push_back({name, fontFile});
    return int16_t(styles_.size() - 1);
}

int16_t DwgBuilder::blockIndex(const std::string& name) {
    // Finds the block by exact, case-sensitive name or appends an undefined entry for it. That
    // lets an INSERT or a DIMENSION name a block before beginBlock() defines it: both get the same
    // index, and the table keeps the order of first mention.
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i].name == name) return int16_t(i);
    blocks_.push_back({name, false, false, {}});
    return int16_t(blocks_.size() - 1);
}

int16_t DwgBuilder::blockWithoutDefinition(const std::string& name) {
    const int16_t i = blockIndex(name);
    // This mark wins over a definition. If the block is also given one with beginBlock(), finish()
    // leaves its bytes out of the blocks section and tableEntry() writes the entry without an
    // offset.
    blocks_[size_t(i)].noDefinition = true;
    return i;
}

// ---- entity encoding -----------------------------------------------------------------------

void DwgBuilder::beginEntity(ByteWriter& w, uint8_t type, uint8_t& flags, Elevation mode) {
    (void)type;
    // Reserves room for the header, which emit() fills in once the length and the option bits are
    // known. The common fields follow directly, and their order below is part of the format: extra
    // byte, extended data, colour, linetype, elevation, thickness, handle, paper space bytes. The
    // caller appends its own fields only after this.
    w.zeros(ENTITY_HEADER_BYTES);
    const EntityStyle& s = style;
    // Mode None, used for SEQEND and ENDBLK, suppresses all the optional common fields, so such an
    // entity has just its header and its own data, whatever the current style holds. Only the
    // layer still comes from the style, through emit().
    const bool plain = mode == Elevation::None;
    const bool extra = !plain && (!s.extendedData.empty() || s.paperSpace);
    // The flag bit and the field are tracked apart because EF_ELEVATION has two uses: it announces
    // a stored elevation, or it only marks 2D coordinates. Without this variable a 2D line or face
    // would get eight bytes that a reader does not expect.
    bool elevationField = false;
    flags = 0;
    if (extra) flags |= EF_EXTRA;
    if (!plain && s.colour) flags |= EF_COLOUR;
    if (!plain && s.linetype) flags |= EF_LINETYPE;
    switch (mode) {
        case Elevation::FromStyle:
            if (s.elevation) {
                flags |= EF_ELEVATION;
                elevationField = true;
            }
            break;
        case Elevation::Line2D:
            // From 1005 on, the style's elevation is not written for a 2D line. Before that the
            // bit has its plain meaning and is set only together with a value: with version 1004
            // and elevation 2.5, both the flag and the double 2.5 are written.
            if (version_ >= 1005) flags |= EF_ELEVATION;  // marks a 2D line, no field
            else if (s.elevation) {
                flags |= EF_ELEVATION;
                elevationField = true;
            }
            break;
        case Elevation::Face2D: flags |= EF_ELEVATION; break;  // 2D corners, no field
        case Elevation::None:
        case Elevation::Line3D:
        case Elevation::Face3D: break;
    }
    if (!plain && s.thickness) flags |= EF_THICKNESS;
    if (!plain && !s.handle.empty()) flags |= EF_HANDLE;

    // One byte says which extra parts exist. The two parts are not adjacent: extended data follows
    // here with an int16 length, while the paper space bytes come after the handle, at the very
    // end of the common fields.
    if (extra) w.u8(uint8_t((s.extendedData.empty() ? 0 : XF_EXTENDED_DATA) | (s.paperSpace ? XF_PAPER_SPACE : 0)));
    if (extra && !s.extendedData.empty()) {
        w.i16(int16_t(s.extendedData.size()));
        w.append(s.extendedData.data(), s.extendedData.size());
    }
    if (flags & EF_COLOUR) w.u8(*s.colour);
    if (flags & EF_LINETYPE) {
        if (linetypeBytesFor(version_) == 2) w.u16(*s.linetype);
        else
            w.u8(uint8_t(*s.linetype));
    }
    if (elevationField) w.f64(*s.elevation);
    if (flags & EF_THICKNESS) w.f64(*s.thickness);
    if (flags & EF_HANDLE) {
        // The length is stored in a single byte, so a longer handle is cut to its first 255 bytes,
        // which keeps the count and the bytes that follow in step.
        const size_t n = std::min<size_t>(s.handle.size(), 255);
        w.u8(uint8_t(n));
        w.append(s.handle.data(), n);
    }
    if (extra && s.paperSpace) w.zeros(2);
}

void DwgBuilder::writeExtrusion(ByteWriter& w, uint16_t& options, uint16_t bit, const std::optional<P3>& e) {
    // Appends the vector at the current end of the entity and sets its option bit, so it has to be
    // called at the point where the format expects the extrusion. Entities built with FieldValues
    // use setExtrusion() instead, where the field id decides the place.
    if (!e) return;
    options |= bit;
    putP3(w, *e);
}

void DwgBuilder::emit(uint8_t type, uint8_t flags, uint16_t options, ByteWriter& entity) {
    assert(!finished_);
    std::vector<uint8_t>& bytes = entity.bytes();
    // The stored length covers the header, the fields and the CRC that is appended further down,
    // so the CRC size is added before those bytes exist.
    const size_t length = bytes.size() + crcBytes();
    assert(length <= 32767);  // entity lengths are int16
    EntityHeader h;
    // The deletion mark is used up by the first entity emitted. For an INSERT with attributes or a
    // polyline it therefore lands on the owner alone, not on its followers or its SEQEND.
    h.type = uint8_t(type | (deleteNext_ ? ENTITY_DELETED : 0));
    h.flags = flags;
    h.length = int16_t(length);
    // The layer is read here and not in beginEntity(), so a method that changes style for one
    // entity, such as faceRecordEntity(), must restore it only after emit() returns.
    h.layer = style.layer;
    h.options = options;
    encodeEntityHeader(bytes.data(), h);
    deleteNext_ = false;
    if (crcBytes()) {
        // The CRC covers the finished header too, so it can be computed only after
        // encodeEntityHeader(). The u16 goes into the same byte vector that `bytes` refers to, so
        // place() below receives the entity with its CRC.
        const uint16_t crc = crc16(bytes);
        entity.u16(crc);
    }
    place(bytes);
}

uint32_t DwgBuilder::targetOffset() {
    // Gives the position at which the next entity starts: relative to the open block's own bytes,
    // or an absolute file offset outside blocks. Callers need it before emit(), because emit()
    // moves the end forward. A block-relative value becomes a file offset only in finish().
    if (openBlock_ >= 0) return uint32_t(blocks_[size_t(openBlock_)].bytes.size());
    return entitiesStart() + uint32_t(entities_.size());
}

void DwgBuilder::place(std::vector<uint8_t>& entity) {
    // Entities of an open block go straight into its bytes. A pending jump is not used up here; it
    // waits for the first entity placed after the block is closed.
    if (openBlock_ >= 0) {
        auto& b = blocks_[size_t(openBlock_)].bytes;
        b.insert(b.end(), entity.begin(), entity.end());
        return;
    }
    if (pendingJumps_ <= 0) {
        entities_.append(entity.data(), entity.size());
        return;
    }
    // Puts one entity into the extras section and leaves a jump in its place. With jumps = 2,
    // extras empty and a jump of J bytes, the entities section gets a jump to extras offset 0,
    // extras holds a jump to J at offset 0, then the entity at J, then a jump back.
    const int jumps = pendingJumps_;
    pendingJumps_ = 0;
    const uint32_t jumpBytes = ENTITY_HEADER_BYTES + crcBytes();
    auto writeJump = [&](ByteWriter& w, uint32_t value) {
        uint8_t head[ENTITY_HEADER_BYTES] = {ET_JUMP, 0, 0, 0, 0, 0, 0, 0};
        storeI16(head + EH_LENGTH, int16_t(jumpBytes));
        storeU32(head + 4, value);
        w.append(head, sizeof head);
        if (crcBytes()) w.u16(crc16(head));
    };
    writeJump(entities_, uint32_t(extras_.size()) | JUMP_TO_EXTRAS_MARK);
    // Taken after the first jump has been appended, so it is the file offset just behind that
    // jump. Taken earlier it would lead back to the jump itself, and a reader would loop.
    const uint32_t back = entitiesStart() + uint32_t(entities_.size());
    // Each extra link points just past itself: its own start plus jumpBytes, where the next link
    // or the entity will be appended. With jumps = 1 the loop does not run and the first jump
    // leads straight to the entity.
    for (int k = 1; k < jumps; ++k) writeJump(extras_, (uint32_t(extras_.size()) + jumpBytes) | JUMP_TO_EXTRAS_MARK);
    extras_.append(entity.data(), entity.size());
    writeJump(extras_, back);  // absolute offset of the entity after the first jump
}

// Affects only the next entity placed outside a block; place() then resets the count. Zero or a
// negative number means no detour.
void DwgBuilder::jumpNext(int jumps) { pendingJumps_ = jumps; }

void DwgBuilder::entity(uint8_t type, uint16_t options, std::span<const uint8_t> data,
                        std::optional<uint8_t> rawFlags) {
    ByteWriter w;
    uint8_t flags = 0;
    // With raw flags no common fields are written from the style, though emit() still takes the
    // layer from it. The caller's data must then begin with exactly the fields that the flags
    // announce, in the order used by beginEntity().
    if (rawFlags) {
        w.zeros(ENTITY_HEADER_BYTES);
        flags = *rawFlags;
    } else {
        beginEntity(w, type, flags, Elevation::FromStyle);
    }
    w.append(data);
    emit(type, flags, options, w);
}

// ---- single entities -----------------------------------------------------------------------

void DwgBuilder::line(P2 a, P2 b, std::optional<P3> extrusion) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_LINE, flags, Elevation::Line2D);
    FieldValues<LINE_2D_FIELDS> v;
    v.set(LINE2_X1, a.x);
    v.set(LINE2_Y1, a.y);
    v.set(LINE2_X2, b.x);
    v.set(LINE2_Y2, b.y);
    setExtrusion(v, LINE2_EXTRUSION, extrusion);
    // Here and in the methods below, write() appends the fields behind the common ones and returns
    // the option bits that tell a reader which optional fields are present. It has to run after
    // beginEntity() and before emit(), which puts those bits into the header.
    options = v.write(w);
    emit(ET_LINE, flags, options, w);
}

void DwgBuilder::line3d(P3 a, P3 b, std::optional<P3> extrusion) {
    if (version_ < 1005) {  // no 3D lines before AC1005
        // Both z values are dropped in this case. The line lies at the style's elevation when one
        // is set, so a caller who needs the height in an old file has to put it there.
        line({a.x, a.y}, {b.x, b.y}, extrusion);
        return;
    }
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_LINE, flags, Elevation::Line3D);
    FieldValues<LINE_3D_FIELDS> v;
    v.set(LINE3_X1, a.x);
    v.set(LINE3_Y1, a.y);
    v.set(LINE3_Z1, a.z);
    v.set(LINE3_X2, b.x);
    v.set(LINE3_Y2, b.y);
    v.set(LINE3_Z2, b.z);
    setExtrusion(v, LINE3_EXTRUSION, extrusion);
    options = v.write(w);
    emit(ET_LINE, flags, options, w);
}

void DwgBuilder::point(P3 p) {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_POINT, flags, Elevation::FromStyle);
    w.f64(p.x);
    w.f64(p.y);
    // The point's own z is stored only when the style gives no elevation. With style.elevation = 5
    // and p.z = 2, the 5 is written as the elevation field and the 2 is dropped. Before 1005 the z
    // is not stored at all.
    if (!(flags & EF_ELEVATION) && version_ >= 1005) w.f64(p.z);
    emit(ET_POINT, flags, 0, w);
}

void DwgBuilder::circle(P2 c, double r, std::optional<P3> extrusion) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_CIRCLE, flags, Elevation::FromStyle);
    FieldValues<CIRCLE_FIELDS> v;
    v.set(CIRCLE_CX, c.x);
    v.set(CIRCLE_CY, c.y);
    v.set(CIRCLE_RADIUS, r);
    setExtrusion(v, CIRCLE_EXTRUSION, extrusion);
    options = v.write(w);
    emit(ET_CIRCLE, flags, options, w);
}

void DwgBuilder::arc(P2 c, double r, double a0, double a1, std::optional<P3> extrusion) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_ARC, flags, Elevation::FromStyle);
    FieldValues<ARC_FIELDS> v;
    v.set(ARC_CX, c.x);
    v.set(ARC_CY, c.y);
    v.set(ARC_RADIUS, r);
    v.set(ARC_START_ANGLE, a0);
    v.set(ARC_END_ANGLE, a1);
    setExtrusion(v, ARC_EXTRUSION, extrusion);
    options = v.write(w);
    emit(ET_ARC, flags, options, w);
}

void DwgBuilder::quad(uint8_t type, const std::array<P2, 4>& corners, std::optional<P3> extrusion) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, type, flags, Elevation::FromStyle);
    FieldValues<QUAD_FIELDS> v;
    for (size_t k = 0; k < 4; ++k) {
        // The ids run in x, y pairs, so corner k is found 2 * k past the first corner: corner 3
        // uses QUAD_X0 + 6 and QUAD_Y0 + 6.
        v.set(QUAD_X0 + 2 * k, corners[k].x);
        v.set(QUAD_Y0 + 2 * k, corners[k].y);
    }
    setExtrusion(v, QUAD_EXTRUSION, extrusion);
    options = v.write(w);
    emit(type, flags, options, w);
}

void DwgBuilder::trace(const std::array<P2, 4>& corners, std::optional<P3> extrusion) {
    quad(ET_TRACE, corners, extrusion);
}

void DwgBuilder::solid(const std::array<P2, 4>& corners, std::optional<P3> extrusion) {
    quad(ET_SOLID, corners, extrusion);
}

void DwgBuilder::text(P2 at, double height, const std::string& chars, const TextOptions& o) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_TEXT, flags, Elevation::FromStyle);
    FieldValues<TEXT_FIELDS> v;
    v.set(TEXT_X, at.x);
    v.set(TEXT_Y, at.y);
    v.set(TEXT_HEIGHT, height);
    v.setText(TEXT_STRING, chars);
    v.set(TEXT_ROTATION, o.rotation);
    v.set(TEXT_WIDTH_FACTOR, o.widthFactor);
    v.set(TEXT_OBLIQUE, o.oblique);
    if (o.style) v.set(TEXT_STYLE, double(*o.style));
    if (o.generation) v.set(TEXT_GENERATION, double(*o.generation));
    if (o.alignment) {  // horizontal alignment byte and alignment point
        // The alignment byte and its point form one field under a single option bit, 17 bytes in
        // all (1 + 8 + 8), so they are encoded together and are present or absent as a whole.
        ByteWriter a;
        a.u8(*o.alignment);
        a.f64(o.alignmentPoint.x);
        a.f64(o.alignmentPoint.y);
        v.setBytes(TEXT_ALIGNMENT, std::move(a.bytes()));
    }
    setExtrusion(v, TEXT_EXTRUSION, o.extrusion);
    options = v.write(w);
    emit(ET_TEXT, flags, options, w);
}

void DwgBuilder::shape(P2 at, double height, uint8_t number, const ShapeOptions& o) {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_SHAPE, flags, Elevation::FromStyle);
    FieldValues<SHAPE_FIELDS> v;
    v.set(SHAPE_X, at.x);
    v.set(SHAPE_Y, at.y);
    v.set(SHAPE_SIZE, height);
    v.set(SHAPE_NUMBER, double(number));
    v.set(SHAPE_ROTATION, o.rotation);
    if (o.style) v.set(SHAPE_STYLE, double(*o.style));
    v.set(SHAPE_WIDTH_FACTOR, o.widthFactor);
    const uint16_t options = v.write(w);
    emit(ET_SHAPE, flags, options, w);
}

void DwgBuilder::insert(const std::string& block, P2 at, const InsertOptions& o,
                        const std::vector<Attribute>& attributes) {
    // A name not seen before gets an undefined table entry here. If no beginBlock() follows for
    // it, finish() writes that entry as a block without definition.
    insert(blockIndex(block), at, o, attributes);
}

void DwgBuilder::insert(int16_t block, P2 at, const InsertOptions& o, const std::vector<Attribute>& attributes) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_INSERT, flags, Elevation::FromStyle);
    // Set after beginEntity(), which resets the flags. It tells a reader that ATTRIB entities and
    // a SEQEND follow, so it must agree with the early return below: an INSERT without attributes
    // gets neither.
    if (!attributes.empty()) flags |= EF_FOLLOWERS;  // attributes follow
    FieldValues<INSERT_FIELDS> v;
    v.set(INSERT_BLOCK, double(block));
    v.set(INSERT_X, at.x);
    v.set(INSERT_Y, at.y);
    v.set(INSERT_X_SCALE, o.xScale);
    v.set(INSERT_Y_SCALE, o.yScale);
    v.set(INSERT_ROTATION, o.rotation);
    v.set(INSERT_Z_SCALE, o.zScale);
    if (o.columns) v.set(INSERT_COLUMNS, double(*o.columns));
    if (o.rows) v.set(INSERT_ROWS, double(*o.rows));
    v.set(INSERT_COLUMN_SPACING, o.columnSpacing);
    v.set(INSERT_ROW_SPACING, o.rowSpacing);
    setExtrusion(v, INSERT_EXTRUSION, o.extrusion);
    options = v.write(w);
    // Read before emit(), while the end of the target is still the start of this INSERT. The
    // SEQEND written after the attributes stores this value.
    const uint32_t owner = targetOffset();
    emit(ET_INSERT, flags, options, w);
    if (attributes.empty()) return;
    for (const Attribute& a : attributes) {
        // Only the colour is replaced; layer, elevation, thickness and the other style values of
        // the insert apply to its attributes as well. The style is restored after each one, so the
        // caller's settings come back unchanged.
        const EntityStyle saved = style;
        style.colour = a.colour;  // an attribute without one is by layer, whatever the insert
        ByteWriter aw;
        uint8_t af;
        beginEntity(aw, ET_ATTRIB, af, Elevation::FromStyle);
        FieldValues<ATTRIB_FIELDS> v;
        v.set(ATTRIB_X, a.at.x);
        v.set(ATTRIB_Y, a.at.y);
        v.set(ATTRIB_HEIGHT, a.height);
        v.setText(ATTRIB_VALUE, a.value);
        v.setText(ATTRIB_TAG, a.tag);
        v.set(ATTRIB_FLAGS, double(a.flags));
        v.set(ATTRIB_ROTATION, a.rotation);
        if (a.style) v.set(ATTRIB_STYLE, double(*a.style));
        const uint16_t attribOptions = v.write(aw);
        emit(ET_ATTRIB, af, attribOptions, aw);
        style = saved;
    }
    // Must be set right before seqend(), which takes its owner from this member and has no other
    // way to know which entity the sequence belongs to.
    lastOwnerStart_ = owner;
    seqend();
}

void DwgBuilder::attdef(const std::string& tag, const std::string& prompt, const std::string& defaultValue, P2 at,
                        double height, uint8_t attributeFlags) {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_ATTDEF, flags, Elevation::FromStyle);
    FieldValues<ATTDEF_FIELDS> v;
    v.set(ATTDEF_X, at.x);
    v.set(ATTDEF_Y, at.y);
    v.set(ATTDEF_HEIGHT, height);
    v.setText(ATTDEF_DEFAULT, defaultValue);
    v.setText(ATTDEF_PROMPT, prompt);
    v.setText(ATTDEF_TAG, tag);
    v.set(ATTDEF_FLAGS, double(attributeFlags));
    const uint16_t options = v.write(w);
    emit(ET_ATTDEF, flags, options, w);
}

void DwgBuilder::dimension(const std::string& block, const DimensionOptions& o) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = DIM_HAS_TYPE_BYTE;
    beginEntity(w, ET_DIMENSION, flags, Elevation::FromStyle);
    // These fields are written by hand and not through FieldValues, so the order of the statements
    // is the order in the file, and each optional field has to set its own option bit. A block
    // name not yet known gets a table entry, so the dimension's block may be defined later.
    w.i16(blockIndex(block));
    putP3(w, o.definitionPoint);
    w.f64(o.textMidpoint.x);
    w.f64(o.textMidpoint.y);
    if (o.insertPoint) {
        options |= DIM_HAS_INSERT_POINT;
        w.f64(o.insertPoint->x);
        w.f64(o.insertPoint->y);
    }
    w.u8(0);                                                     // linear
    writeExtrusion(w, options, DIM_EXTRUSION_BIT, o.extrusion);  // last field, just before the CRC
    emit(ET_DIMENSION, flags, options, w);
}

void DwgBuilder::line3dEntity(P3 a, P3 b) {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_3DLINE, flags, Elevation::FromStyle);
    uint16_t options = 0;
    if (version_ <= 1004) {
        FieldValues<LINE_OLD_3D_FIELDS> v;
        v.set(LINEOLD_X1, a.x);
        v.set(LINEOLD_Y1, a.y);
        // In old files a zero z is left out and the option bits returned by write() show it. For
        // a.z = 0 and b.z = 5 only the second z is stored. From 1005 on both points are written in
        // full and the options stay 0.
        if (a.z != 0.0) v.set(LINEOLD_Z1, a.z);
        v.set(LINEOLD_X2, b.x);
        v.set(LINEOLD_Y2, b.y);
        if (b.z != 0.0) v.set(LINEOLD_Z2, b.z);
        options = v.write(w);
    } else {
        putP3(w, a);
        putP3(w, b);
    }
    emit(ET_3DLINE, flags, options, w);
}

namespace {

// Four corners, (x, y) or (x, y, z), and the invisible-edge byte when given; returns the options.
uint16_t writeFaceCorners(ByteWriter& w, const std::array<P3, 4>& corners, bool corners2D,
                          std::optional<uint8_t> invisibleEdges) {
    // The choice must match the elevation mode that face3d() passed to beginEntity(): Face2D sets
    // the flag that tells a reader the corners have no z. If the two differed, all later fields
    // would be read at wrong positions. The z values given for 2D corners are dropped.
    if (corners2D) {
        FieldValues<FACE_2D_FIELDS> v;
        for (size_t k = 0; k < 4; ++k) {
            v.set(FACE2_X0 + 2 * k, corners[k].x);
            v.set(FACE2_Y0 + 2 * k, corners[k].y);
        }
        if (invisibleEdges) v.set(FACE2_INVISIBLE_EDGES, double(*invisibleEdges));
        return v.write(w);
    }
    FieldValues<FACE_3D_FIELDS> v;
    for (size_t k = 0; k < 4; ++k) {
        // Ids come in x, y, z triples here, so corner 2 starts at FACE3_X0 + 6.
        v.set(FACE3_X0 + 3 * k, corners[k].x);
        v.set(FACE3_Y0 + 3 * k, corners[k].y);
        v.set(FACE3_Z0 + 3 * k, corners[k].z);
    }
    if (invisibleEdges) v.set(FACE3_INVISIBLE_EDGES, double(*invisibleEdges));
    return v.write(w);
}

}  // namespace

void DwgBuilder::face3d(const std::array<P3, 4>& corners, std::optional<uint8_t> invisibleEdges, bool corners2D,
                        uint16_t oldOptions) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    if (version_ <= 1004) {
        // Old faces: corner k has its z when option bit k is set.
        beginEntity(w, ET_3DFACE, flags, Elevation::Face3D);
        FieldValues<FACE_OLD_FIELDS> v;
        for (size_t k = 0; k < 4; ++k) {
            v.set(FACEOLD_X0 + 3 * k, corners[k].x);
            v.set(FACEOLD_Y0 + 3 * k, corners[k].y);
            // With oldOptions = 5 (binary 0101), corners 0 and 2 get a z and corners 1 and 3 do
            // not. The result of write() is ignored below because the caller's value goes into the
            // header unchanged. For these versions invisibleEdges and corners2D have no effect.
            if (oldOptions & (1u << k)) v.set(FACEOLD_Z0 + 3 * k, corners[k].z);
        }
        v.write(w);
        emit(ET_3DFACE, flags, oldOptions, w);
        return;
    }
    beginEntity(w, ET_3DFACE, flags, corners2D ? Elevation::Face2D : Elevation::Face3D);
    options = writeFaceCorners(w, corners, corners2D, invisibleEdges);
    emit(ET_3DFACE, flags, options, w);
}

void DwgBuilder::viewport(P3 centre, double width, double height, const std::vector<int16_t>& frozenLayers) {
    // The MView settings as extended data of application ACAD: code 1 + int16 application
    // index, then items {code, value}; frozen layers are code-3 items inside the inner braces.
    ByteWriter x;
    x.u8(1);
    x.i16(0);
    x.u8(XD_STRING);
    // A string item is its code, a length byte and the characters, so the 5 must match the length
    // of "MVIEW".
    x.u8(5);
    x.text("MVIEW");
    x.u8(XD_CONTROL);
    x.u8(0);
    x.u8(XD_INT16);
    x.i16(16);
    x.u8(XD_POINT);
    putP3(x, {0, 0, 0});  // target
    x.u8(XD_POINT);
    putP3(x, {0, 0, 1});  // view direction
    // These values have no names in the file; a reader knows them by their position. Adding,
    // removing or reordering an item in this list or the two below shifts the meaning of
    // everything after it.
    const double reals1[] = {0.0, height, centre.x, centre.y, 50.0, 0.0, 0.0};
    for (double r : reals1) {
        x.u8(XD_REAL);
        x.f64(r);
    }
    const int16_t ints[] = {0, 100, 1, 3, 0, 0, 0, 0};
    for (int16_t v : ints) {
        x.u8(XD_INT16);
        x.i16(v);
    }
    const double reals2[] = {0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0};
    for (double r : reals2) {
        x.u8(XD_REAL);
        x.f64(r);
    }
    x.u8(XD_INT16);
    x.i16(0);
    x.u8(XD_CONTROL);
    x.u8(0);
    for (int16_t l : frozenLayers) {
        x.u8(XD_LAYER);
        x.i16(l);
    }
    // Two closing braces end the list: the first closes the group of frozen layers, the second the
    // group opened after "MVIEW". With no frozen layers the inner group is still written, but
    // empty.
    x.u8(XD_CONTROL);
    x.u8(1);
    x.u8(XD_CONTROL);
    x.u8(1);

    // The viewport's data travels through the style, because beginEntity() is what writes extended
    // data, the paper space mark and the handle. Any extended data the caller had set is replaced
    // for this one entity, and the restore at the end keeps later entities out of paper space.
    const EntityStyle saved = style;
    style.extendedData = x.bytes();
    style.paperSpace = true;
    // A handle set by the caller is kept. Otherwise a one-byte handle is made from a counter, so
    // the first viewport without a handle gets 1 and the second gets 2.
    if (style.handle.empty()) style.handle = {uint8_t(++viewports_)};  // the layer list needs a handle
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_VIEWPORT, flags, Elevation::FromStyle);
    putP3(w, centre);
    w.f64(width);
    w.f64(height);
    w.i16(1);  // status
    w.i16(0);  // id
    emit(ET_VIEWPORT, flags, 0, w);
    style = saved;
}

// ---- sequences -----------------------------------------------------------------------------

void DwgBuilder::polylineEntity(std::optional<uint8_t> flagByte, std::optional<P3> extrusion,
                                std::optional<std::array<int16_t, 2>> meshCounts, std::optional<double> startWidth,
                                std::optional<double> endWidth) {
    ByteWriter w;
    uint8_t flags;
    uint16_t options = 0;
    beginEntity(w, ET_POLYLINE, flags, Elevation::FromStyle);
    // Added after beginEntity(), which resets the flags. Since the flag promises followers, each
    // caller has to write its vertices and then call seqend().
    flags |= EF_FOLLOWERS;  // vertices follow
    FieldValues<POLYLINE_FIELDS> v;
    if (flagByte) v.set(POLYLINE_FLAGS, double(*flagByte));
    v.set(POLYLINE_START_WIDTH, startWidth);
    v.set(POLYLINE_END_WIDTH, endWidth);
    setExtrusion(v, POLYLINE_EXTRUSION, extrusion);
    if (meshCounts) {
        v.set(POLYLINE_M_COUNT, double((*meshCounts)[0]));
        v.set(POLYLINE_N_COUNT, double((*meshCounts)[1]));
    }
    options = v.write(w);
    // Recorded before emit() so that it is the start of the POLYLINE. Vertices do not touch it, so
    // it still holds when seqend() reads it; an INSERT with attributes written in between would
    // overwrite it.
    lastOwnerStart_ = targetOffset();
    emit(ET_POLYLINE, flags, options, w);
}

void DwgBuilder::vertexEntity(const Vertex2& v) {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_VERTEX, flags, Elevation::FromStyle);
    FieldValues<VERTEX_FIELDS> f;
    f.set(VERTEX_X, v.x);
    f.set(VERTEX_Y, v.y);
    f.set(VERTEX_START_WIDTH, v.startWidth);
    f.set(VERTEX_END_WIDTH, v.endWidth);
    f.set(VERTEX_BULGE, v.bulge);
    f.set(VERTEX_FLAGS, double(v.flags));
    // The flags bit is set in the header of each vertex, plain ones with flags 0 included.
    const uint16_t options = uint16_t(f.write(w) | VERTEX_FLAGS_BIT);
    emit(ET_VERTEX, flags, options, w);
}

void DwgBuilder::faceRecordEntity(const PolyfaceFace& face) {
    const EntityStyle saved = style;
    // A face record must not carry the elevation or thickness of the current style, as it has no
    // position. A negative face.layer means that the current layer is kept. The saved style is put
    // back only after emit(), which reads the layer.
    style.elevation.reset();
    style.thickness.reset();
    if (face.layer >= 0) style.layer = face.layer;
    ByteWriter w;
    uint8_t flags;
    // The index array is read up to this count, so the clamp keeps the loop below within four
    // entries whatever the caller passed.
    const int count = std::clamp(face.count, 0, 4);
    // A face record has no position: its flag byte, then the vertex numbers.
    uint16_t options = uint16_t(count == 4 ? VX_FACE_FOUR_HIGH << 8 : VX_FACE_RECORD);
    beginEntity(w, ET_VERTEX, flags, Elevation::FromStyle);
    w.u8(0x80);
    for (int i = 0; i < count; ++i) w.i16(face.index[size_t(i)]);
    emit(ET_VERTEX, flags, options, w);
    style = saved;
}

void DwgBuilder::seqend() {
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_SEQEND, flags, Elevation::None);
    w.u32(lastOwnerStart_);  // file offset of the POLYLINE or INSERT (block-relative for now)
    if (openBlock_ >= 0) {
        // The position is taken before emit() appends the SEQEND, and the size is its final one,
        // CRC included. finish() finds the owner offset from these two numbers, which works only
        // while that offset is the last field before the CRC.
        const uint32_t at = uint32_t(blocks_[size_t(openBlock_)].bytes.size());
        ownerPatches_.push_back({openBlock_, at, lastOwnerStart_, uint32_t(w.size() + crcBytes())});
    }
    emit(ET_SEQEND, flags, 0, w);
}

void DwgBuilder::polyline2d(const std::vector<Vertex2>& vertices, const PolylineOptions& o) {
    uint8_t f = uint8_t((o.closed ? PL_CLOSED : 0) | (o.splineFit ? PL_SPLINE_FIT : 0));
    // An open polyline without spline fit has f = 0 and passes no flag byte at all, so the field
    // is left out instead of being stored as zero.
    polylineEntity(f ? std::optional<uint8_t>(f) : std::nullopt, o.extrusion, {}, o.startWidth, o.endWidth);
    for (const Vertex2& v : vertices) vertexEntity(v);
    seqend();
}

void DwgBuilder::polyline3d(const std::vector<P3>& vertices, bool closed) {
    polylineEntity(uint8_t(PL_3D | (closed ? PL_CLOSED : 0)));
    // Saved only after the POLYLINE has been written, which therefore keeps the caller's own
    // elevation. Each vertex then sets its z, zero included, and the restore keeps the last z from
    // reaching later entities.
    const EntityStyle saved = style;
    for (const P3& p : vertices) {
        style.elevation = p.z;  // the z of a 3D vertex is its elevation
        vertexEntity({p.x, p.y, {}, {}, {}, 0x20});
    }
    style = saved;
    seqend();
}

void DwgBuilder::mesh(int16_t m, int16_t n, const std::vector<P3>& vertices, bool closedM, bool closedN) {
    // The counts are stored as given and are not compared with the vertex list. A 3 by 4 mesh
    // needs 12 vertices, written in the order in which they are passed.
    polylineEntity(uint8_t(PL_MESH | (closedM ? PL_CLOSED : 0) | (closedN ? PL_CLOSED_N : 0)), {},
                   std::array<int16_t, 2>{m, n});
    const EntityStyle saved = style;
    for (const P3& p : vertices) {
        style.elevation = p.z;
        vertexEntity({p.x, p.y, {}, {}, {}, 0x40});
    }
    style = saved;
    seqend();
}

void DwgBuilder::polyface(const std::vector<P3>& vertices, const std::vector<PolyfaceFace>& faces) {
    // For a polyface the two mesh counts hold the number of vertices and the number of faces. All
    // positions are written first and the face records after them, since the faces refer to
    // vertices by number. Those numbers are stored as the caller gives them.
    polylineEntity(PL_POLYFACE, {}, std::array<int16_t, 2>{int16_t(vertices.size()), int16_t(faces.size())});
    const EntityStyle saved = style;
    for (const P3& p : vertices) {
        style.elevation = p.z;
        vertexEntity({p.x, p.y, {}, {}, {}, 0xC0});
    }
    style = saved;
    for (const PolyfaceFace& f : faces) faceRecordEntity(f);
    seqend();
}

// ---- blocks --------------------------------------------------------------------------------

int16_t DwgBuilder::beginBlock(const std::string& name, P2 base, std::optional<double> baseZ) {
    // Only one block can be open at a time, because openBlock_ is a single index that routes each
    // entity. A name may already be in the table from an earlier insert, but it can be defined
    // only once.
    assert(openBlock_ < 0);
    const int16_t i = blockIndex(name);
    BlockEntry& b = blocks_[size_t(i)];
    assert(!b.defined);
    b.defined = true;
    b.bytes.clear();
    // Has to be set before emit(), so that the BLOCK entity becomes the first one in the block's
    // own bytes and not part of the entities section.
    openBlock_ = i;
    const EntityStyle saved = style;
    // The base z is stored as the elevation of the BLOCK entity. Without one, the elevation of the
    // current style is used, if set.
    if (baseZ) style.elevation = baseZ;
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_BLOCK, flags, Elevation::FromStyle);
    FieldValues<BLOCK_FIELDS> v;
    v.set(BLOCK_BASE_X, base.x);
    v.set(BLOCK_BASE_Y, base.y);
    v.setText(BLOCK_NAME, name);
    // v.write(w) runs while the arguments are evaluated, so the fields are already in w when
    // emit() measures it.
    emit(ET_BLOCK, flags, v.write(w), w);
    style = saved;
    return i;
}

void DwgBuilder::endBlock() {
    assert(openBlock_ >= 0);
    ByteWriter w;
    uint8_t flags;
    beginEntity(w, ET_ENDBLK, flags, Elevation::None);
    // The block is closed only after this, so that ENDBLK still lands in the block's bytes. From
    // then on entities go to the entities section again.
    emit(ET_ENDBLK, flags, 0, w);
    openBlock_ = -1;
}

// ---- the file ------------------------------------------------------------------------------

std::vector<uint8_t> DwgBuilder::tableEntry(int table, size_t i, uint32_t blockOffset) const {
    const bool checks = hasChecks(version_);
    const TableLayout& t = TABLES[size_t(table)];
    // The zero fill matters: it ends the names copied by putName() and stands for all fields not
    // set below. With checks, the entry's last two bytes are kept for its CRC.
    std::vector<uint8_t> e(size_t(checks ? t.entryBytes : t.oldEntryBytes), 0);
    const uint32_t ne = nameEndFor(version_);
    if (checks) storeU16(e.data() + 33, 0xFFFF);
    switch (table) {
        case TBL_BLOCK: {
            const BlockEntry& b = blocks_[i];
            const bool none = b.noDefinition || !b.defined;
            e[TE_FLAGS] = none ? BLOCK_NO_DEFINITION : 0;
            putName(e.data() + TE_NAME, b.name, TE_NAME_BYTES);
            if (!none) {
                // The offset is relative to the start of the blocks section and has 24 bits. With
                // checks, the fourth byte carries a mark, so 0x000123 is stored as 23 01 00 and
                // then the mark, which must be written after the offset.
                storeU32(e.data() + ne, blockOffset & 0xFFFFFF);
                if (checks) e[ne + 3] = BLOCK_OFFSET_MARK;
            }
            if (checks) storeU32(e.data() + ne + 4, 0xFFFFFFFF);
            break;
        }
        case TBL_LAYER: {
            const LayerEntry& l = layers_[i];
            e[TE_FLAGS] = l.frozen ? LAYER_FROZEN : 0;
            putName(e.data() + TE_NAME, l.name, TE_NAME_BYTES);
            storeI16(e.data() + ne, l.colour);
            storeI16(e.data() + ne + 2, 0);  // linetype CONTINUOUS
            break;
        }
        case TBL_STYLE: {
            const StyleEntry& s = styles_[i];
            putName(e.data() + TE_NAME, s.name, TE_NAME_BYTES);
            storeF64(e.data() + ne, 0.0);       // fixed height
            storeF64(e.data() + ne + 8, 1.0);   // width factor
            storeF64(e.data() + ne + 16, 0.0);  // oblique angle
            e[ne + 24] = 0;                     // generation
            storeF64(e.data() + ne + 25, 0.2);  // last height used
            putName(e.data() + ne + STYLE_FONT_AFTER_NAME_END, s.font, STYLE_FONT_NAME_BYTES);
            break;
        }
        case TBL_LTYPE:
            putName(e.data() + TE_NAME, "CONTINUOUS", TE_NAME_BYTES);
            putName(e.data() + ne, "Solid line", 48);
            e[ne + 48] = 'A';
            break;
        case TBL_APPID: putName(e.data() + TE_NAME, "ACAD", TE_NAME_BYTES); break;
        default: break;
    }
    // Computed last, over everything but its own two bytes; a field set after this line would make
    // the entry fail its check.
    if (checks) storeU16(e.data() + e.size() - 2, crc16(std::span<const uint8_t>(e.data(), e.size() - 2)));
    return e;
}

std::vector<uint8_t> DwgBuilder::finish() {
    assert(!finished_ && openBlock_ < 0);
    // A file needs at least one layer and one text style, so index 0 exists even when the caller
    // added none. Both are added before the table layout below counts the entries.
    if (layers_.empty()) layer("0", 7);
    if (styles_.empty()) textStyle("STANDARD", "txt");
    finished_ = true;

    const bool checks = hasChecks(version_);
    const uint32_t es = entitiesStart();
    const uint32_t ee = es + uint32_t(entities_.size());

    // Block definitions in table order; offsets relative to the blocks section.
    std::vector<uint32_t> blockRel(blocks_.size(), 0);
    uint32_t blocksBytes = 0;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        // An undefined block adds no bytes, so it shares its offset with the next one, and
        // tableEntry() does not store it. For sizes 100, none, 50 the offsets are 0, 100, 100 and
        // the total is 150. The output loop must skip blocks by the same condition, or later
        // offsets would be wrong.
        blockRel[i] = blocksBytes;
        if (blocks_[i].defined && !blocks_[i].noDefinition) blocksBytes += uint32_t(blocks_[i].bytes.size());
    }

    // Table layout.
    auto entryCount = [&](int t) -> size_t {
        switch (t) {
            case TBL_BLOCK: return blocks_.size();
            case TBL_LAYER: return layers_.size();
            case TBL_STYLE: return styles_.size();
            case TBL_LTYPE: return 1;
            case TBL_APPID: return 1;
            default: return 0;
        }
    };
    std::array<uint32_t, TABLE_COUNT> tableOffset{};
    // This pass must add up exactly what the output part writes, 16 bytes for each sentinel
    // included. With checks and ee = 1000, the first table's entries start at 1032, after the end
    // mark of the entities and the table's begin mark. The asserts during output compare the two.
    uint32_t pos = ee + (checks ? 16 : 0);
    for (int t = 0; t < TABLE_COUNT; ++t) {
        const TableLayout& tl = TABLES[size_t(t)];
        const int16_t size = checks ? tl.entryBytes : tl.oldEntryBytes;
        // Size 0 means that the table does not exist in this version. It gets no sentinels, no
        // header descriptor and no bytes, and the loops further down skip it in the same way.
        if (size == 0) continue;
        if (checks) pos += 16;
        tableOffset[size_t(t)] = pos;
        pos += uint32_t(size) * uint32_t(entryCount(t));
        if (checks) pos += 16;
    }
    if (checks) pos += 16;
    const uint32_t bs = pos;
    // The two steps of 16 are the sentinels that end the blocks and begin the extras. With bs =
    // 2000 and 150 bytes of blocks, xs is 2182.
    pos += blocksBytes + (checks ? 16 : 0);
    if (checks) pos += 16;
    const uint32_t xs = pos;

    // SEQENDs inside blocks point at their owner's file offset.
    for (const OwnerPatch& p : ownerPatches_) {
        auto& b = blocks_[size_t(p.block)].bytes;
        // Locates the four-byte owner offset, the last field before the CRC. A 14-byte SEQEND with
        // a 2-byte CRC that starts at 200 has it at 200 + 14 - 2 - 4 = 208. With bs = 2000, a
        // block at 100 and an owner at 40 in it, the value stored there is 2140.
        const uint32_t at = p.seqendStart + p.seqendBytes - crcBytes() - 4;
        storeU32(b.data() + at, bs + blockRel[size_t(p.block)] + p.ownerStart);
        // The CRC that emit() wrote covered the block-relative value, so it is computed again from
        // the start of the SEQEND up to and including the new offset.
        if (crcBytes())
            storeU16(b.data() + at + 4,
                     crc16(std::span<const uint8_t>(b.data() + p.seqendStart, at + 4 - p.seqendStart)));
    }

    ByteWriter out;
    out.zeros(es);
    // This pointer is good only until something is appended to out, since growth can move the
    // buffer. The whole header, with its CRC, is therefore completed before the entities are
    // added.
    uint8_t* h = out.bytes().data();
    h[0] = 'A';
    h[1] = 'C';
    const std::string digits = std::to_string(version_);
    std::memcpy(h + 2, digits.data(), std::min<size_t>(4, digits.size()));
    h[HDR_MISC] = 1;
    h[HDR_MISC + 1] = 3;
    h[HDR_MISC + 3] = 5;
    storeU16(h + HDR_MISC + 5, headerVariableCountFor(version_));
    if (checks)
        for (const HeaderBytes& v : DEFAULT_HEADER_VARIABLES) std::memcpy(h + v.offset, v.bytes.data(), v.bytes.size());
    storeU32(h + HDR_ENTITIES_START, es);
    storeU32(h + HDR_ENTITIES_END, ee);
    storeU32(h + HDR_BLOCKS_START, bs);
    storeU32(h + HDR_BLOCKS_SIZE, blocksBytes | BLOCKS_SIZE_MARK);
    storeU32(h + HDR_EXTRAS_START, xs);
    storeU32(h + HDR_EXTRAS_SIZE, uint32_t(extras_.size()) | EXTRAS_SIZE_MARK);
    for (int t = 0; t < TABLE_COUNT; ++t) {
        const TableLayout& tl = TABLES[size_t(t)];
        const int16_t size = checks ? tl.entryBytes : tl.oldEntryBytes;
        if (size == 0) continue;
        encodeTableDescriptor(h + tl.descriptorOffset, {size, int16_t(entryCount(t)), int32_t(tableOffset[size_t(t)])});
    }
    if (checks) {
        // Has to come after all the header fields and table descriptors, since it covers every
        // byte before it. The end sentinel directly follows the two CRC bytes.
        storeU16(h + HEADER_CRC, crc16(std::span<const uint8_t>(h, HEADER_CRC)));
        std::memcpy(h + HEADER_CRC + 2, HEADER_END.data(), 16);
    }

    out.append(entities_.bytes());
    if (checks) putSentinel(out, ENTITIES_END);
    for (int t = 0; t < TABLE_COUNT; ++t) {
        const TableLayout& tl = TABLES[size_t(t)];
        if ((checks ? tl.entryBytes : tl.oldEntryBytes) == 0) continue;
        if (checks) putSentinel(out, tl.begin);
        assert(out.size() == tableOffset[size_t(t)]);
        // Only block entries use the offset. Other tables can have more entries than there are
        // blocks, so the index is checked before blockRel is read and 0 is passed for the rest.
        for (size_t i = 0; i < entryCount(t); ++i) out.append(tableEntry(t, i, i < blockRel.size() ? blockRel[i] : 0));
        if (checks) putSentinel(out, tl.end);
    }
    if (checks) putSentinel(out, BLOCKS_BEGIN);
    assert(out.size() == bs);
    for (const BlockEntry& b : blocks_)
        if (b.defined && !b.noDefinition) out.append(b.bytes);
    if (checks) {
        putSentinel(out, BLOCKS_END);
        putSentinel(out, EXTRAS_BEGIN);
    }
    assert(out.size() == xs);
    out.append(extras_.bytes());
    if (checks) {
        putSentinel(out, EXTRAS_END);
        putSentinel(out, DIRECTORY_BEGIN);
        // Marks the directory's start behind its sentinel. The directory repeats the section
        // offsets and table descriptors from the header, ends with its own file offset, and has a
        // CRC over everything from here up to that offset.
        const size_t dir = out.size();
        out.u16(DIRECTORY_MARK);
        out.u16(DIRECTORY_BYTES);
        out.u32(es);
        out.u32(ee);
        out.u32(bs);
        out.u32(xs);
        out.zeros(10);
        out.u16(TABLE_COUNT);
        for (int t = 0; t < TABLE_COUNT; ++t) {
            const TableLayout& tl = TABLES[size_t(t)];
            out.u16(tl.id);
            out.i16(tl.entryBytes);
            out.i16(int16_t(entryCount(t)));
            out.u32(tableOffset[size_t(t)]);
        }
        out.u32(uint32_t(dir));
        out.u16(crc16(std::span<const uint8_t>(out.bytes().data() + dir, out.size() - dir)));
        putSentinel(out, DIRECTORY_END);
    }
    return std::move(out.bytes());
}

}  // namespace lum::dwg_writer
