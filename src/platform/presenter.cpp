#include "platform/presenter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lum::platform {

bool presentIndexes(const Vga& vga, std::span<uint8_t> frame) {
    if (frame.size() != FRAME_PIXELS) return false;
    if (vga.mode() != 0x12) {
        std::fill(frame.begin(), frame.end(), uint8_t(0));
        return true;
    }
    std::fill(frame.begin(), frame.end(), OVERSCAN_INDEX);
    const uint32_t width = std::min(vga.displayWidth_px(), FRAME_WIDTH_PX) & ~7u;
    const uint32_t height = std::min(vga.displayHeight_px(), FRAME_HEIGHT_PX);
    const uint32_t start = vga.displayStart(), pitch = vga.bytesPerRow();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = frame.data() + y * FRAME_WIDTH_PX;
        for (uint32_t column = 0; column < width / 8; ++column) {
            const uint32_t address = (start + y * pitch + column) & 0xFFFF;  // the window wraps
            const uint32_t bytes = vga.planeBytes(uint16_t(address));
            const uint8_t b0 = uint8_t(bytes), b1 = uint8_t(bytes >> 8), b2 = uint8_t(bytes >> 16),
                          b3 = uint8_t(bytes >> 24);
            for (int bit = 7; bit >= 0; --bit) {
                *out++ = uint8_t(((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) |
                                 (((b3 >> bit) & 1) << 3));
            }
        }
    }
    return true;
}

bool presentRgb(const Vga& vga, std::span<uint8_t> rgb) {
    if (rgb.size() != FRAME_PIXELS * 3) return false;
    std::vector<uint8_t> indexes(FRAME_PIXELS);
    presentIndexes(vga, indexes);
    std::array<Rgb, 17> colours{};
    for (uint8_t i = 0; i < 17; ++i) colours[i] = egaColourToRgb(vga.paletteRegister(i));
    if (vga.mode() != 0x12) colours[0] = Rgb{};
    uint8_t* out = rgb.data();
    for (uint8_t index : indexes) {
        const Rgb& c = colours[index];
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
    }
    return true;
}

}  // namespace lum::platform
