#include "screen/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace lum::screen::testing {
namespace {

std::vector<uint8_t> makeFont(int glyphs = RASTER_FONT_GLYPHS) {
    std::vector<uint8_t> font(size_t(glyphs) * GLYPH_HEIGHT);
    for (int g = 0; g < glyphs; ++g)
        for (int r = 0; r < GLYPH_HEIGHT; ++r)
            font[size_t(g * GLYPH_HEIGHT + r)] = uint8_t((g * 29 + r * 71 + 5) ^ (r << 4));
    return font;
}

class TextTest : public ScreenTest {
protected:
    std::vector<uint8_t> font = makeFont();

    void SetUp() override {
        ScreenTest::SetUp();
        setRasterFont(screen, font);
    }

    // Whether the cell whose top byte is at plane offset top shows glyph g (or blank for -1).
    ::testing::AssertionResult showsGlyph(uint32_t top, int g, uint8_t fg, uint8_t bg, uint32_t pitch = 80) {
        for (int r = 0; r < GLYPH_HEIGHT; ++r) {
            const uint8_t bits = g < 0 ? 0 : font[size_t(g * GLYPH_HEIGHT + r)];
            const uint32_t at = top + uint32_t(r) * pitch;
            for (int x = 0; x < 8; ++x) {
                const uint32_t offset = at & 0xFFFF;
                uint8_t colour = 0;
                for (int p = 0; p < 4; ++p) colour |= uint8_t(((machine.vga.plane(p)[offset] >> (7 - x)) & 1) << p);
                const uint8_t want = (bits >> (7 - x)) & 1 ? fg : bg;
                if (colour != want)
                    return ::testing::AssertionFailure()
                           << "row " << r << " pixel " << x << ": " << int(colour) << " instead of " << int(want);
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TextTest, CodesMapToGlyphs) {
    struct Case {
        uint8_t code;
        int glyph;
    };
    const Case cases[] = {{' ', 0}, {'\t', 0}, {'\r', 0}, {0, 0}, {1, 0}, {'!', 1}, {'A', 33}, {255, 223}};
    paintPattern();
    for (const Case& c : cases) {
        const std::string text(1, char(c.code));
        drawTextCells(screen, TextPlace{5, 2, 8, 0}, text);
        EXPECT_TRUE(showsGlyph(27 * 80 + 5, c.glyph, 0, 8)) << "code " << int(c.code);
    }
}

TEST_F(TextTest, CellRowsAndColumns) {
    paintPattern();
    drawTextCells(screen, TextPlace{3, 0, 9, 2}, "Ab");
    EXPECT_TRUE(showsGlyph(0 * 80 + 3, 'A' - 32, 2, 9)) << "row 0 starts at screen row 0";
    EXPECT_TRUE(showsGlyph(0 * 80 + 4, 'b' - 32, 2, 9));
    drawTextCells(screen, TextPlace{0, 1, 7, 0}, "x");
    EXPECT_TRUE(showsGlyph(15 * 80, 'x' - 32, 0, 7)) << "row 1 starts at screen row 15";
    drawTextCells(screen, TextPlace{79, 38, 8, 1}, "z");
    EXPECT_TRUE(showsGlyph(459 * 80 + 79, 'z' - 32, 1, 8)) << "row 38, the status line";

    EXPECT_EQ(machine.vga.graphicsRegister(8), 0xFF);
    // Not left selecting the foreground: lines drawn next keep the colour the screen remembers.
    EXPECT_NE(screen.state.currentColour, 1);
    EXPECT_EQ(machine.vga.graphicsRegister(1), uint8_t(~screen.state.currentColour & 0x0F));
}

TEST_F(TextTest, TextRunsPastColumn79IntoTheNextPixelRow) {
    drawTextCells(screen, TextPlace{78, 3, 8, 0}, "abc");
    EXPECT_TRUE(showsGlyph(39 * 80 + 78, 'a' - 32, 0, 8));
    EXPECT_TRUE(showsGlyph(39 * 80 + 79, 'b' - 32, 0, 8));
    EXPECT_TRUE(showsGlyph(40 * 80 + 0, 'c' - 32, 0, 8));
}

TEST_F(TextTest, CountedTextDrawsEmbeddedNuls) {
    const std::string text("a\0b", 3);
    drawTextCells(screen, TextPlace{10, 4, 8, 0}, text);
    EXPECT_TRUE(showsGlyph(51 * 80 + 10, 'a' - 32, 0, 8));
    EXPECT_TRUE(showsGlyph(51 * 80 + 11, 0, 0, 8));
    EXPECT_TRUE(showsGlyph(51 * 80 + 12, 'b' - 32, 0, 8));
}

TEST_F(TextTest, DrawTextAtRoundsXDownAndAddsTheDrawingAreaTop) {
    setColour(screen, 5);
    drawTextAt(screen, 67, 20, "Q", 0x0801);
    EXPECT_TRUE(showsGlyph(32 * 80 + 8, 'Q' - 32, 1, 8));
    EXPECT_EQ(screen.state.currentColour, 5) << "text leaves currentColour alone";

    // In the animation layout: 74-byte rows, no menu bar, and the page being drawn.
    setScreenLayout(screen, 1);
    setColour(screen, 0);
    fillPage(screen, 32768);
    drawTextAt(screen, 16, 10, "R", 0x0902);
    EXPECT_TRUE(showsGlyph(32768 + 10 * 74 + 2, 'R' - 32, 2, 9, 74));
}

TEST_F(TextTest, GlyphsMissingFromAShortFontDrawBlank) {
    const std::vector<uint8_t> shortFont(font.begin(), font.begin() + 2 * GLYPH_HEIGHT + 5);
    setRasterFont(screen, shortFont);
    drawTextCells(screen, TextPlace{1, 1, 8, 0}, "!\"");
    EXPECT_TRUE(showsGlyph(15 * 80 + 1, 1, 0, 8));
    EXPECT_TRUE(showsGlyph(15 * 80 + 2, -1, 0, 8));
    EXPECT_EQ(backend.rasterFont().size(), shortFont.size()) << "the back end hears of the font";
}

TEST_F(TextTest, TextOffThePageIsNotDrawn) {
    paintPattern(38400, 65536);
    const Planes before = planes();
    drawTextCells(screen, TextPlace{10, 39, 8, 0}, "below");  // screen rows 471-482
    drawTextAt(screen, 0, 470, "below", 0x0800);
    drawTextCells(screen, TextPlace{-3, 0, 8, 0}, "abcd");  // first three left of the page
    EXPECT_TRUE(showsGlyph(0, 'd' - 32, 0, 8));
    const Planes after = planes();
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 38400; i < 65536; ++i) ASSERT_EQ(after[p][i], before[p][i]) << "byte " << i;
}

TEST(CopyLineToFieldTest, CopiesOneLineAndPads) {
    struct Case {
        std::string text;
        size_t width;
        std::string field;
        size_t next;  // offset of the returned view in text
    };
    const Case cases[] = {
        {"OPEN\nSAVE", 6, "OPEN  ", 5},
        {"ABCDEFGH\nX", 4, "ABCD", 9},
        {"ABCD\nX", 4, "ABCD", 5},
        {"", 3, "   ", 0},
        {std::string("AB\0CD", 5), 4, "AB  ", 2},  // stops at the NUL, returns it
        {std::string("\0", 1), 2, "  ", 0},
        {"A\tB", 4, "A   ", 2},      // TAB ends a line
        {"A\rB\n", 4, "A\rB ", 4},   // CR is copied
        {"TAIL", 8, "TAIL    ", 4},  // end of text without terminator
        {"LONGER", 3, "LON", 6},
    };
    for (const Case& c : cases) {
        std::string field(c.width, '#');
        const std::string_view rest = copyLineToField(field, c.text);
        EXPECT_EQ(field, c.field) << "text \"" << c.text << "\"";
        EXPECT_EQ(rest.data(), c.text.data() + c.next) << "text \"" << c.text << "\"";
        EXPECT_EQ(rest.size(), c.text.size() - c.next);
    }
}

TEST(CopyLineToFieldTest, RepeatedCallsAtTheEndGiveBlankFields) {
    const std::string text("MENU\nITEM\0", 10);
    std::string field(5, '#');
    std::string_view at = text;
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        at = copyLineToField(field, at);
        lines.push_back(field);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"MENU ", "ITEM ", "     ", "     "}));
    EXPECT_EQ(at.data(), text.data() + 9);
}

}  // namespace
}  // namespace lum::screen::testing
