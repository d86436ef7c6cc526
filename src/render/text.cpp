// The text record handler: the placement product and the glyph pass through the record's
// output routine.
//
// Glyph strokes are emitted in glyph coordinates through the block 2D point routine of the
// running pass, with the block transform replaced for the duration by
//   (depth 0)  E * T * R * S  with an extrusion,  T * R * S  without;
//   (depth >0) B * E * T * R * S (E only with an extrusion),
// where T moves to the insertion point, R turns by the rotation (left out when it is exactly 0)
// and S scales by (width, height) for SHX text or by 0.018 of that for the vector font. The
// output routine the walker chose stays in force, so a thick text keeps its vertical edges.
#include <algorithm>
#include <cmath>

#include "dwg/shx_font.h"
#include "platform/bytes.h"
#include "render/extents_bounds.h"
#include "render/glyph_projection.h"
#include "render/project_point.h"
#include "render/shx_interpreter.h"
#include "render/text.h"

namespace lum::render {

namespace {

// Passes glyph vertices to the point routine and finished strokes to the output routine.
class RecordStrokes final : public StrokeTarget {
public:
    // A usable projection was composed for the plain 2D routine at elevation 0 (its z column
    // finite): the placer may take those points.
    RecordStrokes(Renderer& r, PointRoutine point, const GlyphProjection& projection)
        : r_(r),
          point_(point),
          placer_(r, projection),
          composed_(point == POINTS_DRAW_BLOCK[display_list::RF_PLANAR] && projection.usable) {}
    void vertex(float x, float y, uint32_t slot) override { point_(r_, x, y, 0.0f, slot); }
    // The draw pass's plain 2D routine is done here for the whole batch (the bulk of text
    // vertices): by the composed map where it gives the same slot, else the routine's steps.
    void vertices(const float* xy, uint32_t count, uint32_t firstSlot) override {
        if (composed_) {
            placer_.place(xy, count, firstSlot);
        } else if (point_ == POINTS_DRAW_BLOCK[display_list::RF_PLANAR]) {
            for (uint32_t i = 0; i < count; ++i)
                projectBlockPointInline(r_, xy[2 * i], xy[2 * i + 1], r_.record.elevation, firstSlot + i);
        } else {
            for (uint32_t i = 0; i < count; ++i) point_(r_, xy[2 * i], xy[2 * i + 1], 0.0f, firstSlot + i);
        }
    }
    void stroke(uint32_t count) override { r_.record.output(r_, 0, count); }
    // Both vertices are the same point: projected once.
    void dot(float x, float y) override {
        vertex(x, y, 0);
        repeatPointSlot(r_, 0, 1);
        stroke(2);
    }

private:
    Renderer& r_;
    PointRoutine point_;
    GlyphPlacer placer_;
    bool composed_;
};

Matrix4 product(const Matrix4& a, const Matrix4& b) {
    Matrix4 c;
    multiplyMatrix4(a, b, c);
    return c;
}

bool allFinite(const Matrix4& m) {
    float sum = 0.0f;
    for (float v : m) sum += v * 0.0f;  // NaN when any entry is infinite or NaN
    return sum == 0.0f;
}

// m * T, m * R and m * S for a finite m (and finite factors): the entries multiplyMatrix4 gives,
// without its products by 0 and 1 (the sums are taken in double in the same order). A zero may
// come out with the other sign, which no later step sees.
void translateRight(Matrix4& m, float x, float y, float z) {
    for (int i = 0; i < 4; ++i) {
        const double sum = 0.0 + double(m[4 * i]) * x + double(m[4 * i + 1]) * y + double(m[4 * i + 2]) * z +
                           double(m[4 * i + 3]);
        m[4 * i + 3] = float(sum);
    }
}
void rotateRight(Matrix4& m, float c, float s) {
    for (int i = 0; i < 4; ++i) {
        const double a0 = m[4 * i], a1 = m[4 * i + 1];
        m[4 * i] = float(0.0 + a0 * c + a1 * s);
        m[4 * i + 1] = float(0.0 + a0 * -s + a1 * c);
    }
}
void scaleRight(Matrix4& m, float sx, float sy) {
    for (int i = 0; i < 4; ++i) {
        m[4 * i] = float(double(m[4 * i]) * sx);
        m[4 * i + 1] = float(double(m[4 * i + 1]) * sy);
    }
}

const dwg::ShxFont* styleFont(const Renderer& r, int16_t style) {
    const RenderView* view = r.view;
    if (view == nullptr || view->fontTable == nullptr || style < 0 || style >= view->fontCount) return nullptr;
    const dwg::ShxFont* font = view->fontTable[style];
    return font;
}

// The box of the characters (and, for SHX text, r.caches.shxRuns), from the memo when this record's
// characters were boxed before and, for SHX text, no run has been stored since.
bool stringBox(Renderer& r, const uint8_t* body, const uint8_t* characters, int n, const dwg::ShxFont* font,
               GlyphBox& box) {
    TextMemo& memo = r.caches.texts;
    if (memo.slots.empty()) memo.slots.resize(TextMemo::SLOTS);
    TextMemo::Slot& slot = memo.slots[(reinterpret_cast<uintptr_t>(body) >> 2) & (TextMemo::SLOTS - 1)];
    const uint64_t stores = r.caches.shxGlyphs.stores;
    if (slot.body == body && slot.font == font && (font == nullptr || slot.glyphStores == stores) &&
        slot.characters.size() == size_t(n) && std::equal(characters, characters + n, slot.characters.begin())) {
        box = slot.box;
        r.caches.shxRuns = slot.runs;
        return slot.boxed;
    }
    const bool boxed = font ? shxStringBoxFromCache(characters, n, *font, r.caches.shxGlyphs, box, r.caches.shxRuns,
                                                    &memo.prefix)
                            : vectorStringBox(characters, n, r.vectorFont, box);
    // For SHX text only a string the cache holds whole is kept: the others are run, which stores.
    if (font == nullptr || !r.caches.shxRuns.empty()) {
        slot.body = body;
        slot.font = font;
        slot.glyphStores = stores;
        slot.characters.assign(characters, characters + n);
        slot.boxed = boxed;
        slot.box = box;
        slot.runs = r.caches.shxRuns;
    }
    return boxed;
}

}  // namespace

const uint8_t* drawText(Renderer& r, const uint8_t* body) {
    const uint8_t* next = body + r.record.bodyBytes;
    if (r.record.bodyBytes < display_list::TXT_CHARS) return next;
    const float z = loadF32(body + display_list::TXT_Z);
    const float x = loadF32(body + display_list::TXT_X);
    const float y = loadF32(body + display_list::TXT_Y);
    const float width = loadF32(body + display_list::TXT_WIDTH);
    const float height = loadF32(body + display_list::TXT_HEIGHT);
    const float rotation = loadF32(body + display_list::TXT_ROTATION);
    const int16_t style = loadI16(body + display_list::TXT_STYLE);
    const uint32_t stored = loadU16(body + display_list::TXT_LENGTH);
    const int n = int(std::min<uint32_t>(stored, r.record.bodyBytes - display_list::TXT_CHARS));
    const uint8_t* characters = body + display_list::TXT_CHARS;
    // Inside a reference a text costs the pass's block work by its characters (every pass runs
    // their strokes, the extents pass through the point routines), each as two records.
    if (r.depth > 0) r.walk.blockWork += int64_t(TEXT_CHARACTER_BLOCK_WORK) * n;

    // A shape draws only with its own file, whether SHX text is on or not (that switch is about
    // text); a text falls back on the vector font.
    const bool shape = loadU16(body + display_list::TXT_FORM) == display_list::TEXT_SHAPE;
    const dwg::ShxFont* font = (r.shxTextOn || shape) ? styleFont(r, style) : nullptr;
    if (shape && (font == nullptr || n < 2)) return next;

    const Matrix4 saved = r.block.transform;
    const bool extruded = (r.record.header.flags & display_list::RF_EXTRUSION) != 0;
    const Matrix4 translate = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
    const float sx = font ? width : width * VECTOR_FONT_SCALE;
    const float sy = font ? height : height * VECTOR_FONT_SCALE;
    float c = 1.0f, s = 0.0f;
    if (rotation != 0.0f) {
        r.caches.textRotation.of(rotation);
        c = r.caches.textRotation.c;
        s = r.caches.textRotation.s;
    }
    Matrix4 m;
    if (r.depth == 0) {
        m = extruded ? product(extrusionMatrix4(r), translate) : translate;
    } else {
        m = extruded ? product(saved, extrusionMatrix4(r)) : saved;
        if (allFinite(m) && std::isfinite(x + y + z)) translateRight(m, x, y, z);
        else
            m = product(m, translate);
    }
    const bool finite = allFinite(m) && std::isfinite(c + s + sx + sy);
    if (rotation != 0.0f) {
        if (finite) rotateRight(m, c, s);
        else
            m = product(m, Matrix4{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
    if (finite && allFinite(m)) scaleRight(m, sx, sy);
    else
        m = product(m, Matrix4{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    r.block.transform = m;

    // The block 2D routine of the running pass (its thick variant for a thick text): the
    // extrusion is already in the matrix.
    const PointGroup& group = r.pass.blockPoints ? *r.pass.blockPoints : POINTS_DRAW_BLOCK;
    const bool thick = (r.record.header.flags & display_list::RF_THICKNESS) != 0;
    const PointRoutine point =
        group[thick ? (display_list::RF_THICKNESS | display_list::RF_PLANAR) : display_list::RF_PLANAR];
    const float savedElevation = r.record.elevation;
    r.record.elevation = 0.0f;

    // Glyph points of the draw pass's plain 2D routine may take the composed map; a vector text
    // whose points all land on one pixel may be left out by the pass's cull.
    GlyphProjection projection;
    r.caches.shxRuns.clear();
    // An extents walk leaves out a vector-font text whose glyph points all lie within the
    // extents so far (its points are the string box's corners at most: no cull there).
    if (r.extentsLeaveOutInside && !shape && font == nullptr && r.vectorFont.loaded && r.record.output != nullptr &&
        &group == &POINTS_EXTENTS_BLOCK) {
        GlyphBox glyphs;
        if (vectorStringBox(characters, n, r.vectorFont, glyphs) &&
            glyphPointsWithinExtents(r, m, glyphs.minX, glyphs.minY, glyphs.maxX, glyphs.maxY, thick)) {
            r.record.elevation = savedElevation;
            r.block.transform = saved;
            return next;
        }
    }
    const bool planarDraw = point == POINTS_DRAW_BLOCK[display_list::RF_PLANAR];
    bool culled = false;
    GlyphBox box;
    if (shape) {
        if (r.record.output != nullptr) {
            RecordStrokes strokes(r, point, projection);
            drawShxShape(*font, loadU16(characters), strokes);
        }
        r.record.elevation = savedElevation;
        r.block.transform = saved;
        return next;
    }
    if (planarDraw && (font || r.vectorFont.loaded)) {
        // An SHX text's box is known once the glyph cache holds all its characters.
        const bool boxed = stringBox(r, body, characters, n, font, box);
        if (boxed) {
            projection = composeGlyphProjection(r, box.reach());
            culled = r.pass.textCull(projection, box);
        } else if (font) {
            projection = composeGlyphProjection(r, 8.0f * float(n + 2));
        }
    }

    if (r.record.output != nullptr && culled) {
        // The whole text lands on one pixel: that pixel, in the text's colour.
        RecordStrokes strokes(r, point, projection);
        strokes.dot(box.centreX(), box.centreY());
    } else if (r.record.output != nullptr) {
        RecordStrokes strokes(r, point, projection);
        if (font && !r.caches.shxRuns.empty()) {
            // Every character is cached: the runs just found. A character whose vertices all land
            // on one pixel sets just that pixel.
            for (const ShxGlyphRun* run : r.caches.shxRuns) {
                if (!r.pass.textCull(projection, run->box)) replayShxRun(*run, strokes);
                else
                    strokes.dot(run->box.centreX(), run->box.centreY());
            }
        } else if (font)
            drawShxString(characters, n, *font, strokes, &r.caches.shxGlyphs);
        else if (r.vectorFont.loaded)
            drawVectorString(characters, n, r.vectorFont, strokes, r.pass.textCull, projection);
    }

    r.record.elevation = savedElevation;
    r.block.transform = saved;
    return next;
}

void installTextHandler(Renderer& r) { setTextHandler(r, &drawText); }

bool keepEveryText(const GlyphProjection&, const GlyphBox&) { return false; }

bool skipOnePixelText(const GlyphProjection& projection, const GlyphBox& box) {
    return glyphBoxOnOnePixel(projection, box);
}

}  // namespace lum::render
