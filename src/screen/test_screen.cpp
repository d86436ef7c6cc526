// A picture of the driver's primitives for a first look at a new platform or back end.
#include "screen/test_screen.h"

#include <array>
#include <cstdio>

#include "screen/driver.h"
#include "screen/lines.h"
#include "screen/text.h"

namespace lum::screen {

void drawTestScreen(Screen& screen) {
    setRasterOp(screen, OP_REPLACE);
    setColour(screen, ScreenColour::LightGrey);
    fillBoxInterior(screen, -1, -13, 640, 468);  // the whole screen, menu bar included

    drawTextCells(screen, TextPlace{1, 0, ScreenColour::LightGrey, ScreenColour::Black}, "lum screen test");

    // Frame of the drawing area, then a fan of lines in the palette's colours.
    setColour(screen, ScreenColour::Black);
    const std::array<int16_t, 10> frame = {0, 0, 639, 0, 639, 467, 0, 467, 0, 0};
    drawPolyline(screen, std::span<const int16_t>(frame), 5, 4);
    for (int c = 1; c < 16; ++c) {
        setColour(screen, uint16_t(c));
        drawLine(screen, LineSegment{20, 40, int16_t(20 + 40 * c), 440});
    }

    // One swatch and one label per colour.
    for (int c = 0; c < 16; ++c) {
        const int16_t x = int16_t(360 + 16 * (c % 8));
        const int16_t y = int16_t(40 + 24 * (c / 8));
        setColour(screen, uint16_t(c));
        fillBoxInterior(screen, x, y, int16_t(x + 14), int16_t(y + 20));
    }
    char label[8];
    for (int c = 0; c < 16; ++c) {
        std::snprintf(label, sizeof label, "%2d", c);
        const uint8_t ink = c == ScreenColour::LightGrey ? uint8_t(ScreenColour::Black) : uint8_t(c);
        drawTextAt(screen, int16_t(360 + 32 * (c % 8)), int16_t(100 + 14 * (c / 8)), label,
                   colourWord(ink, ScreenColour::LightGrey));
    }

    // A pop-up: save the area, draw the box, restore the screen underneath.
    const BoxRecord box{40, 20, 20, 5};
    saveScreenArea(screen, box);
    setColour(screen, ScreenColour::White);
    fillBoxInterior(screen, 8 * 40 - 1, 12 * 20 + 3 - 12 - 1, 8 * 60, 12 * 25 + 3 - 12);
    drawTextCells(screen, TextPlace{41, 21, ScreenColour::DarkRed, ScreenColour::Yellow}, "pop-up");
    restoreScreenArea(screen, box);

    // A box that stays: frame and highlighted text.
    setColour(screen, ScreenColour::White);
    fillBoxInterior(screen, 360, 200, 600, 260);
    setColour(screen, ScreenColour::Black);
    const std::array<int16_t, 10> boxFrame = {360, 200, 600, 200, 600, 260, 360, 260, 360, 200};
    drawPolyline(screen, std::span<const int16_t>(boxFrame), 5, 4);
    drawTextAt(screen, 376, 212, "yellow on dark red", colourWord(ScreenColour::Yellow, ScreenColour::DarkRed));
    drawTextAt(screen, 376, 232, "black on white", colourWord(ScreenColour::Black, ScreenColour::White));
    setColour(screen, ScreenColour::Black);
}

}  // namespace lum::screen
