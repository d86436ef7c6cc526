/*
 * Writes pictures with the PNG writer and reads them back with libpng, so the writer is judged by
 * an independent decoder. Two inputs are covered: RGB pixels, for which writePng picks the layout
 * from the number of colours, and packed palette rows, whose depth the caller states. The pixels
 * must come back unchanged, and the header must show the expected layout, which the decoded pixels
 * alone would not reveal. Input that contradicts its own description must be refused without
 * leaving a file.
 */
#include "platform/script/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace lum::platform {
namespace {

// ok stays false unless the whole read succeeds, so the other fields mean something only after it
// has been checked.
struct ReadBack {
    bool ok = false;
    uint32_t width = 0, height = 0;
    uint8_t bitDepth = 0, colourType = 0;
    std::vector<uint8_t> rgb;
};

// The file's header fields as written, and its pixels as libpng expands them to RGB.
ReadBack readBack(const std::filesystem::path& path) {
    ReadBack back;
    std::ifstream in(path, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the header chunk's length and type (4 + 4) and
    // the width and height (4 + 4). That makes 24 bytes, so bit depth is at offset 24 and colour
    // type at 25.
    std::vector<char> head(26);
    if (!in.read(head.data(), std::streamsize(head.size()))) return back;
    back.bitDepth = uint8_t(head[24]);
    back.colourType = uint8_t(head[25]);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return back;
    // Has to come after the begin call, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    back.rgb.resize(PNG_IMAGE_SIZE(image));
    back.width = image.width;
    back.height = image.height;
    // A row stride of 0 means rows without padding, the same layout as the vectors the tests
    // compare with.
    back.ok = png_image_finish_read(&image, nullptr, back.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return back;
}

// A picture of `colours` distinct colours, pixel i in colour i % colours, each colour's three
// bytes differing so that a swapped channel shows.
std::vector<uint8_t> pictureOf(uint32_t width, uint32_t height, uint32_t colours) {
    // Widened before multiplying, so the product is not computed in 32 bits.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // Multiplying by a large odd constant, modulo 2^32, spreads neighbouring indices far
        // apart. Index 1 gives 0x9E3779B1, stored as 9E 37 79, and index 2 gives 0x3C6EF362,
        // stored as 3C 6E F3; the lowest byte is dropped.
        const uint32_t c = uint32_t(i % colours) * 2654435761u;
        rgb[3 * i] = uint8_t(c >> 24);
        rgb[3 * i + 1] = uint8_t(c >> 16);
        rgb[3 * i + 2] = uint8_t(c >> 8);
    }
    return rgb;
}

TEST(PngWriter, PixelsReadBackTheSameInEveryLayout) {
    struct Case {
        uint32_t width, height, colours;
        uint8_t bitDepth, colourType;
    };
    // The steps lie at 16 and 256 colours: up to 16 take 4 bits, 17 to 256 take 8, and 257 give up
    // the palette. A picture needs at least as many pixels as colours for the count to be real; 33
    // x 9 = 297 is enough for 257.
    const Case cases[] = {
        {640, 480, 1, 4, PNG_COLOR_TYPE_PALETTE},   // one colour
        {640, 480, 16, 4, PNG_COLOR_TYPE_PALETTE},  // the screen's colours
        {7, 3, 16, 4, PNG_COLOR_TYPE_PALETTE},      // odd width: the last byte of a row half used
        {640, 480, 17, 8, PNG_COLOR_TYPE_PALETTE},  // the screen's colours and the border
        {33, 9, 256, 8, PNG_COLOR_TYPE_PALETTE},    // a full byte palette
        {33, 9, 257, 8, PNG_COLOR_TYPE_RGB},        // too many colours for a palette
        {1, 1, 1, 4, PNG_COLOR_TYPE_PALETTE},       // one pixel
    };
    // One path serves all the cases, so each write must also fully replace the picture before it.
    const auto path = std::filesystem::temp_directory_path() / "lum_png_writer_test.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.colours << " colours");
        const std::vector<uint8_t> rgb = pictureOf(c.width, c.height, c.colours);
        ASSERT_TRUE(writePng(path.string(), c.width, c.height, rgb));
        const ReadBack back = readBack(path);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.bitDepth, c.bitDepth);
        EXPECT_EQ(back.colourType, c.colourType);
        EXPECT_EQ(back.rgb, rgb);
    }
    std::filesystem::remove(path);
}

