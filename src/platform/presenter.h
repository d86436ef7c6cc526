// Turns what the CRT controller shows into the 640x480 picture a monitor would display.
//
// The visible part starts at the start address, rows are bytesPerRow apart, and its size is the
// display width and height the CRT controller registers give (640x480 in the normal layout,
// 592x442 in the animation layout). A smaller picture sits at the top-left corner of the 640x480
// frame; the rest of the frame shows the overscan (border) colour. Text mode shows black.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/vga.h"

namespace lum::platform {

inline constexpr uint32_t FRAME_WIDTH_PX = 640;
inline constexpr uint32_t FRAME_HEIGHT_PX = 480;
inline constexpr uint32_t FRAME_PIXELS = FRAME_WIDTH_PX * FRAME_HEIGHT_PX;
// Index of the border in an index frame (palette registers are 0-15).
inline constexpr uint8_t OVERSCAN_INDEX = 16;

// One byte per frame pixel: the 4-bit colour number of the planes, or OVERSCAN_INDEX. Returns
// false (and leaves the frame alone) when the span is not FRAME_PIXELS long.
bool presentIndexes(const Vga& vga, std::span<uint8_t> frame);

// Three bytes (R, G, B) per frame pixel through the palette registers and the default DAC.
bool presentRgb(const Vga& vga, std::span<uint8_t> rgb);

// How the frame shows as palette indexes. Normally 4 bits a pixel (two pixels a byte, the left
// one in the high nibble): the colour numbers of the planes with the 16 palette registers'
// colours, a border drawn in a register of the overscan colour. When no register has the
// border's colour: one byte a pixel as presentIndexes gives it, with 17 colours. Text mode and
// a missing adapter show black: 4 bits, one colour.
struct FramePalette {
    uint8_t bitsPerPixel = 4;
    std::vector<Rgb> colours;
    bool graphics = false;    // the rows come from the planes (else they are all 0)
    uint8_t borderIndex = 0;  // of the pixels outside the displayed part
    uint32_t rowBytes() const { return FRAME_WIDTH_PX * bitsPerPixel / 8; }
};
FramePalette framePalette(const Vga& vga);
FramePalette blackPalette();
// Row y (0 to FRAME_HEIGHT_PX - 1) of the frame as the palette says: palette.rowBytes() bytes.
// vga may be null for the black palette.
void presentPaletteRow(const Vga* vga, const FramePalette& palette, uint32_t y, uint8_t* row);

// The whole frame so, kept.
struct PaletteFrame {
    FramePalette palette;
    std::vector<uint8_t> rows;  // FRAME_HEIGHT_PX rows of palette.rowBytes(), top to bottom
};
void presentPalette(const Vga& vga, PaletteFrame& frame);

}  // namespace lum::platform
