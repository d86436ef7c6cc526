// Opaque text through the latches: one byte of the first cell is painted in the background
// colour and read back, so the four latches hold the background in all 8 pixels. Then, with
// Enable Set/Reset selecting the foreground, each glyph row is written with the bit mask set to
// that row: masked pixels take the foreground, the others the latched background.
#include "screen/text.h"

#include "screen/driver.h"

namespace lum::screen {

namespace {

uint8_t glyphRow(const Screen& screen, uint8_t code, int row) {
    const size_t glyph = code <= 32 ? 0 : size_t(code) - 32;
    if ((glyph + 1) * GLYPH_HEIGHT > screen.rasterFont.size()) return 0;  // not all in the font
    return screen.rasterFont[glyph * GLYPH_HEIGHT + size_t(row)];
}

// Draws text whose first character's top byte is at plane offset start (may be off the page).
// Characters whose 12 rows do not all lie on the current page are skipped.
void drawTextBytes(Screen& screen, int32_t start, std::string_view text, uint8_t foreground, uint8_t background) {
    const int32_t pitch = screen.state.bytesPerRow;
    const int32_t pageBegin = screen.state.drawPageBase;
    const int32_t pageEnd = pageBegin + pitch * pageRows(screen.state);
    auto fits = [&](int32_t top) {
        return top >= pageBegin && top + (GLYPH_HEIGHT - 1) * pitch < pageEnd &&
               top + (GLYPH_HEIGHT - 1) * pitch < int32_t(platform::Vga::PLANE_BYTES);
    };

    size_t first = 0;
    while (first < text.size() && !fits(start + int32_t(first))) ++first;
    if (first == text.size()) return;

    platform::Vga& vga = screen.vga;
    const uint16_t latchByte = uint16_t(start + int32_t(first));
    setBitMask(screen, 0xFF);
    setEnableSetReset(screen, uint8_t(~background));
    vga.writeMemory(latchByte, 0xFF);
    (void)vga.readMemory(latchByte);
    vga.writeMemory(latchByte, 0);

    setEnableSetReset(screen, uint8_t(~foreground));
    for (size_t i = first; i < text.size(); ++i) {
        const int32_t top = start + int32_t(i);
        if (!fits(top)) continue;
        const uint8_t code = uint8_t(text[i]);
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            const uint8_t bits = glyphRow(screen, code, row);
            setBitMask(screen, bits);
            vga.writeMemory(uint16_t(top + row * pitch), bits);
        }
    }
    setBitMask(screen, 0xFF);
    // Back to the drawing colour the screen remembers: the renderer trusts it between writes.
    setEnableSetReset(screen, uint8_t(~screen.state.currentColour));
}

}  // namespace

void setRasterFont(Screen& screen, std::span<const uint8_t> glyphs) {
    screen.rasterFont = glyphs;
    screen.machine.backend.rasterFontLoaded(glyphs);
}

void drawTextCells(Screen& screen, const TextPlace& place, std::string_view text) {
    const int32_t screenRow = place.row == 0 ? 0 : 12 * int32_t(place.row) + 3;
    const int32_t start = int32_t(screen.state.drawPageBase) + screenRow * screen.state.bytesPerRow + place.col;
    drawTextBytes(screen, start, text, place.foreground, place.background);
}

void drawTextAt(Screen& screen, int16_t x, int16_t y, std::string_view text, uint16_t colours) {
    const int32_t screenRow = int32_t(y) + screen.state.drawAreaTop;
    const int32_t start = int32_t(screen.state.drawPageBase) + screenRow * screen.state.bytesPerRow + (x >> 3);
    drawTextBytes(screen, start, text, uint8_t(colours), uint8_t(colours >> 8));
}

std::string_view copyLineToField(std::span<char> field, std::string_view text) {
    auto endsLine = [&](size_t i) { return i >= text.size() || uint8_t(text[i]) <= 10; };
    size_t i = 0;
    size_t copied = 0;
    while (copied < field.size() && !endsLine(i)) field[copied++] = text[i++];
    while (!endsLine(i)) ++i;                     // the part of a long line that did not fit
    if (i < text.size() && text[i] != '\0') ++i;  // past LF and the other terminators, not NUL
    for (size_t k = copied; k < field.size(); ++k) field[k] = ' ';
    return text.substr(i);
}

}  // namespace lum::screen
