// Box interiors, painted a byte at a time with an edge mask at each end.
#include <algorithm>

#include "screen/driver.h"
#include "screen/lines.h"

namespace lum::screen {

namespace {

constexpr int32_t FILL_PITCH = 80;  // box fills address the normal layout
constexpr int32_t FILL_ROWS = 480;

void paintByte(Screen& screen, uint32_t offset, uint8_t mask) {
    if (mask == 0 || offset >= platform::Vga::PLANE_BYTES) return;
    setBitMask(screen, mask);
    (void)screen.vga.readMemory(uint16_t(offset));
    screen.vga.writeMemory(uint16_t(offset), 0xFF);
}

}  // namespace

void fillBoxInterior(Screen& screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Nothing to paint: no interior row, or a rectangle wholly off the row.
    if (int32_t(y2) - y1 < 2 || x1 >= x2 || x2 <= 0 || x1 + 1 > 639) return;
    const int32_t left = std::max<int32_t>(x1 + 1, 0);
    const int32_t right = std::min<int32_t>(x2, 640);
    const int32_t leftByte = left >> 3;
    const int32_t rightByte = right >> 3;
    const uint8_t leftMask = uint8_t(0xFF >> (left & 7));
    const uint8_t rightMask = uint8_t(~(0xFF >> (right & 7)));

    const int32_t top = screen.state.drawAreaTop;
    const int32_t firstRow = std::max<int32_t>(y1 + 1 + top, 0);
    const int32_t lastRow = std::min<int32_t>(y2 - 1 + top, FILL_ROWS - 1);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const uint32_t rowStart = screen.state.drawPageBase + uint32_t(row * FILL_PITCH);
        if (leftByte == rightByte) {
            paintByte(screen, rowStart + uint32_t(leftByte), uint8_t(leftMask | rightMask));
            continue;
        }
        paintByte(screen, rowStart + uint32_t(leftByte), leftMask);
        setBitMask(screen, 0xFF);
        const uint32_t inner = rowStart + uint32_t(leftByte + 1);
        if (rightByte > leftByte + 1 && inner < platform::Vga::PLANE_BYTES)
            screen.vga.readWriteRun(uint16_t(inner), uint32_t(rightByte - leftByte - 1), 0xFF);
        paintByte(screen, rowStart + uint32_t(rightByte), rightMask);
    }
    setBitMask(screen, 0xFF);
}

}  // namespace lum::screen
