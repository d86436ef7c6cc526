// Drawing with the built-in vector font (format in render/text.h): the font decoded once into
// strokes per glyph, and strings drawn from the decoded glyphs.
#include <algorithm>
#include <array>

#include "platform/bytes.h"
#include "render/glyph_projection.h"
#include "render/text.h"

namespace lum::render {

// Maps a character code to a glyph slot that is always below 99, so callers index the glyph array
// without a check. 'A' (65) gives 33 and code 1 gives 0x82 - 32 = 98. Code 10 wraps to 65514 and
// so falls to 63, as every code from 3 to 31 does.
uint16_t vectorGlyphIndex(uint8_t c) {
    constexpr uint8_t SYMBOL_GLYPHS[3] = {0x81, 0x82, 0x80};  // degree, plus/minus, diameter
    const uint16_t code = c < 3 ? SYMBOL_GLYPHS[c] : c;
    const uint16_t index = uint16_t(code - 32);
    return index >= VECTOR_GLYPH_COUNT ? 63 : index;
}

VectorGlyphs decodeVectorFont(std::span<const uint8_t> font) {
    VectorGlyphs out;
    out.loaded = !font.empty();
    for (uint32_t g = 0; g < VECTOR_GLYPH_COUNT; ++g) {
        const size_t entry = 2 * (size_t(g) + 1);
        // Glyph g needs two offsets, four bytes from entry: glyph 0 reads bytes 2 to 5. A table
        // that ends earlier leaves the glyph not present.
        if (entry + 4 > font.size()) continue;
        const size_t start = loadU16(font.data() + entry);
        const size_t end = loadU16(font.data() + entry + 2);
        // The glyph must hold at least its advance and the unused byte; this also rejects an end
        // that lies before the start.
        if (start + 2 > end || end > font.size()) continue;

        VectorGlyph& glyph = out.glyphs[g];
        glyph.present = true;
        glyph.advance = int8_t(font[start]);
        glyph.firstStroke = uint32_t(out.strokeFirst.size());
        int penX = 0, penY = 0;
        size_t p = start + 2;
        uint32_t run = 0;
        auto step = [&] {
            penX += int8_t(font[p]);
            // The arithmetic shift keeps the sign: e = -3 gives a y step of -2, with bit 0 set.
            penY += int8_t(font[p + 1]) >> 1;
        };
        auto lifts = [&] { return (font[p + 1] & 1) != 0; };
        auto emit = [&] {
            if (run == 0) out.strokeFirst.push_back(uint32_t(out.xy.size() / 2));
            // Past the limit the pen still moves but no vertex is stored, so later strokes keep
            // their place and each stroke fits the fixed buffer in drawVectorString.
            if (run >= MAX_STROKE_VERTICES) return;
            const float x = float(penX), y = float(penY);
            out.xy.push_back(x);
            out.xy.push_back(y);
            glyph.box.add(x, y);
            ++run;
        };
        auto finish = [&] {
            out.strokeCount.push_back(run);
            run = 0;
        };
        // A lift in the first pair only moves the starting point; otherwise a one-vertex stroke at
        // the origin would be stored and would widen the box.
        if (p + 2 <= end && lifts()) {
            step();
            p += 2;
        }
        // Emitted even when no pairs follow, so a present glyph has at least one stroke and a box
        // that is not empty.
        emit();
        for (; p + 2 <= end; p += 2) {
            step();
            // The stroke is closed after the step, so the new position opens the next one. From
            // the origin, the pairs (2, 8) and (3, 5) draw to (2, 4), then start a new stroke at
            // (5, 6).
            if (lifts()) finish();
            emit();
        }
        finish();
        glyph.strokeCount = uint32_t(out.strokeFirst.size()) - glyph.firstStroke;
    }
    return out;
}

namespace {

// The box of a glyph's vertices drawn at pen x: they are pen + x, so the box moves by the same
// float sums.
GlyphBox placedBox(const VectorGlyph& glyph, float pen) {
    return {pen + glyph.box.minX, glyph.box.minY, pen + glyph.box.maxX, glyph.box.maxY};
}

}  // namespace

void drawVectorString(const uint8_t* characters, int n, const VectorGlyphs& font, StrokeTarget& target, TextCull skip,
                      const GlyphProjection& projection) {
    if (characters == nullptr) return;
    int32_t penX = 0;
    std::array<float, 2 * MAX_STROKE_VERTICES> xy;
    for (int i = 0; i < n; ++i) {
        const VectorGlyph& glyph = font.glyphs[vectorGlyphIndex(characters[i])];
        if (!glyph.present) continue;
        const float pen = float(penX);
        // A skipped glyph still advances the pen, so the glyphs after it stay where they belong.
        if (skip(projection, placedBox(glyph, pen))) {
            penX += glyph.advance;
            continue;
        }
        for (uint32_t s = glyph.firstStroke; s < glyph.firstStroke + glyph.strokeCount; ++s) {
            const uint32_t count = font.strokeCount[s];
            const float* from = font.xy.data() + 2 * size_t(font.strokeFirst[s]);
            for (uint32_t k = 0; k < count; ++k) {
                xy[2 * k] = pen + from[2 * k];
                xy[2 * k + 1] = from[2 * k + 1];
            }
            target.vertices(xy.data(), count, 0);
            target.stroke(count);
        }
        penX += glyph.advance;
    }
}

void drawVectorString(const uint8_t* characters, int n, const VectorGlyphs& font, StrokeTarget& target) {
    drawVectorString(characters, n, font, target, keepEveryText, GlyphProjection{});
}

void drawVectorString(const uint8_t* characters, int n, std::span<const uint8_t> font, StrokeTarget& target) {
    // The whole font is decoded on every call; repeated drawing is cheaper with a VectorGlyphs
    // kept by the caller.
    drawVectorString(characters, n, decodeVectorFont(font), target);
}

// Steps the pen as drawVectorString does, but without culling, so the box also covers glyphs that
// a draw may skip.
bool vectorStringBox(const uint8_t* characters, int n, const VectorGlyphs& font, GlyphBox& box) {
    box = {};
    if (characters == nullptr) return false;
    int32_t penX = 0;
    for (int i = 0; i < n; ++i) {
        const VectorGlyph& glyph = font.glyphs[vectorGlyphIndex(characters[i])];
        if (!glyph.present) continue;
        box.add(placedBox(glyph, float(penX)));
        penX += glyph.advance;
    }
    return !box.empty();
}

}  // namespace lum::render
