#include "screen/rubber_band.h"

#include <array>

#include "screen/driver.h"
#include "screen/lines.h"

namespace lum::screen {
namespace {

constexpr uint16_t RUBBER_COLOUR = ScreenColour::Red;

void outline(Screen& screen, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    const std::array<int16_t, 10> corners = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
    drawPolylineClipped(screen, std::span<const int16_t>(corners), 5, 4);
}

}  // namespace

void drawRubberRectangle(Screen& screen, int16_t x, int16_t y, int16_t w, int16_t h) {
    setColour(screen, RUBBER_COLOUR);
    setRasterOp(screen, OP_XOR);
    outline(screen, x, y, int16_t(x + w), int16_t(y + h));
    outline(screen, int16_t(x + 1), int16_t(y + 1), int16_t(x + w - 1), int16_t(y + h - 1));
    setRasterOp(screen, OP_REPLACE);
}

void drawRubberLine(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    setColour(screen, RUBBER_COLOUR);
    setRasterOp(screen, OP_XOR);
    const std::array<int16_t, 4> ends = {x1, y1, x2, y2};
    drawPolylineClipped(screen, std::span<const int16_t>(ends), 2, 4);
    setRasterOp(screen, OP_REPLACE);
}

}  // namespace lum::screen
