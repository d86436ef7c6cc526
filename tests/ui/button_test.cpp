// Push buttons: the face colour and the frame of each style.
#include <gtest/gtest.h>

#include "screen/driver.h"
#include "ui/button.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;

TEST(Button, EachStyleHasItsFaceAndFrame) {
    constexpr int COL = 20, ROW = 10;
    // Frame columns in screen pixels (the frame spans rows 12 ROW - 12 to 12 ROW + 4 of the
    // drawing area): x1 = 8 COL - 3 and x2 = 8 (COL + 2) + 1 for the two-letter text.
    constexpr int X1 = 8 * COL - 3, X2 = 8 * (COL + 2) + 1, MID_Y = 12 * ROW + 12 - 4;
    constexpr uint8_t PAGE = 5, WHITE = 7, BLACK = 0, DARK_GREY = 15;
    struct Case {
        int style;
        uint8_t face, left, insideLeft, right, outsideRight;
    };
    const Case cases[] = {
        {BUTTON_RAISED, 8, WHITE, PAGE, DARK_GREY, BLACK},
        {BUTTON_SUNKEN_DARK, 15, DARK_GREY, BLACK, WHITE, PAGE},
        {BUTTON_SUNKEN, 8, DARK_GREY, BLACK, WHITE, PAGE},
        {BUTTON_SUNKEN_RAISED, 8, WHITE, BLACK, DARK_GREY, BLACK},
        {4, 8, PAGE, PAGE, PAGE, PAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        UiRig rig;
        screen::setColour(rig.screen, PAGE);
        screen::fillPage(rig.screen, 0);
        drawButton(rig.screen, COL, ROW, "OK", c.style);
        EXPECT_EQ(rig.cells(COL, ROW, 2), "OK");
        EXPECT_EQ(rig.cellForeground(COL, ROW), BUTTON_TEXT_COLOUR);
        EXPECT_EQ(rig.cellBackground(COL, ROW), c.face);
        EXPECT_EQ(rig.pixel(X1, MID_Y), c.left);
        EXPECT_EQ(rig.pixel(X1 + 1, MID_Y), c.insideLeft);
        EXPECT_EQ(rig.pixel(X2, MID_Y), c.right);
        EXPECT_EQ(rig.pixel(X2 + 1, MID_Y), c.outsideRight);
    }
}

}  // namespace
}  // namespace lum::ui
