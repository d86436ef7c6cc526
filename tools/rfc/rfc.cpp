// rfc: compiles the text source of a raster font (lum.rf.txt, lum1.rf.txt) into the file the
// viewer loads: 4 header bytes "LRF1", then 224 glyphs of 12 bytes, one byte per pixel row from
// top to bottom, bit 7 the leftmost pixel. Glyph 0 is code 32 (it also serves codes 0-31),
// glyph g is code g + 32.
//
// Source: '#' comment lines and blank lines between glyphs; a glyph is a line
// "glyph CODE [name...]" with CODE 32-255, followed by exactly 12 rows of 8 characters, '#' for a
// set pixel and '.' for a clear one. Codes left out are blank; a code given twice is an error.
//
// Usage: rfc SOURCE OUTPUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FIRST_CODE = 32;
constexpr int GLYPHS = 224;
constexpr int ROWS = 12;
constexpr std::array<uint8_t, 4> HEADER = {'L', 'R', 'F', '1'};

struct Failure {
    int line;
    std::string message;
};

bool blankOrComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line[i] == '#';
}

std::vector<uint8_t> compile(std::istream& in) {
    std::vector<uint8_t> glyphs(size_t(GLYPHS) * ROWS, 0);
    std::vector<bool> seen(GLYPHS, false);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (blankOrComment(line)) continue;
        std::istringstream words(line);
        std::string keyword;
        long code = -1;
        words >> keyword >> code;
        if (keyword != "glyph" || words.fail()) throw Failure{lineNo, "expected \"glyph CODE\""};
        if (code < FIRST_CODE || code >= FIRST_CODE + GLYPHS) throw Failure{lineNo, "code outside 32-255"};
        const int g = int(code) - FIRST_CODE;
        if (seen[g]) throw Failure{lineNo, "code " + std::to_string(code) + " given twice"};
        seen[g] = true;
        for (int row = 0; row < ROWS; ++row) {
            if (!std::getline(in, line)) throw Failure{lineNo, "glyph ends before its 12th row"};
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() != 8) throw Failure{lineNo, "a row has 8 pixels"};
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                if (line[x] == '#') bits |= uint8_t(0x80 >> x);
                else if (line[x] != '.')
                    throw Failure{lineNo, "pixels are '#' or '.'"};
            }
            glyphs[size_t(g) * ROWS + row] = bits;
        }
    }
    return glyphs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rfc SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "rfc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<uint8_t> glyphs;
    try {
        glyphs = compile(in);
    } catch (const Failure& f) {
        std::cerr << argv[1] << ":" << f.line << ": " << f.message << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(HEADER.data()), HEADER.size());
    out.write(reinterpret_cast<const char*>(glyphs.data()), std::streamsize(glyphs.size()));
    if (!out.flush()) {
        std::cerr << "rfc: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
