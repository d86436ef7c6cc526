#include "platform/script/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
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

inline constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// IHDR colour types and the one filter, compression and interlace method of PNG.
enum class PngColourType : uint8_t { Rgb = 2, Palette = 3 };
inline constexpr uint8_t PNG_METHOD_DEFAULT = 0;
inline constexpr uint8_t PNG_FILTER_NONE = 0;  // the byte that starts each unfiltered row

// What IHDR says and where the rows come from.
struct RowLayout {
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 8;
    PngColourType colourType = PngColourType::Palette;
    size_t rowBytes = 0;
    const PaletteRowSource& rowAt;
};

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    appendBigEndian(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32_z(0, out.data() + typeAt, 4 + size);
    appendBigEndian(out, uint32_t(crc));
}

// The zlib stream of the rows, each led by its filter byte, appended to out. One row is made at a
// time (no copy of the picture) and the output space is left uncleared: of a screen's 150 KiB
// of rows a few KiB come out, and only those pages are touched.
bool appendDeflatedRows(const RowLayout& layout, std::vector<uint8_t>& out) {
    if (layout.rowBytes >= std::numeric_limits<uInt>::max() / 2) return false;
    z_stream stream{};
    if (deflateInit2(&stream, PNG_DEFLATE_LEVEL, Z_DEFLATED, ZLIB_WINDOW_BITS, ZLIB_MEMORY_LEVEL, Z_RLE) != Z_OK)
        return false;
    const uLong bound = deflateBound(&stream, uLong(layout.height) * (1 + layout.rowBytes));
    std::unique_ptr<uint8_t[]> packed(new uint8_t[bound]);
    std::unique_ptr<uint8_t[]> row(new uint8_t[1 + layout.rowBytes]);
    row[0] = PNG_FILTER_NONE;
    stream.next_out = packed.get();
    stream.avail_out = uInt(bound);
    int result = Z_OK;
    for (uint32_t y = 0; y < layout.height && result == Z_OK; ++y) {
        layout.rowAt(y, row.get() + 1);
        stream.next_in = row.get();
        stream.avail_in = uInt(1 + layout.rowBytes);
        result = deflate(&stream, y + 1 == layout.height ? Z_FINISH : Z_NO_FLUSH);
    }
    const bool finished = result == Z_STREAM_END;
    if (finished) out.insert(out.end(), packed.get(), packed.get() + stream.total_out);
    deflateEnd(&stream);
    return finished;
}

bool writeLayout(const std::string& path, const RowLayout& layout, std::span<const Rgb> palette) {
    std::vector<uint8_t> file(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end());
    std::vector<uint8_t> header;
    appendBigEndian(header, layout.width);
    appendBigEndian(header, layout.height);
    header.insert(header.end(), {layout.bitDepth, uint8_t(layout.colourType), PNG_METHOD_DEFAULT, PNG_METHOD_DEFAULT,
                                 PNG_METHOD_DEFAULT});
    appendChunk(file, "IHDR", header.data(), header.size());
    if (layout.colourType == PngColourType::Palette) {
        std::vector<uint8_t> entries;
        for (const Rgb& c : palette) entries.insert(entries.end(), {c.r, c.g, c.b});
        appendChunk(file, "PLTE", entries.data(), entries.size());
    }
    // IDAT's length is known once the rows are deflated straight after it.
    const size_t idatAt = file.size();
    appendChunk(file, "IDAT", nullptr, 0);
    file.resize(file.size() - 4);  // its CRC comes after the data
    if (!appendDeflatedRows(layout, file)) return false;
    const size_t idatBytes = file.size() - idatAt - 8;
    if (idatBytes > std::numeric_limits<uint32_t>::max() / 2) return false;
    for (int i = 0; i < 4; ++i) file[idatAt + size_t(i)] = uint8_t(idatBytes >> (24 - 8 * i));
    appendBigEndian(file, uint32_t(crc32_z(0, file.data() + idatAt + 4, 4 + idatBytes)));
    appendChunk(file, "IEND", nullptr, 0);

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return (std::fclose(out) == 0) && written;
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
    return writeLayout(path, {picture.width, picture.height, bits, PngColourType::Palette, rowBytes, rowAt},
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
        return writeLayout(path, {width, height, 8, PngColourType::Rgb, rowBytes, rowAt}, {});
    }
    if (picture.palette.size() > NIBBLE_PALETTE_COLOURS)
        return writePalettePng(path, {width, height, 8, picture.indexes, picture.palette});
    const std::vector<uint8_t> packed = packNibbles(picture.indexes, width, height);
    return writePalettePng(path, {width, height, 4, packed, picture.palette});
}

}  // namespace lum::platform
