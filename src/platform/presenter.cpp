#include "platform/presenter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace lum::platform {
namespace {

// A plane byte spread over the eight pixels it covers, leftmost (bit 7) first: one byte of 0 or
// 1 a pixel, kept as the eight bytes a uint64_t holds. The four planes' spreads shifted by their
// plane number and or-ed give the pixels' indexes; no bit crosses into the next byte, so the
// bytes come out in the same order on any byte order.
constexpr std::array<uint64_t, 256> spreadPlaneBytes() {
    std::array<uint64_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        std::array<uint8_t, 8> pixels{};
        for (uint32_t x = 0; x < 8; ++x) pixels[x] = uint8_t((value >> (7 - x)) & 1);
        table[value] = std::bit_cast<uint64_t>(pixels);
    }
    return table;
}

constexpr std::array<uint64_t, 256> PLANE_BYTE_PIXELS = spreadPlaneBytes();

}  // namespace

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
            const uint64_t pixels = PLANE_BYTE_PIXELS[bytes & 0xFF] | PLANE_BYTE_PIXELS[(bytes >> 8) & 0xFF] << 1 |
                                    PLANE_BYTE_PIXELS[(bytes >> 16) & 0xFF] << 2 | PLANE_BYTE_PIXELS[bytes >> 24] << 3;
            std::memcpy(out, &pixels, sizeof pixels);
            out += sizeof pixels;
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
