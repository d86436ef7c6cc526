#include "ui/button.h"

#include "screen/screen.h"
#include "ui/box.h"

namespace lum::ui {

void drawButton(screen::Screen& screen, int col, int row, std::string_view text, int style) {
    const uint8_t face = style == BUTTON_SUNKEN_DARK ? BUTTON_FACE_DARK : BUTTON_FACE_LIGHT;
    drawCellsOnScreen(screen, {int8_t(col), uint8_t(row), face, BUTTON_TEXT_COLOUR}, text);
    const auto x1 = int16_t(8 * col - 3);
    const auto y1 = int16_t(12 * row - 12);
    const auto x2 = int16_t(8 * (col + int(text.size())) + 1);
    const auto y2 = int16_t(12 * row + 4);
    switch (style) {
        case BUTTON_RAISED: drawBevelFrame(screen, x1, y1, x2, y2); break;
        case BUTTON_SUNKEN_DARK:
        case BUTTON_SUNKEN: drawBevelFrame(screen, x2, y2, x1, y1); break;
        case BUTTON_SUNKEN_RAISED:
            drawBevelFrame(screen, x2, y2, x1, y1);
            drawBevelFrame(screen, x1, y1, x2, y2);
            break;
        default: break;
    }
}

}  // namespace lum::ui
