#include "platform/script/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace lum::platform {
namespace {

inline constexpr size_t MAX_PALETTE_COLOURS = 256;
inline constexpr size_t NIBBLE_PALETTE_COLOURS = 16;
// Screen pictures are long runs of one colour: run-length deflate at a low level, unfiltered,
// is several times faster than the defaults and about as small.
inline constexpr int PNG_DEFLATE_LEVEL = 1;
// Run-length matches reach one byte back: a small window serves (a smaller one slides too
// often). The memory level sizes the unused hash table and the symbols a block gathers (1024:
// codes fitted to each part of the screen, smaller and faster here than longer blocks).
inline constexpr int ZLIB_WINDOW_BITS = 13;
inline constexpr int ZLIB_MEMORY_LEVEL = 4;

// What IHDR says and where the rows come from.
struct RowLayout {
    uint32_t width = 0, height = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    size_t rowBytes = 0;
    const PaletteRowSource& rowAt;
};

// The rows handed to libpng one at a time as they are made: no copy of the picture.
bool writeRows(std::FILE* file, const RowLayout& layout, const std::vector<png_color>& palette,
               std::vector<uint8_t>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor is created below this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, PNG_DEFLATE_LEVEL);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_window_bits(png, ZLIB_WINDOW_BITS);
    png_set_compression_mem_level(png, ZLIB_MEMORY_LEVEL);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    for (uint32_t y = 0; y < layout.height; ++y) {
        layout.rowAt(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeLayout(const std::string& path, const RowLayout& layout, std::span<const Rgb> colours) {
    std::vector<png_color> palette;
    for (const Rgb& c : colours) palette.push_back({c.r, c.g, c.b});
    std::vector<uint8_t> row(layout.rowBytes);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || !writeRows(file.get(), layout, palette, row)) return false;
    return std::fflush(file.get()) == 0;
}

// The picture as palette indexes, one byte per pixel, and its colours in the order first met.
struct IndexedPicture {
    std::vector<Rgb> palette;
    std::vector<uint8_t> indexes;
};

uint32_t packRgb(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

// False when the picture has more than 256 colours.
bool indexPicture(std::span<const uint8_t> rgb, IndexedPicture& picture) {
    std::array<uint32_t, MAX_PALETTE_COLOURS> colours{};
    size_t count = 0;
    picture.indexes.resize(rgb.size() / 3);
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < picture.indexes.size(); ++i) {
        const uint32_t colour = packRgb(rgb.data() + 3 * i);
        if (!haveLast || colour != last) {
            size_t k = 0;
            while (k < count && colours[k] != colour) ++k;
            if (k == count) {
                if (count == MAX_PALETTE_COLOURS) return false;
                colours[count++] = colour;
            }
            last = colour;
            lastIndex = uint8_t(k);
            haveLast = true;
        }
        picture.indexes[i] = lastIndex;
    }
    picture.palette.resize(count);
    for (size_t k = 0; k < count; ++k)
        picture.palette[k] = {uint8_t(colours[k] >> 16), uint8_t(colours[k] >> 8), uint8_t(colours[k])};
    return true;
}

// Rows of 4-bit indexes: two pixels a byte, the left one in the high nibble.
std::vector<uint8_t> packNibbles(const std::vector<uint8_t>& indexes, uint32_t width, uint32_t height) {
    const size_t rowBytes = (size_t(width) + 1) / 2;
    std::vector<uint8_t> packed(rowBytes * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = indexes.data() + size_t(y) * width;
        uint8_t* out = packed.data() + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < width; ++x) out[x / 2] |= uint8_t(in[x] << ((x & 1) ? 0 : 4));
    }
    return packed;
}

}  // namespace

bool writePalettePng(const std::string& path, const PalettePicture& picture, const PaletteRowSource& rowAt) {
    const uint8_t bits = picture.bitsPerPixel;
    if ((bits != 4 && bits != 8) || picture.width == 0 || picture.height == 0) return false;
    if (picture.colours.empty() || picture.colours.size() > std::min(MAX_PALETTE_COLOURS, size_t(1) << bits))
        return false;
    const size_t rowBytes = (size_t(picture.width) * bits + 7) / 8;
    return writeLayout(path, {picture.width, picture.height, bits, PNG_COLOR_TYPE_PALETTE, rowBytes, rowAt},
                       picture.colours);
}

bool writePalettePng(const std::string& path, const PalettePicture& picture) {
    const size_t rowBytes = (size_t(picture.width) * picture.bitsPerPixel + 7) / 8;
    if (picture.rows.size() != rowBytes * picture.height) return false;
    return writePalettePng(path, picture, [&](uint32_t y, uint8_t* row) {
        std::memcpy(row, picture.rows.data() + y * rowBytes, rowBytes);
    });
}

bool writePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> rgb) {
    if (width == 0 || height == 0 || rgb.size() != size_t(width) * height * 3) return false;
    IndexedPicture picture;
    if (!indexPicture(rgb, picture)) {
        const size_t rowBytes = size_t(width) * 3;
        const PaletteRowSource rowAt = [&](uint32_t y, uint8_t* row) {
            std::memcpy(row, rgb.data() + y * rowBytes, rowBytes);
        };
        return writeLayout(path, {width, height, 8, PNG_COLOR_TYPE_RGB, rowBytes, rowAt}, {});
    }
    if (picture.palette.size() > NIBBLE_PALETTE_COLOURS)
        return writePalettePng(path, {width, height, 8, picture.indexes, picture.palette});
    const std::vector<uint8_t> packed = packNibbles(picture.indexes, width, height);
    return writePalettePng(path, {width, height, 4, packed, picture.palette});
}

}  // namespace lum::platform
