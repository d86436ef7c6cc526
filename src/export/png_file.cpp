/*
 * Writes the pixels of a cairo image surface through libpng and reports the outcome as text.
 * Opaque surfaces on a little-endian machine go to libpng straight from cairo's rows; others are
 * converted pixel by pixel through one row buffer. An error inside libpng jumps back to the setjmp
 * point, which frees libpng's structs, while the file is closed by its owner on return.
 */
#include "export/png_file.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace lum::exporting {
namespace {

// zlib level 1 and no row filter: a drawing's picture is mostly background, which any level
// packs well; the harder levels only cost time.
constexpr int COMPRESSION_LEVEL = 1;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string writePngFile(cairo_surface_t* image, const std::string& path) {
    // Drawing that cairo still holds back reaches the pixel memory only with the flush, so it
    // comes before the data is read.
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(image);
    if (!data || width <= 0 || height <= 0) return "no picture";

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either struct could not be made; png_destroy_write_struct accepts a null
    // png, so both cases end here.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    const size_t channels = alpha ? 4 : 3;
    // Made before setjmp, so that a jump back from a failed write skips no construction and the
    // buffer is still freed on return.
    std::vector<png_byte> row(size_t(width) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "write failed";
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, COMPRESSION_LEVEL);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!alpha && std::endian::native == std::endian::little) {
        // The words' bytes are B, G, R and an unused one: libpng swaps and drops it itself.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < height; ++y) png_write_row(png, data + size_t(y) * size_t(stride));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // stdio may still hold the last bytes, so a full disk can show only at this flush, after
        // libpng has finished.
        if (std::fflush(file.get()) != 0 || std::ferror(file.get())) return std::strerror(errno);
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // Pixels are native-endian 32-bit words: 0xAARRGGBB, colour premultiplied by alpha.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[x];
            const uint32_t a = alpha ? p >> 24 : 255;
            auto channel = [&](int shift) {
                const uint32_t c = (p >> shift) & 255;
                // Undoes the premultiplying, rounded to nearest: with a 128 and c 64, (64 * 255 +
                // 64) / 128 gives 128. Alpha 0 is taken first, as it would divide by zero.
                return png_byte(a == 0 ? 0 : a == 255 ? c : (c * 255 + a / 2) / a);
            };
            png_byte* out = &row[size_t(x) * channels];
            out[0] = channel(16);
            out[1] = channel(8);
            out[2] = channel(0);
            if (alpha) out[3] = png_byte(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) return std::strerror(errno);
    return {};
}

}  // namespace lum::exporting
