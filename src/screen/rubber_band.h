// The rubber-band figures of the interactive zoom and pan: drawn with exclusive-or in colour 1
// and clipped to the clip rectangle, so drawing one twice restores the picture.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace lum::screen {

// Two nested closed outlines: (x, y) to (x + w, y + h), and inside it (x + 1, y + 1) to
// (x + w - 1, y + h - 1).
void drawRubberRectangle(Screen& screen, int16_t x, int16_t y, int16_t w, int16_t h);

// The line from (x1, y1) to (x2, y2).
void drawRubberLine(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace lum::screen
