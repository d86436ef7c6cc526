// The colour index's RGB and the screen colours, and the paper sizes by name or as WxHmm.

#include <gtest/gtest.h>

#include "export/colour_table.h"
#include "export/page_size.h"

namespace lum::exporting {
namespace {

TEST(ColourTable, IndexColoursFollowTheHueWheelAndItsShades) {
    struct Case {
        int number;
        Rgb rgb;
    };
    // From 10 to 249 the tens step the hue by 15 degrees and the units pick the shade, odd ones
    // being half saturated. Number 20 has hue 15, so its green is 255 * 15 / 60 = 63.75, kept as
    // 63: fractions are dropped.
    const Case cases[] = {
        {1, {255, 0, 0}},     {2, {255, 255, 0}},     {3, {0, 255, 0}},    {5, {0, 0, 255}},
        {8, {128, 128, 128}}, {9, {192, 192, 192}},   {10, {255, 0, 0}},   {11, {255, 127, 127}},
        {12, {165, 0, 0}},    {13, {165, 82, 82}},    {18, {38, 0, 0}},    {19, {38, 19, 19}},
        {20, {255, 63, 0}},   {21, {255, 159, 127}},  {22, {165, 41, 0}},  {30, {255, 127, 0}},
        {40, {255, 191, 0}},  {50, {255, 255, 0}},    {90, {0, 255, 0}},   {130, {0, 255, 255}},
        {170, {0, 0, 255}},   {210, {255, 0, 255}},   {240, {255, 0, 63}}, {249, {38, 19, 23}},
        {250, {51, 51, 51}},  {255, {255, 255, 255}},
    };
    // The message prints the int, as a uint8_t would be streamed as a character.
    for (const Case& c : cases) EXPECT_EQ(indexColour(uint8_t(c.number)), c.rgb) << c.number;
}

TEST(ColourTable, ScreenColoursAreTheViewersPalette) {
    EXPECT_EQ(screenColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(screenColour(1), (Rgb{255, 0, 0}));
    // Unlike indexColour(5), which is pure blue, so the two tables are not interchangeable.
    EXPECT_EQ(screenColour(5), (Rgb{0, 85, 255}));
    EXPECT_EQ(screenColour(15), (Rgb{85, 85, 85}));
    // 23 is 10111 in binary, and its low four bits are 7.
    EXPECT_EQ(screenColour(16 + 7), screenColour(7));  // only the low four bits index
}

TEST(PageSize, NamesAndMillimetres) {
    struct Case {
        const char* text;
        bool valid;
        double w, h;
    };
    // Names and the unit match in either case, and sides may have decimals. A missing side or
    // unit, another unit, a zero or negative side and one of 9000 mm are refused.
    const Case cases[] = {
        {"A4", true, 210, 297},      {"a3", true, 297, 420},
        {"A0", true, 841, 1189},     {"Letter", true, 215.9, 279.4},
        {"100x50mm", true, 100, 50}, {"12.5X8MM", true, 12.5, 8},
        {"B5", false, 0, 0},         {"0x10mm", false, 0, 0},
        {"10x", false, 0, 0},        {"10x10cm", false, 0, 0},
        {"mm", false, 0, 0},         {"x10mm", false, 0, 0},
        {"10x-5mm", false, 0, 0},    {"9000x10mm", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto page = parsePageSize(c.text);
        // ASSERT stops the test on a mismatch, so past it an empty page is an expected refusal and
        // its zero sizes are not compared.
        ASSERT_EQ(page.has_value(), c.valid) << c.text;
        if (!page) continue;
        EXPECT_DOUBLE_EQ(page->widthMm, c.w) << c.text;
        EXPECT_DOUBLE_EQ(page->heightMm, c.h) << c.text;
    }
}

}  // namespace
}  // namespace lum::exporting
