// font_sheet: PNG sheets of the glyphs of lum.rf, lum1.rf and lum.vf (see README.md).
//
// Usage: font_sheet LUM_RF LUM1_RF LUM_VF OUTDIR
#include "platform/script/png_writer.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int FONT_HEADER_SIZE = 4;
constexpr int GLYPH_BYTES = 12;
constexpr int RASTER_GLYPHS = 224;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
constexpr Rgb WHITE{255, 255, 255}, BLACK{0, 0, 0}, GRID{205, 205, 205}, LABEL{90, 90, 160}, GUIDE{170, 210, 170},
    ADVANCE{230, 150, 150};

struct Image {
    int width, height;
    std::vector<Rgb> pixels;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), WHITE) {}
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    void fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
};

bool writePng(const std::string& path, const Image& img) {
    std::vector<uint8_t> rgb;
    rgb.reserve(img.pixels.size() * 3);
    for (const Rgb& p : img.pixels) {
        rgb.push_back(p.r);
        rgb.push_back(p.g);
        rgb.push_back(p.b);
    }
    return lum::platform::writePng(path, uint32_t(img.width), uint32_t(img.height), rgb);
}

std::vector<uint8_t> readData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < size_t(FONT_HEADER_SIZE)) return {};
    return std::vector<uint8_t>(bytes.begin() + FONT_HEADER_SIZE, bytes.end());
}

// ---- Raster fonts ----------------------------------------------------------------------------

struct RasterFont {
    std::vector<uint8_t> glyphs;
    uint8_t row(int code, int y) const {
        const size_t g = code <= 32 ? 0 : size_t(code - 32);
        const size_t at = g * GLYPH_BYTES + size_t(y);
        return at < glyphs.size() ? glyphs[at] : 0;
    }
    void draw(Image& img, int x, int y, const std::string& text, int scale, Rgb ink) const {
        for (unsigned char c : text) {
            for (int r = 0; r < GLYPH_BYTES; ++r)
                for (int b = 0; b < 8; ++b)
                    if (row(c, r) & (0x80 >> b)) img.fill(x + b * scale, y + r * scale, scale, scale, ink);
            x += 8 * scale;
        }
    }
};

Image rasterSheet(const RasterFont& font) {
    constexpr int SCALE = 4, COLS = 16, CELL_W = 8 * SCALE + 8, CELL_H = 12 * SCALE + 16;
    const int rows = RASTER_GLYPHS / COLS;
    Image img(COLS * CELL_W + 16, rows * CELL_H + 200);
    for (int g = 0; g < RASTER_GLYPHS; ++g) {
        const int code = g + 32;
        const int x0 = 8 + (g % COLS) * CELL_W, y0 = 4 + (g / COLS) * CELL_H;
        font.draw(img, x0 + 4, y0, std::to_string(code), 1, LABEL);
        const int gy = y0 + 13;
        img.fill(x0 - 1, gy - 1, 8 * SCALE + 2, 12 * SCALE + 2, GRID);
        img.fill(x0, gy, 8 * SCALE, 12 * SCALE, WHITE);
        for (int r = 0; r < GLYPH_BYTES; ++r)
            for (int b = 0; b < 8; ++b)
                if (font.row(code, r) & (0x80 >> b)) img.fill(x0 + b * SCALE, gy + r * SCALE, SCALE, SCALE, BLACK);
    }
    int y = rows * CELL_H + 12;
    const std::string sample1 = "The quick brown fox jumps over the lazy dog. 0123456789";
    const std::string sample2 = "SPHINX OF BLACK QUARTZ, JUDGE MY VOW! (a+b)*c/d-e=f <x> [y] {z} #$%&@ ~^_|\\`'\";:?";
    const std::string sample3 =
        "Open  View  Zoom  Layer  \x81"
        "ber  caf\x82  Fa\x87"
        "ade  \xA4  ========  \xAE \xAF \xB2";
    font.draw(img, 8, y, sample1, 1, BLACK);
    font.draw(img, 8, y + 14, sample2, 1, BLACK);
    font.draw(img, 8, y + 28, sample3, 1, BLACK);
    font.draw(img, 8, y + 46, "Open File  Zoom Window", 2, BLACK);
    // box drawing joins (182-187 are the tripod pieces here, not box drawing)
    font.draw(img, 8, y + 74, "\xDA\xC4\xC2\xC4\xBF \xC9\xCD\xCB\xCD\xD1\xCD\xCD", 2, BLACK);
    font.draw(img, 8, y + 98, "\xC3\xC4\xC5\xC4\xB4 \xCC\xCD\xCE\xCD\xD8\xCD\xB5", 2, BLACK);
    font.draw(img, 8, y + 122, "\xC0\xC4\xC1\xC4\xD9 \xC8\xCD\xCA\xCD\xCF\xCD\xBE", 2, BLACK);
    font.draw(img, 220, y + 74, "\xD6\xC4\xD2\xC4\xBF", 2, BLACK);
    font.draw(img, 220, y + 98, "\xC7\xC4\xD7\xC4\xB4", 2, BLACK);
    font.draw(img, 220, y + 122, "\xD3\xC4\xD0\xC4\xD9", 2, BLACK);
    // axis tripods as the status line assembles them (presets 1 and 2), and a separator run
    const int tx = 420, ty = y + 46;
    font.draw(img, tx, ty, "Y", 2, BLACK);
    font.draw(img, tx, ty + 24, "\xB8", 2, BLACK);
    font.draw(img, tx, ty + 48, "\xB6\xBB\xBAX", 2, BLACK);
    font.draw(img, tx + 100, ty, "   Z", 2, BLACK);
    font.draw(img, tx + 100, ty + 24, "   \xB8", 2, BLACK);
    font.draw(img, tx + 100, ty + 48, "X\xB9\xBB\xB7", 2, BLACK);
    font.draw(img, 8, y + 152, std::string(40, char(0xBB)), 1, BLACK);
    return img;
}

