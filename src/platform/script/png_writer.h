// Writes an 8-bit RGB picture as a PNG file (libpng): as a palette PNG of 4 or 8 bits per pixel
// when the picture has at most 16 or 256 colours (the screen has at most 17), else as RGB. The
// pixels read back are the same either way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lum::platform {

// rgb holds width * height * 3 bytes, rows top to bottom. False when the file cannot be written.
bool writePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> rgb);

}  // namespace lum::platform
