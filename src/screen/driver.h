// The VGA driver for the 640x480 16-colour planar mode: mode set, the two screen layouts, page
// fill and flip, colour and raster operation. Everything goes through the graphics controller
// (write mode 0, Enable Set/Reset for colour, Function Select for the raster operation, Bit
// Mask for the pixels), the CRT controller and the input status register of platform::Vga.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace lum::screen {

// Mode 12h, the palette, and the CRT controller values of both layouts (read once, here).
// The layout afterwards is LAYOUT_NORMAL.
void initGraphics(Screen& screen);

// 0 = LAYOUT_NORMAL, non-zero = LAYOUT_ANIMATION. Reprograms the CRT controller, then waits for
// one vertical retrace.
void setScreenLayout(Screen& screen, uint16_t animation);

// drawPageBase = offset, then the 32768 bytes of every plane from offset take the current colour.
void fillPage(Screen& screen, uint16_t offset);

// Display start address = offset, drawPageBase = 0, then waits for one vertical retrace.
void showPage(Screen& screen, uint16_t offset);

// Back to 80-column text mode (with the 8x8 font when the run started on an 8x8-font screen).
void restoreTextMode(Screen& screen);

// Colour (low 4 bits) of all following line, fill and page writes; kept in currentColour.
void setColour(Screen& screen, uint16_t colour);

// How following writes combine with the screen (a RasterOp value).
void setRasterOp(Screen& screen, uint16_t op);

// Rows of one page in the current layout (480 or 442).
inline uint16_t pageRows(const ScreenState& state) {
    constexpr uint16_t ROWS_NORMAL = 480, ROWS_ANIMATION = 442;
    return state.bytesPerRow == 80 ? ROWS_NORMAL : ROWS_ANIMATION;
}

// Register helpers shared by the drawing routines. The bit mask changes for every byte a line
// writes, so its port write is inline.
inline void setBitMask(Screen& screen, uint8_t mask) {
    constexpr uint16_t GC_PORT = 0x3CE;
    constexpr uint8_t GC_BIT_MASK = 8;
    screen.vga.outWord(GC_PORT, uint16_t(GC_BIT_MASK | (mask << 8)));
}
void setEnableSetReset(Screen& screen, uint8_t planes);
void waitVerticalRetrace(Screen& screen);

}  // namespace lum::screen
