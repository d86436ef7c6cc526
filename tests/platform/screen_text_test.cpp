#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/presenter.h"

namespace lum::platform {
namespace {

// A test font: glyph 0 blank, code c (33..255) a pattern made of its own code so that every
// glyph differs; code 'H' and code 255 share nothing with the blank.
std::vector<uint8_t> testFont() {
    std::vector<uint8_t> font(RASTER_GLYPHS * RASTER_GLYPH_BYTES, 0);
    for (size_t g = 1; g < RASTER_GLYPHS; ++g) {
        font[g * 12 + 2] = uint8_t(g + 32);
        font[g * 12 + 5] = 0x81;
        font[g * 12 + 9] = uint8_t(~(g + 32));
    }
    return font;
}

void drawCell(std::vector<uint8_t>& frame, const std::vector<uint8_t>& font, int column, int row, uint8_t code,
              uint8_t ink, uint8_t paper) {
    const size_t glyph = code <= 32 ? 0 : code - 32;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool set = (font[glyph * 12 + size_t(y)] >> (7 - x)) & 1;
            frame[size_t(textRowTop_px(row) + y) * FRAME_WIDTH_PX + size_t(column * 8 + x)] = set ? ink : paper;
        }
}

TEST(ScreenText, ReadsGlyphsInEitherPolarityAndUnknownCellsAsQuestionMarks) {
    const auto font = testFont();
    std::vector<uint8_t> frame(FRAME_PIXELS, 8);
    drawCell(frame, font, 0, 1, 'O', 0, 8);
    drawCell(frame, font, 1, 1, 'K', 2, 9);  // yellow on dark red
    drawCell(frame, font, 2, 1, 'z', 9, 2);  // the same colours swapped
    drawCell(frame, font, 79, 1, '~', 7, 0);
    frame[size_t(textRowTop_px(1) + 11) * FRAME_WIDTH_PX + 8 * 5 + 3] = 1;  // a stray third colour
    frame[size_t(textRowTop_px(1) + 10) * FRAME_WIDTH_PX + 8 * 5 + 2] = 4;
    const std::string row = decodeTextRow(frame, font, 1);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(0, 6), "OKz  ?");
    EXPECT_EQ(row[79], '~');
    EXPECT_EQ(decodeTextRow(frame, font, 2), std::string(80, ' '));
}

TEST(ScreenText, RowsSitWhereTheTextCellsAre) {
    const auto font = testFont();
    std::vector<uint8_t> frame(FRAME_PIXELS, 8);
    drawCell(frame, font, 3, 0, 'M', 0, 8);
    drawCell(frame, font, 3, 38, 'S', 0, 8);
    EXPECT_EQ(decodeTextRow(frame, font, 0)[3], 'M');
    EXPECT_EQ(decodeTextRow(frame, font, 38)[3], 'S');
    EXPECT_EQ(textRowTop_px(1), 15);
    EXPECT_EQ(textRowTop_px(38), 459);
    EXPECT_EQ(decodeTextRow(frame, font, 39), "");
    EXPECT_EQ(decodeTextRow(frame, font, -1), "");
    EXPECT_EQ(decodeTextRow(frame, std::vector<uint8_t>(10), 0), "");
}

}  // namespace
}  // namespace lum::platform
