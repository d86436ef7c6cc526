#include "platform/script/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace lum::platform {
namespace {

inline constexpr size_t MAX_PALETTE_COLOURS = 256;
inline constexpr size_t NIBBLE_PALETTE_COLOURS = 16;
// Screen pictures are long runs of one colour: run-length deflate at a low level, unfiltered,
// is several times faster than the defaults and about as small.
inline constexpr int PNG_DEFLATE_LEVEL = 1;

// The picture as palette indexes, one byte per pixel, and its colours in the order first met.
struct IndexedPicture {
    std::vector<png_color> palette;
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
        picture.palette[k] = {png_byte(colours[k] >> 16), png_byte(colours[k] >> 8), png_byte(colours[k])};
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

// What libpng is given: the rows, their layout and the palette (empty for RGB).
struct PngLayout {
    uint32_t width = 0, height = 0;
    const uint8_t* rows = nullptr;
    size_t rowBytes = 0;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    const std::vector<png_color>* palette = nullptr;
};

bool writeLayout(std::FILE* file, const PngLayout& layout) {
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
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) png_set_PLTE(png, info, layout.palette->data(), int(layout.palette->size()));
    png_write_info(png, info);
    for (uint32_t y = 0; y < layout.height; ++y)
        png_write_row(png, const_cast<png_bytep>(layout.rows + size_t(y) * layout.rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> rgb) {
    if (width == 0 || height == 0 || rgb.size() != size_t(width) * height * 3) return false;
    IndexedPicture picture;
    std::vector<uint8_t> packed;
    PngLayout layout{width, height, rgb.data(), size_t(width) * 3, 8, PNG_COLOR_TYPE_RGB, nullptr};
    if (indexPicture(rgb, picture)) {
        layout.colourType = PNG_COLOR_TYPE_PALETTE;
        layout.palette = &picture.palette;
        if (picture.palette.size() <= NIBBLE_PALETTE_COLOURS) {
            packed = packNibbles(picture.indexes, width, height);
            layout.rows = packed.data();
            layout.rowBytes = (size_t(width) + 1) / 2;
            layout.bitDepth = 4;
        } else {
            layout.rows = picture.indexes.data();
            layout.rowBytes = width;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || !writeLayout(file.get(), layout)) return false;
    return std::fflush(file.get()) == 0;
}

}  // namespace lum::platform