TEST(PngWriter, PalettePicturesReadBackThroughTheirColours) {
    // Red stands at both index 1 and index 4: a palette may repeat a colour.
    const std::vector<Rgb> colours = {{0, 0, 0}, {255, 0, 0}, {0, 170, 85}, {85, 85, 255}, {255, 0, 0}};
    struct Case {
        uint32_t width, height;
        uint8_t bitsPerPixel;
    };
    const Case cases[] = {{640, 480, 4}, {7, 3, 4}, {5, 2, 8}};
    const auto path = std::filesystem::temp_directory_path() / "lum_png_writer_palette.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << int(c.bitsPerPixel) << " bits");
        // Rounds up to whole bytes: 7 pixels of 4 bits are 28 bits, (28 + 7) / 8 = 4 bytes, the
        // last one half used.
        const size_t rowBytes = (size_t(c.width) * c.bitsPerPixel + 7) / 8;
        std::vector<uint8_t> rows(rowBytes * c.height, 0);
        std::vector<uint8_t> expected;
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                const uint8_t index = uint8_t((x * 7 + y * 3) % colours.size());
                uint8_t& at = rows[y * rowBytes + (c.bitsPerPixel == 4 ? x / 2 : x)];
                // At 4 bits the even pixel goes into the high half of the byte and the odd one
                // into the low half. Row 0 starts with indices 0, 2, 4, 1, stored as 0x02 0x41.
                // The OR relies on the rows starting as zeros.
                at |= c.bitsPerPixel == 4 ? uint8_t(index << ((x & 1) ? 0 : 4)) : index;
                expected.insert(expected.end(), {colours[index].r, colours[index].g, colours[index].b});
            }
        ASSERT_TRUE(writePalettePng(path.string(), {c.width, c.height, c.bitsPerPixel, rows, colours}));
        const ReadBack back = readBack(path);
        ASSERT_TRUE(back.ok);
        // The depth is the caller's, not the smallest that would do: five colours at 8 bits stay
        // at 8.
        EXPECT_EQ(back.bitDepth, c.bitsPerPixel);
        EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(back.rgb, expected);
    }
    std::filesystem::remove(path);
}

TEST(PngWriter, RefusesAPalettePictureNotAsDescribed) {
    // Exactly two rows of 8 pixels at 4 bits. The same 8 bytes are too few for 9 pixels, which
    // need 5 bytes a row, or for 8 bits a pixel, which need 8.
    const std::vector<uint8_t> rows(4 * 2, 0);
    const std::vector<Rgb> colours(16), tooMany(17);
    const auto path = std::filesystem::temp_directory_path() / "lum_png_writer_refused.png";
    const PalettePicture refused[] = {
        {8, 2, 2, rows, colours},  // 2 bits a pixel
        {8, 2, 4, rows, tooMany},  // 17 colours at 4 bits
        {8, 2, 4, rows, {}},       // no colours
        {9, 2, 4, rows, colours},  // rows too short for the width
        {8, 2, 8, rows, colours},  // rows too short for 8 bits
        {0, 0, 4, {}, colours},    // no pixels
    };
    for (const PalettePicture& picture : refused) EXPECT_FALSE(writePalettePng(path.string(), picture));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same rows and colours pass once the description fits, so the refusals above come from
    // the one thing changed in each.
    EXPECT_TRUE(writePalettePng(path.string(), {8, 2, 4, rows, colours}));
    std::filesystem::remove(path);
}

TEST(PngWriter, RefusesAWrongSizeOrAnUnwritablePath) {
    const std::vector<uint8_t> rgb = pictureOf(4, 4, 2);
    const auto dir = std::filesystem::temp_directory_path();
    // The picture holds 4 x 4 x 3 = 48 bytes, while 5 x 4 would need 60.
    EXPECT_FALSE(writePng((dir / "lum_png_writer_short.png").string(), 5, 4, rgb));
    // Here the size does agree, 0 bytes for 0 pixels, but a picture without pixels is refused all
    // the same.
    EXPECT_FALSE(writePng((dir / "lum_png_writer_short.png").string(), 0, 0, {}));
    EXPECT_FALSE(writePng((dir / "no such directory" / "x.png").string(), 4, 4, rgb));
    EXPECT_FALSE(std::filesystem::exists(dir / "lum_png_writer_short.png"));
}

}  // namespace
}  // namespace lum::platform
