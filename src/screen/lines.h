// Line and area rasterisation: lines, vertex chains with and without clipping (the clipped one
// doubles as the pick hit test), box interiors, and the save stack of pop-up areas.
#pragma once

#include <cstdint>
#include <span>

#include "screen/screen.h"

namespace lum::screen {

// Incremental line with a 16-bit fixed-point error term, both ends included. Pixels off the
// current page are not written.
void drawLine(Screen& screen, const LineSegment& segment);

// A vertex chain held as int16 words: count vertices, each starting with int16 x, int16 y,
// vertex k + 1 starting strideBytes bytes after vertex k (an odd stride reads the words at those
// byte offsets, little-endian). Vertices that would lie beyond the end of the span are not read:
// the chain ends before them. The clipped one doubles as the pick hit test (Screen::hitTestState).
void drawPolyline(Screen& screen, std::span<const int16_t> vertices, uint16_t count, uint16_t strideBytes);
void drawPolylineClipped(Screen& screen, std::span<const int16_t> vertices, uint16_t count, uint16_t strideBytes);
// The pixel drawPolyline sets for a chain whose vertices all lie at (x, y), with the same
// register writes (the bit mask back to 0xFF even when the pixel is off the page).
void drawDot(Screen& screen, int16_t x, int16_t y);

// Fills the pixels strictly inside the rectangle (x1 < x2, y1 < y2, drawing-area coordinates)
// with the current colour. Rows off the page and columns outside 0-639 are left alone.
void fillBoxInterior(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Copies the area behind a box (one byte left of it, two pixel rows above it, 12 x height + 6
// rows of width + 2 bytes) onto the save stack in the off-screen video memory, and back.
// Strictly last-in first-out with the same BoxRecord. A save that does not fit the stack or
// whose area is not on the page is refused (returns false), and so is its matching restore.
bool saveScreenArea(Screen& screen, const BoxRecord& box);
bool restoreScreenArea(Screen& screen, const BoxRecord& box);

}  // namespace lum::screen
