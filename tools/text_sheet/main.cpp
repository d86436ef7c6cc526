// text_sheet: every glyph of a font drawn through the viewer's own text routines into a PNG
// sheet, 16 glyphs a row, for looking at a font.
//
//   text_sheet --shx font.shx sheet.png     codes 32..130, then 0, 1, 2 (the three symbols)
//   text_sheet --vf lum.vf sheet.png        the same codes through the built-in vector font
//   text_sheet --shx font.shx --text "ABC 12" sample.png    (\xNN in the text is byte NN)
//
// Each cell shows the glyph at 48 pixels per text height on a grey baseline and cap line,
// with the pen origin and the advance marked.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "dwg/shx_font.h"
#include "platform/script/png_writer.h"
#include "render/shx_interpreter.h"
#include "render/text.h"

namespace {

constexpr int CELL_PX = 80;
constexpr int COLUMNS = 16;
constexpr double HEIGHT_PX = 48.0;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    void set(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            grey[size_t(y) * width + x] = std::min(grey[size_t(y) * width + x], v);
    }
    void line(double x0, double y0, double x1, double y1, uint8_t v) {
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            set(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), v);
        }
    }
};

// Records strokes as polylines in glyph coordinates.
class Strokes final : public lum::render::StrokeTarget {
public:
    std::vector<std::vector<std::array<float, 2>>> lines;
    std::vector<std::array<float, 2>> pending;
    void vertex(float x, float y, uint32_t slot) override {
        if (pending.size() <= slot) pending.resize(slot + 1);
        pending[slot] = {x, y};
    }
    void stroke(uint32_t count) override {
        lines.emplace_back(pending.begin(), pending.begin() + std::min<size_t>(count, pending.size()));
    }
};

bool writePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.grey.size() * 3);
    for (const uint8_t g : image.grey) rgb.insert(rgb.end(), {g, g, g});
    return lum::platform::writePng(path, uint32_t(image.width), uint32_t(image.height), rgb);
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    std::string shx, vf, text, out;
    bool haveText = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shx" && i + 1 < argc) shx = argv[++i];
        else if (arg == "--vf" && i + 1 < argc)
            vf = argv[++i];
        else if (arg == "--text" && i + 1 < argc) {
            text = argv[++i];
            haveText = true;
        } else if (out.empty() && arg[0] != '-')
            out = arg;
        else {
            std::cerr << "usage: text_sheet (--shx font.shx | --vf lum.vf) [--text TEXT] out.png\n";
            return 2;
        }
    }
    if (out.empty() || shx.empty() == vf.empty()) {
        std::cerr << "usage: text_sheet (--shx font.shx | --vf lum.vf) [--text TEXT] out.png\n";
        return 2;
    }

    std::unique_ptr<lum::dwg::ShxFont> font;
    std::vector<uint8_t> vectorFont;
    double unitPx = HEIGHT_PX;  // pixels per glyph unit
    if (!shx.empty()) {
        font = lum::dwg::makeShxFont(readFile(shx), "SHEET");
        if (!font) {
            std::cerr << "text_sheet: " << shx << " is not a shape font\n";
            return 1;
        }
    } else {
        std::vector<uint8_t> bytes = readFile(vf);
        if (bytes.size() <= 4) {
            std::cerr << "text_sheet: " << vf << " holds no font\n";
            return 1;
        }
        vectorFont.assign(bytes.begin() + 4, bytes.end());
        unitPx = HEIGHT_PX * lum::render::VECTOR_FONT_SCALE;
    }
    auto draw = [&](const std::vector<uint8_t>& chars, Strokes& strokes) {
        if (font) lum::render::drawShxString(chars.data(), int(chars.size()), *font, strokes);
        else
            lum::render::drawVectorString(chars.data(), int(chars.size()), vectorFont, strokes);
    };

    std::vector<std::vector<uint8_t>> cells;
    if (haveText) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
                bytes.push_back(uint8_t(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else {
                bytes.push_back(uint8_t(text[i]));
            }
        }
        text.assign(bytes.begin(), bytes.end());
        cells.push_back(bytes);
    } else {
        for (int c = 32; c <= 130; ++c) cells.push_back({uint8_t(c)});
        for (int c = 0; c < 3; ++c) cells.push_back({uint8_t(c)});
    }
    const int cellWidth = haveText ? int(text.size() + 2) * CELL_PX / 2 : CELL_PX;
    const int columns = haveText ? 1 : COLUMNS;
    Image image;
    image.width = cellWidth * columns;
    image.height = CELL_PX * int((cells.size() + columns - 1) / columns);
    image.grey.assign(size_t(image.width) * image.height, 255);

    for (size_t i = 0; i < cells.size(); ++i) {
        const int ox = int(i % columns) * cellWidth + 16, oy = int(i / columns) * CELL_PX + 62;
        image.line(ox - 14, oy, ox - 14 + cellWidth - 4, oy, 200);                          // baseline
        image.line(ox - 14, oy - HEIGHT_PX, ox - 14 + cellWidth - 4, oy - HEIGHT_PX, 225);  // cap line
        Strokes strokes;
        draw(cells[i], strokes);
        // The pen origin.
        image.line(ox - 3, oy, ox + 3, oy, 120);
        image.line(ox, oy - 3, ox, oy + 3, 120);
        for (const auto& l : strokes.lines) {
            if (l.size() == 1) image.set(int(ox + l[0][0] * unitPx), int(oy - l[0][1] * unitPx), 0);
            for (size_t k = 1; k < l.size(); ++k)
                image.line(ox + l[k - 1][0] * unitPx, oy - l[k - 1][1] * unitPx, ox + l[k][0] * unitPx,
                           oy - l[k][1] * unitPx, 0);
        }
    }
    if (!writePng(image, out)) {
        std::cerr << "text_sheet: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
