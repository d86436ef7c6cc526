// Shape sources and the "AutoCAD-86 shapes 1.0" file written from them (header-only, so the
// tests can compile fonts themselves).
//
// Two source forms:
//
// * Stroke source (our own form, .strokes): glyphs as strokes on an integer grid.
//
//     # comment
//     font 12 4 lum txt               above, below, description
//     shape 65 12 A                   number, advance (x or x,y), optional name
//       0,0 4,12 8,0                  one stroke per line: points joined by straight lines
//       0,4 0,8 arc(4,180,-180) 8,4   arc(radius,start,sweep): from the current point, which
//                                     lies at angle `start` on the circle; degrees, multiples
//                                     of 90, sweep positive counterclockwise
//
//   Each shape is compiled to: pen up; for each stroke a move to its first point, pen down, its
//   segments (one vector byte where a vector fits exactly, else code 8) and arcs (code 10), pen
//   up; a final code-8 move to the advance; end. The final move is never a vector byte, since a
//   vector directly before the end byte is not drawn.
//
// * Shape source (.shp, the shape-description language): "*number,length,name" lines, each
//   followed by its shape bytes, comma-separated, decimal or 0-prefixed hexadecimal,
//   parentheses ignored, ";" comments; "*UNIFONT,n,name" followed by above, below, modes, ...
//   gives the description. Shapes are taken as they are.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dwg/shx_opcodes.h"

