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

// Row y of the visible part of the planes from out on, the spread of each plane byte (table
// entries of type Spread) one after the other. Leaves a row below the visible part alone.
template <typename Spread>
void spreadVisibleRow(const Vga& vga, const std::array<Spread, 256>& table, uint32_t y, uint8_t* out) {
    const uint32_t width = std::min(vga.displayWidth_px(), FRAME_WIDTH_PX) & ~7u;
    const uint32_t height = std::min(vga.displayHeight_px(), FRAME_HEIGHT_PX);
    if (y >= height) return;
    const uint32_t rowStart = vga.displayStart() + y * vga.bytesPerRow();
    for (uint32_t column = 0; column < width / 8; ++column) {
        const uint32_t address = (rowStart + column) & 0xFFFF;  // the window wraps
        const uint32_t bytes = vga.planeBytes(uint16_t(address));
        const Spread pixels = table[bytes & 0xFF] | Spread(table[(bytes >> 8) & 0xFF] << 1) |
                              Spread(table[(bytes >> 16) & 0xFF] << 2) | Spread(table[bytes >> 24] << 3);
        std::memcpy(out, &pixels, sizeof pixels);
        out += sizeof pixels;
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
    for (uint32_t y = 0; y < FRAME_HEIGHT_PX; ++y)
        spreadVisibleRow(vga, PLANE_BYTE_PIXELS, y, frame.data() + size_t(y) * FRAME_WIDTH_PX);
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

FramePalette blackPalette() { return FramePalette{4, {Rgb{}}, false, 0}; }

FramePalette framePalette(const Vga& vga) {
    if (vga.mode() != 0x12) return blackPalette();
    std::array<Rgb, 17> colours{};
    for (uint8_t i = 0; i < colours.size(); ++i) colours[i] = egaColourToRgb(vga.paletteRegister(i));
    if (showsWholeFrame(vga)) return FramePalette{4, {colours.begin(), colours.begin() + 16}, true, 0};
    const auto same = std::find(colours.begin(), colours.begin() + 16, colours[OVERSCAN_INDEX]);
    if (same == colours.begin() + 16) return FramePalette{8, {colours.begin(), colours.end()}, true, OVERSCAN_INDEX};
    return FramePalette{4, {colours.begin(), colours.begin() + 16}, true, uint8_t(same - colours.begin())};
}

void presentPaletteRow(const Vga* vga, const FramePalette& palette, uint32_t y, uint8_t* row) {
    const bool nibbles = palette.bitsPerPixel == 4;
    if (!vga || !palette.graphics) {
        std::memset(row, 0, palette.rowBytes());
        return;
    }
    if (!showsWholeFrame(*vga))
        std::memset(row, nibbles ? palette.borderIndex * 0x11 : palette.borderIndex, palette.rowBytes());
    if (nibbles) spreadVisibleRow(*vga, PLANE_BYTE_NIBBLES, y, row);
    else
        spreadVisibleRow(*vga, PLANE_BYTE_PIXELS, y, row);
}

void presentPalette(const Vga& vga, PaletteFrame& frame) {
    frame.palette = framePalette(vga);
    const uint32_t rowBytes = frame.palette.rowBytes();
    frame.rows.resize(size_t(FRAME_HEIGHT_PX) * rowBytes);
    for (uint32_t y = 0; y < FRAME_HEIGHT_PX; ++y)
        presentPaletteRow(&vga, frame.palette, y, frame.rows.data() + size_t(y) * rowBytes);
}

}  // namespace lum::platform
