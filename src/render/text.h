// Text records (type 17): placement on top of the block transform, then glyph strokes from the
// style's SHX font (when SHX text is on and the font is loaded) or from the built-in vector font.
//
// Built-in vector font (lum.vf after its 4-byte header): uint16 offsets from the data start;
// glyph g occupies offset[g + 1] up to offset[g + 2]. A glyph is an int8 advance width, one
// unused byte, then pairs (int8 dx, int8 e): e >> 1 (arithmetic) is the y step, bit 0 of e lifts
// the pen before the step.
#pragma once

#include <cstdint>
#include <span>

#include "render/renderer.h"
#include "render/stroke_target.h"
#include "render/vector_glyphs.h"

namespace lum::render {

// Glyph units per text height: 1 / 0.018, about 55.6.
inline constexpr float VECTOR_FONT_SCALE = 0.018f;

// Vector glyph for character code c: 0, 1, 2 become 0x81, 0x82, 0x80 (degree, plus/minus,
// diameter); index = c - 32 modulo 65536, and an index of 99 or more becomes 63.
uint16_t vectorGlyphIndex(uint8_t c);

// Draws n characters in glyph units, pen starting at the origin. Glyphs that the font does not
// hold whole (offsets outside the data) draw nothing and do not advance.
void drawVectorString(const uint8_t* characters, int n, const VectorGlyphs& font, StrokeTarget& target);
// The same, leaving out every glyph for which skip(projection, box of the glyph's vertices) holds.
void drawVectorString(const uint8_t* characters, int n, const VectorGlyphs& font, StrokeTarget& target, TextCull skip,
                      const GlyphProjection& projection);
// The same from the font's bytes (decoded for the call).
void drawVectorString(const uint8_t* characters, int n, std::span<const uint8_t> vectorFont, StrokeTarget& target);
// Box of the vertices those n characters emit; false when they emit none.
bool vectorStringBox(const uint8_t* characters, int n, const VectorGlyphs& font, GlyphBox& box);

// The type-17 draw handler (draw, pick and extents passes alike).
const uint8_t* drawText(Renderer& r, const uint8_t* body);

// Puts drawText into the renderer's draw tables.
void installTextHandler(Renderer& r);

}  // namespace lum::render