// ---- Vector font -----------------------------------------------------------------------------

constexpr int VECTOR_GLYPHS = 99;

struct Stroke {
    std::vector<std::pair<int, int>> points;
};

// Decodes glyph g as the text drawing walks it: a leading pen-up pair only moves the pen, every
// later pen-up pair ends the current run and starts a new one at the new position.
bool decodeGlyph(const std::vector<uint8_t>& data, int g, int& advance, std::vector<Stroke>& runs) {
    runs.clear();
    const size_t table = size_t(VECTOR_GLYPHS + 2) * 2;
    if (data.size() < table) return false;
    auto offset = [&](int i) { return size_t(data[size_t(i) * 2] | (data[size_t(i) * 2 + 1] << 8)); };
    const size_t begin = offset(g + 1), end = offset(g + 2);
    if (begin + 2 > end || end > data.size()) return false;
    advance = int8_t(data[begin]);
    int x = 0, y = 0;
    size_t at = begin + 2;
    if (at + 1 < end && (data[at + 1] & 1)) {
        x += int8_t(data[at]);
        y += int8_t(data[at + 1]) >> 1;
        at += 2;
    }
    runs.push_back({{{x, y}}});
    for (; at + 1 < end; at += 2) {
        x += int8_t(data[at]);
        y += int8_t(data[at + 1]) >> 1;
        if (data[at + 1] & 1) runs.push_back({});
        runs.back().points.push_back({x, y});
    }
    return true;
}

void drawVectorText(Image& img, const std::vector<uint8_t>& data, int x0, int baseline, double scale,
                    const std::string& text) {
    double penX = 0;
    for (unsigned char c : text) {
        int g = (c - 32) & 0xFFFF;
        if (g >= VECTOR_GLYPHS) g = 63;
        int advance = 0;
        std::vector<Stroke> runs;
        if (!decodeGlyph(data, g, advance, runs)) continue;
        for (const Stroke& s : runs)
            for (size_t i = 1; i < s.points.size(); ++i)
                img.line(x0 + int(std::lround(penX + s.points[i - 1].first * scale)),
                         baseline - int(std::lround(s.points[i - 1].second * scale)),
                         x0 + int(std::lround(penX + s.points[i].first * scale)),
                         baseline - int(std::lround(s.points[i].second * scale)), BLACK);
        penX += advance * scale;
    }
}

Image vectorSheet(const std::vector<uint8_t>& data, const RasterFont& labels) {
    constexpr int COLS = 10, CELL_W = 100, CELL_H = 120;
    constexpr double SCALE = 1.1;
    const int rows = (VECTOR_GLYPHS + COLS - 1) / COLS;
    Image img(COLS * CELL_W + 20, rows * CELL_H + 260);
    for (int g = 0; g < VECTOR_GLYPHS; ++g) {
        const int x0 = 20 + (g % COLS) * CELL_W, y0 = 6 + (g / COLS) * CELL_H;
        labels.draw(img, x0 - 10, y0, std::to_string(g + 32), 1, LABEL);
        const int base = y0 + 14 + int(64 * SCALE);
        for (int level : {0, 38, 56}) {
            const int gy = base - int(std::lround(level * SCALE));
            img.line(x0 - 8, gy, x0 + CELL_W - 24, gy, GUIDE);
        }
        int advance = 0;
        std::vector<Stroke> runs;
        if (!decodeGlyph(data, g, advance, runs)) continue;
        const int ax = x0 + int(std::lround(advance * SCALE));
        img.line(ax, base - 4, ax, base + 4, ADVANCE);
        for (const Stroke& s : runs)
            for (size_t i = 1; i < s.points.size(); ++i)
                img.line(x0 + int(std::lround(s.points[i - 1].first * SCALE)),
                         base - int(std::lround(s.points[i - 1].second * SCALE)),
                         x0 + int(std::lround(s.points[i].first * SCALE)),
                         base - int(std::lround(s.points[i].second * SCALE)), BLACK);
    }
    int y = rows * CELL_H + 30;
    const std::string lines[] = {"The quick brown fox jumps over the lazy dog 0123456789",
                                 "SPHINX OF BLACK QUARTZ, JUDGE MY VOW! (a+b)*c/d-e=f <x> [y] {z} #$%&@",
                                 "DIA \x80"
                                 "25 ANGLE 45\x81 TOL \x82"
                                 "0.05 ~^_|\\`'\";:?"};
    for (double scale : {0.2, 0.3, 0.45}) {
        for (const std::string& text : lines) {
            y += int(80 * scale) + 4;
            drawVectorText(img, data, 20, y, scale, text);
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: font_sheet LUM_RF LUM1_RF LUM_VF OUTDIR\n";
        return 2;
    }
    const RasterFont regular{readData(argv[1])}, bold{readData(argv[2])};
    const std::vector<uint8_t> vector = readData(argv[3]);
    const std::string dir = argv[4];
    bool ok = writePng(dir + "/lum_rf.png", rasterSheet(regular));
    ok = writePng(dir + "/lum1_rf.png", rasterSheet(bold)) && ok;
    ok = writePng(dir + "/lum_vf.png", vectorSheet(vector, regular)) && ok;
    if (!ok) {
        std::cerr << "font_sheet: cannot write the sheets in " << dir << "\n";
        return 1;
    }
    return 0;
}
