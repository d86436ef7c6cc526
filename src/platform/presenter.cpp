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

// The same spread into the eight nibbles of four bytes, the left pixel of each byte in its high
// nibble: the four planes' spreads shifted by their plane number and or-ed give the packed
// 4-bit row, again without a bit crossing a byte.
constexpr std::array<uint32_t, 256> spreadPlaneBytesToNibbles() {
    std::array<uint32_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        std::array<uint8_t, 4> pixelPairs{};
        for (uint32_t x = 0; x < 8; ++x) pixelPairs[x / 2] |= uint8_t(((value >> (7 - x)) & 1) << ((x & 1) ? 0 : 4));
        table[value] = std::bit_cast<uint32_t>(pixelPairs);
    }
    return table;
}

constexpr std::array<uint32_t, 256> PLANE_BYTE_NIBBLES = spreadPlaneBytesToNibbles();

// Copies the visible part of the planes into rows of outRowBytes, the spread of each plane
// byte (table entries of type Spread) one after the other. Leaves the rest of the rows alone.
template <typename Spread>
void spreadVisiblePart(const Vga& vga, const std::array<Spread, 256>& table, uint8_t* rows, size_t outRowBytes) {
    const uint32_t width = std::min(vga.displayWidth_px(), FRAME_WIDTH_PX) & ~7u;
    const uint32_t height = std::min(vga.displayHeight_px(), FRAME_HEIGHT_PX);
    const uint32_t start = vga.displayStart(), pitch = vga.bytesPerRow();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = rows + y * outRowBytes;
        for (uint32_t column = 0; column < width / 8; ++column) {
            const uint32_t address = (start + y * pitch + column) & 0xFFFF;  // the window wraps
            const uint32_t bytes = vga.planeBytes(uint16_t(address));
            const Spread pixels = table[bytes & 0xFF] | Spread(table[(bytes >> 8) & 0xFF] << 1) |
                                  Spread(table[(bytes >> 16) & 0xFF] << 2) | Spread(table[bytes >> 24] << 3);
            std::memcpy(out, &pixels, sizeof pixels);
            out += sizeof pixels;
        }
    }
}

bool showsWholeFrame(const Vga& vga) {
    return vga.displayWidth_px() >= FRAME_WIDTH_PX && vga.displayHeight_px() >= FRAME_HEIGHT_PX;
}

}  // namespace

bool presentIndexes(const Vga& vga, std::span<uint8_t> frame) {
    if (frame.size() != FRAME_PIXELS) return false;
    if (vga.mode() != 0x12) {
        std::fill(frame.begin(), frame.end(), uint8_t(0));
        return true;
    }
    if (!showsWholeFrame(vga)) std::fill(frame.begin(), frame.end(), OVERSCAN_INDEX);
    spreadVisiblePart(vga, PLANE_BYTE_PIXELS, frame.data(), FRAME_WIDTH_PX);
    return true;
}

void presentBlack(PaletteFrame& frame) {
    frame.bitsPerPixel = 4;
    frame.colours.assign(1, Rgb{});
    frame.rows.assign(size_t(FRAME_HEIGHT_PX) * frame.rowBytes(), 0);
}

void presentPalette(const Vga& vga, PaletteFrame& frame) {
    if (vga.mode() != 0x12) return presentBlack(frame);
    std::array<Rgb, 17> colours{};
    for (uint8_t i = 0; i < colours.size(); ++i) colours[i] = egaColourToRgb(vga.paletteRegister(i));
    uint8_t borderIndex = 0;
    const bool border = !showsWholeFrame(vga);
    if (border) {
        const auto same = std::find(colours.begin(), colours.begin() + 16, colours[OVERSCAN_INDEX]);
        if (same == colours.begin() + 16) {
            frame.bitsPerPixel = 8;
            frame.colours.assign(colours.begin(), colours.end());
            frame.rows.resize(FRAME_PIXELS);
            presentIndexes(vga, frame.rows);
            return;
        }
        borderIndex = uint8_t(same - colours.begin());
    }
    frame.bitsPerPixel = 4;
    frame.colours.assign(colours.begin(), colours.begin() + 16);
    frame.rows.resize(size_t(FRAME_HEIGHT_PX) * frame.rowBytes());
    if (border) std::fill(frame.rows.begin(), frame.rows.end(), uint8_t(borderIndex * 0x11));
    spreadVisiblePart(vga, PLANE_BYTE_NIBBLES, frame.rows.data(), frame.rowBytes());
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
