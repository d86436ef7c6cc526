// The built-in vector font decoded once (format in render/text.h): per glyph its advance and the
// strokes its pairs make, as vertices relative to the pen at the glyph's start. Every glyph
// starts at pen y 0 (the pen's y goes back after each glyph), so a glyph drawn at pen x p emits
// exactly (p + x, y) for each vertex (x, y) held here; vertices are small integers, so adding p
// as a float gives the same values as stepping the pen.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace lum::render {

inline constexpr uint32_t VECTOR_GLYPH_COUNT = 99;

// A box in glyph coordinates; empty until a point is added.
struct GlyphBox {
    float minX = 3.4e38f, minY = 3.4e38f, maxX = -3.4e38f, maxY = -3.4e38f;

    bool empty() const { return minX > maxX; }
    void add(float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(const GlyphBox& b) {
        if (b.empty()) return;
        add(b.minX, b.minY);
        add(b.maxX, b.maxY);
    }
    float centreX() const { return 0.5f * (minX + maxX); }
    float centreY() const { return 0.5f * (minY + maxY); }
    // The largest |coordinate| of the box.
    float reach() const { return std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)}); }
};

struct VectorGlyph {
    bool present = false;  // the font holds the glyph whole; otherwise it draws nothing, no advance
    int32_t advance = 0;
    uint32_t firstStroke = 0;
    uint32_t strokeCount = 0;
    GlyphBox box;  // of the glyph's vertices relative to the pen (a present glyph has one at least)
};

struct VectorGlyphs {
    bool loaded = false;  // a font was given (lum.vf exists)
    std::array<VectorGlyph, VECTOR_GLYPH_COUNT> glyphs{};
    std::vector<uint32_t> strokeFirst;  // per stroke: its first vertex in xy
    std::vector<uint32_t> strokeCount;  // per stroke: vertices (at most MAX_STROKE_VERTICES)
    std::vector<float> xy;              // vertex pairs relative to the pen
};

// Decodes lum.vf's data (after its 4-byte header); an empty span gives a font that is not loaded.
VectorGlyphs decodeVectorFont(std::span<const uint8_t> data);

}  // namespace lum::render