namespace lum::shxc {

struct ShapeDef {
    uint16_t number = 0;
    std::string name;
    std::vector<uint8_t> shapeBytes;  // shape bytes including the closing end byte
};

struct ShapeFont {
    std::string description;
    int above = 0;
    int below = 0;
    int modes = 0;
    std::vector<ShapeDef> shapes;  // in file order, without the description shape
};

namespace detail {

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

inline std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

inline std::optional<long> parseInt(std::string_view s, int base = 10) {
    if (s.empty()) return std::nullopt;
    std::string t(s);
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, base);
    if (end != t.c_str() + t.size()) return std::nullopt;
    return v;
}

inline std::optional<std::array<long, 2>> parsePair(std::string_view s) {
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto a = parseInt(s.substr(0, comma));
    auto b = parseInt(s.substr(comma + 1));
    if (!a || !b) return std::nullopt;
    return std::array<long, 2>{*a, *b};
}

inline std::optional<uint8_t> vectorByte(long dx, long dy) {
    for (int n = 1; n <= 15; ++n) {
        for (int d = 0; d < 16; ++d) {
            const auto& s = dwg::SHAPE_VECTOR_STEPS[size_t(d)];
            if (long(n) * s[0] == 2 * dx && long(n) * s[1] == 2 * dy) return uint8_t((n << 4) | d);
        }
    }
    return std::nullopt;
}

// A move of (dx, dy): one vector byte where one fits, else code 8 (split when beyond +-127).
inline void emitMove(std::vector<uint8_t>& out, long dx, long dy, bool allowVector) {
    if (dx == 0 && dy == 0) return;
    if (allowVector) {
        if (auto v = vectorByte(dx, dy)) {
            out.push_back(*v);
            return;
        }
    }
    while (dx != 0 || dy != 0) {
        const long sx = std::clamp(dx, -127L, 127L), sy = std::clamp(dy, -127L, 127L);
        out.push_back(dwg::SHAPE_MOVE);
        out.push_back(uint8_t(int8_t(sx)));
        out.push_back(uint8_t(int8_t(sy)));
        dx -= sx;
        dy -= sy;
    }
}

inline std::array<long, 2> unitAt(long degrees) {
    switch (((degrees % 360) + 360) % 360) {
        case 0: return {1, 0};
        case 90: return {0, 1};
        case 180: return {-1, 0};
        default: return {0, -1};
    }
}

inline bool fail(std::string& error, int line, const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace detail

// Parses a stroke source. On failure returns false with a message naming the line.
inline bool parseStrokeSource(std::string_view text, ShapeFont& font, std::string& error) {
    using namespace detail;
    font = ShapeFont{};
    bool haveFont = false;
    ShapeDef* shape = nullptr;
    long curX = 0, curY = 0, advX = 0, advY = 0;

    auto finishShape = [&] {
        if (!shape) return;
        emitMove(shape->shapeBytes, advX - curX, advY - curY, false);
        if (advX == curX && advY == curY) {  // keep a code-8 move before the end byte
            shape->shapeBytes.insert(shape->shapeBytes.end(), {dwg::SHAPE_MOVE, 0, 0});
        }
        shape->shapeBytes.push_back(dwg::SHAPE_END);
        shape = nullptr;
    };

    const auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        std::string_view line = lines[i];
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto words = splitWords(line);
        if (words[0] == "font") {
            if (words.size() < 3) return fail(error, lineNo, "font needs above and below");
            auto above = parseInt(words[1]);
            auto below = parseInt(words[2]);
            if (!above || !below || *above < 1 || *above > 127 || *below < 0 || *below > 127)
                return fail(error, lineNo, "above and below must be 1..127 and 0..127");
            font.above = int(*above);
            font.below = int(*below);
            const size_t at = line.find(words.size() > 3 ? words[3] : std::string_view());
            font.description = words.size() > 3 ? std::string(line.substr(at)) : std::string();
            haveFont = true;
        } else if (words[0] == "shape") {
            finishShape();
            if (words.size() < 3) return fail(error, lineNo, "shape needs a number and an advance");
            auto number = parseInt(words[1]);
            if (!number || *number < 1 || *number > 65535) return fail(error, lineNo, "bad shape number");
            if (auto pair = parsePair(words[2])) {
                advX = (*pair)[0];
                advY = (*pair)[1];
            } else if (auto x = parseInt(words[2])) {
                advX = *x;
                advY = 0;
            } else {
                return fail(error, lineNo, "bad advance");
            }
            font.shapes.push_back(
                {uint16_t(*number), words.size() > 3 ? std::string(words[3]) : std::string(), {dwg::SHAPE_PEN_UP}});
            shape = &font.shapes.back();
            curX = curY = 0;
        } else {
            if (!shape) return fail(error, lineNo, "stroke outside a shape");
            bool first = true;
            for (std::string_view w : words) {
                if (w.substr(0, 4) == "arc(" && w.back() == ')') {
                    if (first) return fail(error, lineNo, "a stroke starts with a point");
                    std::string_view args = w.substr(4, w.size() - 5);
                    std::array<long, 3> v{};
                    for (int a = 0; a < 3; ++a) {
                        const size_t comma = args.find(',');
                        auto value = parseInt(args.substr(0, comma));
                        if (!value) return fail(error, lineNo, "bad arc arguments");
                        v[a] = *value;
                        args = comma == std::string_view::npos ? std::string_view() : args.substr(comma + 1);
                    }
                    const long r = v[0], start = v[1], sweep = v[2];
                    if (r < 1 || r > 255 || start % 90 != 0 || sweep % 90 != 0 || sweep == 0 || sweep < -360 ||
                        sweep > 360)
                        return fail(error, lineNo, "arc needs radius 1..255 and start, sweep multiples of 90");
                    const long octants = std::labs(sweep) / 45;
                    const long s = ((start / 45) % 8 + 8) % 8;
                    shape->shapeBytes.push_back(dwg::SHAPE_OCTANT_ARC);
                    shape->shapeBytes.push_back(uint8_t(r));
                    shape->shapeBytes.push_back(uint8_t((sweep < 0 ? 0x80 : 0) | (s << 4) | (octants & 7)));
                    const auto u0 = unitAt(start), u1 = unitAt(start + sweep);
                    curX += r * (u1[0] - u0[0]);
                    curY += r * (u1[1] - u0[1]);
                    continue;
                }
                auto p = parsePair(w);
                if (!p) return fail(error, lineNo, "bad point '" + std::string(w) + "'");
                if (first) {
                    emitMove(shape->shapeBytes, (*p)[0] - curX, (*p)[1] - curY, true);
                    shape->shapeBytes.push_back(dwg::SHAPE_PEN_DOWN);
                    first = false;
                } else {
                    emitMove(shape->shapeBytes, (*p)[0] - curX, (*p)[1] - curY, true);
                }
                curX = (*p)[0];
                curY = (*p)[1];
            }
            if (!first) shape->shapeBytes.push_back(dwg::SHAPE_PEN_UP);
        }
    }
    finishShape();
    if (!haveFont) return fail(error, 1, "no font line");
    return true;
}

// Parses a shape-description (.shp) source.
inline bool parseShpSource(std::string_view text, ShapeFont& font, std::string& error) {
    using namespace detail;
    font = ShapeFont{};
    bool inHeader = false;
    bool haveFont = false;
    ShapeDef* shape = nullptr;
    const auto lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        std::string_view line = lines[i];
        if (const size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        line = trim(line);
        if (line.empty()) continue;
        if (line[0] == '*') {
            std::vector<std::string_view> fields;
            std::string_view rest = line.substr(1);
            for (int f = 0; f < 2; ++f) {
                const size_t comma = rest.find(',');
                fields.push_back(trim(rest.substr(0, comma)));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            fields.push_back(trim(rest));
            std::string head(fields[0]);
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            if (head == "UNIFONT" || head == "BIGFONT") {
                font.description = std::string(fields[2]);
                inHeader = true;
                haveFont = true;
                shape = nullptr;
                continue;
            }
            auto number = fields[0].size() > 1 && fields[0][0] == '0' ? parseInt(fields[0], 16) : parseInt(fields[0]);
            if (!number || *number < 0 || *number > 65535) return fail(error, lineNo, "bad shape number");
            inHeader = false;
            if (*number == 0) {
                font.description = std::string(fields[2]);
                inHeader = true;
                haveFont = true;
                shape = nullptr;
                continue;
            }
            font.shapes.push_back({uint16_t(*number), std::string(fields[2]), {}});
            shape = &font.shapes.back();
            continue;
        }
        std::vector<long> values;
        std::string cleaned(line);
        std::replace(cleaned.begin(), cleaned.end(), '(', ' ');
        std::replace(cleaned.begin(), cleaned.end(), ')', ' ');
        std::stringstream items(cleaned);
        std::string item;
        while (std::getline(items, item, ',')) {
            std::string_view v = trim(item);
            if (v.empty()) continue;
            bool negative = false;
            if (v[0] == '-' || v[0] == '+') {
                negative = v[0] == '-';
                v.remove_prefix(1);
            }
            auto value = v.size() > 1 && v[0] == '0' ? parseInt(v, 16) : parseInt(v);
            if (!value) return fail(error, lineNo, "bad byte '" + item + "'");
            values.push_back(negative ? -*value : *value);
        }
        if (inHeader) {
            if (values.size() >= 3) {
                font.above = int(values[0]);
                font.below = int(values[1]);
                font.modes = int(values[2]);
            }
            inHeader = false;
            continue;
        }
        if (!shape) return fail(error, lineNo, "bytes outside a shape");
        for (long v : values) {
            if (v < -128 || v > 255) return fail(error, lineNo, "byte out of range");
            shape->shapeBytes.push_back(uint8_t(v));
        }
    }
    if (!haveFont) return fail(error, 1, "no font description (*0 or *UNIFONT)");
    return true;
}

// Keeps the shapes whose numbers are listed, in the order of the list. A number the font does
// not define is an error, or with fillMissing an empty shape (so that the shapes of a text font
// stay where their character codes look for them).
inline bool selectShapes(ShapeFont& font, const std::vector<uint16_t>& numbers, std::string& error,
                         bool fillMissing = false) {
    std::vector<ShapeDef> chosen;
    for (uint16_t n : numbers) {
        auto it = std::find_if(font.shapes.begin(), font.shapes.end(),
                               [&](const ShapeDef& s) { return s.number == n; });
        if (it == font.shapes.end()) {
            if (fillMissing) {
                chosen.push_back({n, "", {dwg::SHAPE_END}});
                continue;
            }
            error = "no shape " + std::to_string(n);
            return false;
        }
        chosen.push_back(*it);
    }
    font.shapes = std::move(chosen);
    return true;
}

// Parses "10,32-126,176" into shape numbers.
inline std::optional<std::vector<uint16_t>> parseShapeList(std::string_view list) {
    std::vector<uint16_t> numbers;
    std::stringstream items{std::string(list)};
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        auto lo = detail::parseInt(item.substr(0, dash));
        auto hi = dash == std::string::npos ? lo : detail::parseInt(item.substr(dash + 1));
        if (!lo || !hi || *lo < 0 || *hi > 65535 || *lo > *hi) return std::nullopt;
        for (long n = *lo; n <= *hi; ++n) numbers.push_back(uint16_t(n));
    }
    return numbers;
}

// The SHX file: identification, first and last shape number and count, the index, the
// description shape (shape 0) and the shapes in the font's order.
inline std::vector<uint8_t> writeShx(const ShapeFont& font) {
    std::vector<ShapeDef> all;
    ShapeDef description{0, font.description, {}};
    description.shapeBytes = {uint8_t(int8_t(font.above)), uint8_t(int8_t(font.below)), uint8_t(font.modes), 0};
    all.push_back(description);
    all.insert(all.end(), font.shapes.begin(), font.shapes.end());

    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    const std::string id = "AutoCAD-86 shapes 1.0\r\n\x1a";
    out.insert(out.end(), id.begin(), id.end());
    uint16_t first = 0xFFFF, last = 0;
    for (const ShapeDef& s : all) {
        first = std::min(first, s.number);
        last = std::max(last, s.number);
    }
    u16(first);
    u16(last);
    u16(uint32_t(all.size()));
    for (const ShapeDef& s : all) {
        u16(s.number);
        u16(uint32_t(s.name.size() + 1 + s.shapeBytes.size()));
    }
    for (const ShapeDef& s : all) {
        out.insert(out.end(), s.name.begin(), s.name.end());
        out.push_back(0);
        out.insert(out.end(), s.shapeBytes.begin(), s.shapeBytes.end());
    }
    return out;
}

}  // namespace lum::shxc
