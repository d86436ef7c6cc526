// Writes pictures as PNG files through libpng, unfiltered, deflated fast and run-length.
// A palette picture is written as it is; an 8-bit RGB picture as a palette PNG of 4 or 8 bits per
// pixel when it has at most 16 or 256 colours, else as RGB. The pixels read back are the same.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/vga.h"

namespace lum::platform {

// Rows of palette indexes, top to bottom, each (width * bitsPerPixel + 7) / 8 bytes: at 4 bits two
// pixels a byte, the left one in the high nibble.
struct PalettePicture {
    uint32_t width = 0, height = 0;
    uint8_t bitsPerPixel = 8;  // 4 or 8
    std::span<const uint8_t> rows;
    std::span<const Rgb> colours;  // 1 to 2^bitsPerPixel (and at most 256)
};

// False when the picture is not as described above or the file cannot be written.
bool writePalettePng(const std::string& path, const PalettePicture& picture);

// The same with the rows made as they are written, none kept: rowAt(y, row) fills row y's bytes
// (picture.rows is not read).
using PaletteRowSource = std::function<void(uint32_t y, uint8_t* row)>;
bool writePalettePng(const std::string& path, const PalettePicture& picture, const PaletteRowSource& rowAt);

// rgb holds width * height * 3 bytes, rows top to bottom. False when the file cannot be written.
bool writePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> rgb);

}  // namespace lum::platform
