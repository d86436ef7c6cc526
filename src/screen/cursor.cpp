// The three cursor figures, XOR-drawn as two-vertex chains through the clipped polyline, so
// that drawing one again at the same place erases it.
#include <array>

#include "screen/driver.h"
#include "screen/input.h"
#include "screen/lines.h"

namespace lum::screen {

namespace {

// Leaves OP_REPLACE set on return, whatever raster op was set before, and does not put the earlier
// colour back.
void xorSegments(Screen& screen, std::span<const LineSegment> segments) {
    setColour(screen, ScreenColour::Red);
    setRasterOp(screen, OP_XOR);
    for (const LineSegment& s : segments) {
        const std::array<int16_t, 4> chain = {s.x1, s.y1, s.x2, s.y2};
        // Each segment is a chain of its own, so no line joins the end of one arm to the start of
        // the next.
        drawPolylineClipped(screen, std::span<const int16_t>(chain), 2, 4);
    }
    setRasterOp(screen, OP_REPLACE);
}

// The sum is an int; the cast lets it stand in a braced int16_t initialiser.
int16_t at(int16_t v, int d) { return int16_t(v + d); }

}  // namespace

// Two single lines crossing at the point: x = 100 gives a horizontal arm from 84 to 116.
void drawCursorCrosshair(Screen& screen, int16_t x, int16_t y) {
    const std::array<LineSegment, 2> lines = {{
        {at(x, -16), y, at(x, 16), y},
        {x, at(y, -16), x, at(y, 16)},
    }};
    xorSegments(screen, lines);
}

// Arms are doubled towards larger x and y only: y = 50 gives rows 50 and 51.
void drawCursorBold(Screen& screen, int16_t x, int16_t y) {
    const std::array<LineSegment, 4> lines = {{
        {at(x, -8), y, at(x, 8), y},
        {at(x, -8), at(y, 1), at(x, 8), at(y, 1)},
        {x, at(y, -8), x, at(y, 8)},
        {at(x, 1), at(y, -8), at(x, 1), at(y, 8)},
    }};
    xorSegments(screen, lines);
}

// A third line on the other side centres each arm on the point: y = 50 gives rows 49 to 51.
void drawCursorHeavy(Screen& screen, int16_t x, int16_t y) {
    const std::array<LineSegment, 6> lines = {{
        {at(x, -8), y, at(x, 8), y},
        {at(x, -8), at(y, 1), at(x, 8), at(y, 1)},
        {at(x, -8), at(y, -1), at(x, 8), at(y, -1)},
        {x, at(y, -8), x, at(y, 8)},
        {at(x, 1), at(y, -8), at(x, 1), at(y, 8)},
        {at(x, -1), at(y, -8), at(x, -1), at(y, 8)},
    }};
    xorSegments(screen, lines);
}

}  // namespace lum::screen
