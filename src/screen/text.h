// Opaque raster-font text on the grid of 8x12 text cells: glyph set bits in the foreground
// colour, clear bits in the background colour, every pixel of a cell written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/screen.h"

namespace lum::screen {

// Makes glyphs (224 glyphs of 12 bytes; glyph 0 for codes 0-32, glyph g for code g + 32) the
// font of all following text, and tells the back end. The bytes stay owned by the caller. Codes
// whose glyph lies beyond the end of the span draw blank.
void setRasterFont(Screen& screen, std::span<const uint8_t> glyphs);

// Draws text.size() characters from cell (col, row) rightward. Cell rows are absolute screen
// positions: row 0 covers screen rows 0-11, row r >= 1 rows 12r+3 to 12r+14.
void drawTextCells(Screen& screen, const TextPlace& place, std::string_view text);

// Draws text with its top-left pixel at (8 * (x / 8), y + drawAreaTop). colours: foreground in
// the low byte, background in the high byte.
void drawTextAt(Screen& screen, int16_t x, int16_t y, std::string_view text, uint16_t colours);

// The colours word of drawTextAt.
constexpr uint16_t colourWord(uint8_t foreground, uint8_t background) {
    return uint16_t(foreground | (background << 8));
}

// Copies one line of text (up to a code 0-10 or the end of the view) into field, at most
// field.size() characters, pads with spaces, and returns the text from the start of the next
// line. At a NUL, or at the end of the view, the result starts at the same place (repeated calls
// then give all-blank fields). field is not NUL-terminated; field.size() >= 1.
std::string_view copyLineToField(std::span<char> field, std::string_view text);

}  // namespace lum::screen
