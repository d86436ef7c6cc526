#include "platform/screen_text.h"

#include <array>

#include "platform/presenter.h"

namespace lum::platform {

namespace {

// True when the cell's pixels are `ink` where the glyph's bits are set and `paper` elsewhere for
// some pair of colours, with the glyph's bits taken as they are or inverted.
bool cellShows(const std::array<std::array<uint8_t, 8>, 12>& cell, const uint8_t* glyph, bool inverted) {
    int ink = -1, paper = -1;
    for (int y = 0; y < 12; ++y) {
        const uint8_t bits = inverted ? uint8_t(~glyph[y]) : glyph[y];
        for (int x = 0; x < 8; ++x) {
            int& colour = ((bits >> (7 - x)) & 1) ? ink : paper;
            if (colour < 0) colour = cell[y][x];
            else if (colour != cell[y][x])
                return false;
        }
    }
    return true;
}

}  // namespace

std::string decodeTextRow(std::span<const uint8_t> frame, std::span<const uint8_t> glyphs, int row) {
    if (row < 0 || row >= TEXT_ROWS || frame.size() != FRAME_PIXELS ||
        glyphs.size() < RASTER_GLYPHS * RASTER_GLYPH_BYTES)
        return std::string();
    const int top = textRowTop_px(row);
    std::string text;
    text.reserve(TEXT_COLUMNS);
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
        std::array<std::array<uint8_t, 8>, 12> cell{};
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x) cell[y][x] = frame[size_t(top + y) * FRAME_WIDTH_PX + size_t(column * 8 + x)];
        char shown = '?';
        for (size_t g = 0; g < RASTER_GLYPHS; ++g) {
            const uint8_t* glyph = glyphs.data() + g * RASTER_GLYPH_BYTES;
            if (cellShows(cell, glyph, false) || cellShows(cell, glyph, true)) {
                shown = char(g + 32);
                break;
            }
        }
        text.push_back(shown);
    }
    return text;
}

}  // namespace lum::platform
