// Where the text drawing routines put their strokes: vertices in glyph coordinates into slots
// 0, 1, 2, ... of the stroke being built, then the finished stroke as a run of slots. The text
// handler passes them on to the record's point and output routines; tests and the glyph sheet
// record them.
#pragma once

#include <cstdint>

namespace lum::render {

// Longest stroke kept; further vertices of the same stroke are dropped.
inline constexpr uint32_t MAX_STROKE_VERTICES = 2304;

class StrokeTarget {
public:
    virtual ~StrokeTarget() = default;
    virtual void vertex(float x, float y, uint32_t slot) = 0;
    // count vertices (x, y pairs) into slots firstSlot, firstSlot + 1, ...: a batch the
    // receiver may handle in one tight loop.
    virtual void vertices(const float* xy, uint32_t count, uint32_t firstSlot) {
        for (uint32_t i = 0; i < count; ++i) vertex(xy[2 * i], xy[2 * i + 1], firstSlot + i);
    }
    // The stroke made of slots 0 .. count - 1 is complete.
    virtual void stroke(uint32_t count) = 0;
    // A stroke of two coinciding vertices: what lands on one pixel sets that pixel.
    virtual void dot(float x, float y) {
        vertex(x, y, 0);
        vertex(x, y, 1);
        stroke(2);
    }
};

}  // namespace lum::render
