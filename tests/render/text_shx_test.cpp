// The SHX shape interpreter: vectors and the character boundary rules kept from the subset it
// always handled, the shape index rule, and the codes it now interprets as the shape-font
// format defines them (fractional scales, octant, fractional and bulge arcs, subshapes, code 14
// skipping whole commands).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dwg/shx_font.h"
#include "render/shx_interpreter.h"
#include "render/shx_test_font.h"
#include "shxc/shape_source.h"

namespace lum::render {
namespace {

using Bytes = std::vector<uint8_t>;
using Point = std::array<float, 2>;
using Stroke = std::vector<Point>;

class Recorder final : public StrokeTarget {
public:
    std::vector<Stroke> strokes;
    Stroke pending;
    void vertex(float x, float y, uint32_t slot) override {
        if (pending.size() <= slot) pending.resize(slot + 1);
        pending[slot] = {x, y};
    }
    void stroke(uint32_t count) override { strokes.emplace_back(pending.begin(), pending.begin() + count); }
};

using testing::shxFontOf;

std::vector<Stroke> draw(const dwg::ShxFont& font, const std::vector<uint8_t>& chars) {
    Recorder r;
    drawShxString(chars.data(), int(chars.size()), font, r);
    return r.strokes;
}

// Strokes in shape units (vertices times above), rounded to 1e-4 for comparison.
std::vector<Stroke> inUnits(std::vector<Stroke> strokes, float above = 6) {
    for (auto& s : strokes)
        for (auto& p : s)
            for (float& v : p) v = std::round(v * above * 1e4f) / 1e4f;
    return strokes;
}

Bytes b(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

TEST(ShxInterpreter, VectorsAndMovesOfTheSubset) {
    // With above = 6 the vector byte 0x64 (length 6 up) is a stroke of height 1.0.
    auto up = shxFontOf({b({1, 0x64, 2, 0})});
    const auto strokes = draw(*up, {32});
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(strokes[0].size(), 2u);
    EXPECT_FLOAT_EQ(strokes[0][1][0], 0.0f);
    EXPECT_FLOAT_EQ(strokes[0][1][1], 1.0f);

    // 2, 8, (4, 0), 1, 0x40, 2: one horizontal stroke of 4 units starting 4 units right.
    auto moved = shxFontOf({b({2, 8, 4, 0, 1, 0x40, 2, 0})});
    EXPECT_EQ(inUnits(draw(*moved, {32})), (std::vector<Stroke>{{{4, 0}, {8, 0}}}));

    // The odd directions step half a length across; code 9 runs pairs up to (0, 0).
    auto odd = shxFontOf({b({1, 0x41, 0x23, 9, 1, 1, -2 & 0xFF, 0, 0, 0, 2, 0})});
    EXPECT_EQ(inUnits(draw(*odd, {32})), (std::vector<Stroke>{{{0, 0}, {4, 2}, {5, 4}, {6, 5}, {4, 5}}}));
}

TEST(ShxInterpreter, CharacterBoundaryRules) {
    // Ending with 2, 8, (6, 0), 0 advances the pen by 6; ending with 2, 0x60, 0 does not, as a
    // vector directly before the end byte is not executed.
    auto font = shxFontOf({b({2, 8, 6, 0, 0}), b({2, 0x60, 0}), b({1, 0x10, 2, 0})});
    EXPECT_EQ(inUnits(draw(*font, {32, 34})), (std::vector<Stroke>{{{6, 0}, {7, 0}}}));
    EXPECT_EQ(inUnits(draw(*font, {33, 34})), (std::vector<Stroke>{{{0, 0}, {1, 0}}}));

    // A stroke left open is dropped; the pen stays down into the next character, which starts a
    // fresh run at y = 0.
    auto open = shxFontOf({b({1, 0x14, 8, 1, 0, 0}), b({0x14, 2, 0})});
    EXPECT_EQ(inUnits(draw(*open, {32, 33})), (std::vector<Stroke>{{{1, 1}}}));

    // n = 0 draws nothing.
    EXPECT_TRUE(draw(*font, {}).empty());
}

TEST(ShxInterpreter, ShapeIndexRule) {
    // Shapes 32..36 draw upward strokes of 1..5 units; the file has N = 7 definitions.
    std::vector<Bytes> specs;
    for (int i = 1; i <= 5; ++i) specs.push_back(b({1, (i << 4) | 4, 2, 0}));
    auto font = shxFontOf(specs);
    ASSERT_EQ(font->shapeCount(), 7);
    const struct {
        uint8_t code;
        float height;  // of the shape drawn
    } cases[] = {
        {32, 1},            // the third definition of the file
        {36, 5},  {0, 3},   // codes 0, 1, 2: the last three definitions
        {1, 4},             // the second-to-last
        {2, 5},   {37, 1},  // beyond the font: the space shape
        {5, 1},             // below 32: the space shape
        {200, 1},
    };
    for (const auto& c : cases) {
        const auto strokes = inUnits(draw(*font, {c.code}));
        ASSERT_EQ(strokes.size(), 1u) << int(c.code);
        EXPECT_EQ(strokes[0].back()[1], c.height) << int(c.code);
    }
}

TEST(ShxInterpreter, Code14SkipsTheNextCommandWithItsArguments) {
    const std::vector<Bytes> skipped = {
        b({14, 8, -2 & 0xFF, -3 & 0xFF}),
        b({14, 9, 1, 1, 2, 2, 0, 0}),
        b({14, 10, 3, 0x12}),
        b({14, 11, 1, 2, 0, 3, 0x12}),
        b({14, 12, 4, 0, 127}),
        b({14, 13, 4, 0, 127, 4, 0, -127 & 0xFF, 0, 0}),
        b({14, 3, 2}),
        b({14, 4, 2}),
        b({14, 7, 32}),
        b({14, 0x44}),
        b({14, 14, 8, 5, 5}),
    };
    for (const Bytes& skip : skipped) {
        Bytes shapeBytes = skip;
        shapeBytes.insert(shapeBytes.end(), {1, 0x10, 2, 0});
        auto font = shxFontOf({shapeBytes});
        EXPECT_EQ(inUnits(draw(*font, {32})), (std::vector<Stroke>{{{0, 0}, {1, 0}}})) << int(skip[1]);
    }
}

TEST(ShxInterpreter, ScaleFactorsAreExactFractions) {
    // 3,2 then 4,2 draws as no scaling at half and then full length.
    auto scaled = shxFontOf({b({1, 3, 2, 0x40, 4, 2, 0x40, 2, 0}), b({1, 0x20, 0x40, 2, 0})});
    const auto strokes = draw(*scaled, {32});
    EXPECT_EQ(strokes, draw(*scaled, {33}));
    EXPECT_EQ(inUnits(strokes), (std::vector<Stroke>{{{0, 0}, {2, 0}, {6, 0}}}));

    // Thirds: 3,3 then a 3-unit vector and a (3, 3) move are one unit each; 4 scales up.
    auto thirds = shxFontOf({b({1, 3, 3, 0x30, 8, 3, 3, 4, 6, 0x10, 2, 0})});
    EXPECT_EQ(inUnits(draw(*thirds, {32})), (std::vector<Stroke>{{{0, 0}, {1, 0}, {2, 1}, {4, 1}}}));

    // The scale starts afresh with each character.
    auto reset = shxFontOf({b({4, 3, 2, 8, 1, 0, 0}), b({1, 0x10, 2, 0})});
    EXPECT_EQ(inUnits(draw(*reset, {32, 33})), (std::vector<Stroke>{{{3, 0}, {4, 0}}}));
}

double distance(Point p, double cx, double cy) { return std::hypot(p[0] - cx, p[1] - cy); }

TEST(ShxInterpreter, OctantArcsLieOnTheirCircle) {
    const double pi = std::acos(-1.0);
    const struct {
        int radius;
        uint8_t octants;  // direction bit, start octant, octant count (0 = 8)
    } cases[] = {{3, 0x13}, {2, 0xC2}, {5, 0x00}, {1, 0x71}, {4, 0xA4}};
    for (const auto& c : cases) {
        auto font = shxFontOf({b({1, 10, c.radius, c.octants, 2, 0})});
        const auto strokes = inUnits(draw(*font, {32}));
        ASSERT_EQ(strokes.size(), 1u);
        const Stroke& s = strokes[0];
        const int start = (c.octants >> 4) & 7;
        const int count = (c.octants & 7) ? (c.octants & 7) : 8;
        const double sign = (c.octants & 0x80) ? -1 : 1;
        const double a0 = start * pi / 4, a1 = a0 + sign * count * pi / 4;
        const double cx = -c.radius * std::cos(a0), cy = -c.radius * std::sin(a0);
        EXPECT_GE(s.size(), size_t(4 * count + 1));
        EXPECT_EQ(s.front(), (Point{0, 0}));
        for (const Point& p : s) EXPECT_NEAR(distance(p, cx, cy), c.radius, 2e-4);
        EXPECT_NEAR(s.back()[0], cx + c.radius * std::cos(a1), 2e-4);
        EXPECT_NEAR(s.back()[1], cy + c.radius * std::sin(a1), 2e-4);
        // Each step turns the same way, by at most one chord's angle.
        for (size_t i = 1; i < s.size(); ++i) {
            const double t0 = std::atan2(s[i - 1][1] - cy, s[i - 1][0] - cx);
            const double t1 = std::atan2(s[i][1] - cy, s[i][0] - cx);
            const double turn = std::remainder(t1 - t0, 2 * pi);
            EXPECT_GT(turn * sign, 0.0);
            EXPECT_LE(std::fabs(turn), SHX_ARC_STEP_DEGREES * pi / 180 + 1e-3);
        }
    }
}

TEST(ShxInterpreter, FractionalArcStartsAndEndsBetweenOctants) {
    // From 55 to 95 degrees with radius 3: start offset 56, end offset 28, octant 1, 2 octants.
    const double pi = std::acos(-1.0);
    auto font = shxFontOf({b({1, 11, 56, 28, 0, 3, 0x12, 2, 0})});
    const auto strokes = inUnits(draw(*font, {32}));
    ASSERT_EQ(strokes.size(), 1u);
    const double a0 = (45 + 56 * 45.0 / 256) * pi / 180, a1 = (90 + 28 * 45.0 / 256) * pi / 180;
    const double cx = -3 * std::cos(a0), cy = -3 * std::sin(a0);
    for (const Point& p : strokes[0]) EXPECT_NEAR(distance(p, cx, cy), 3, 2e-4);
    EXPECT_NEAR(std::atan2(strokes[0].back()[1] - cy, strokes[0].back()[0] - cx), a1, 1e-4);

    // A radius above 255 uses the high byte.
    auto large = shxFontOf({b({1, 11, 0, 0, 1, 4, 0x01, 2, 0})});
    const auto arc = inUnits(draw(*large, {32}));
    EXPECT_NEAR(arc[0].back()[0], 260 * (std::cos(pi / 4) - 1), 1e-2);
    EXPECT_NEAR(arc[0].back()[1], 260 * std::sin(pi / 4), 1e-2);
}

TEST(ShxInterpreter, BulgeArcs) {
    // 127 is a half circle, counterclockwise from the current point: below a chord to the right.
    auto half = shxFontOf(
        {b({1, 12, 6, 0, 127, 2, 0}), b({1, 12, 6, 0, -127 & 0xFF, 2, 0}), b({1, 12, 6, 0, 0, 2, 0})});
    const auto ccw = inUnits(draw(*half, {32}));
    ASSERT_EQ(ccw.size(), 1u);
    EXPECT_EQ(ccw[0].back(), (Point{6, 0}));
    float lowest = 0;
    for (const Point& p : ccw[0]) {
        EXPECT_NEAR(distance(p, 3, 0), 3, 2e-4);
        lowest = std::min(lowest, p[1]);
    }
    EXPECT_NEAR(lowest, -3, 1e-3);
    const auto cw = inUnits(draw(*half, {33}));
    float highest = 0;
    for (const Point& p : cw[0]) highest = std::max(highest, p[1]);
    EXPECT_NEAR(highest, 3, 1e-3);
    EXPECT_EQ(inUnits(draw(*half, {34})), (std::vector<Stroke>{{{0, 0}, {6, 0}}}));

    // Code 13 runs arcs up to (0, 0); the bytes after it are codes again.
    auto wave = shxFontOf({b({1, 13, 6, 0, 127, 6, 0, -127 & 0xFF, 0, 0, 0x10, 2, 0})});
    const auto w = inUnits(draw(*wave, {32}));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].back(), (Point{13, 0}));
    EXPECT_NE(std::find(w[0].begin(), w[0].end(), Point{6, 0}), w[0].end());
}

TEST(ShxInterpreter, SubshapesDrawInPlaceAndNestBoundedly) {
    auto font = shxFontOf(
        {b({7, 32, 1, 0x10, 2, 0}), b({1, 0x14, 2, 0}), b({2, 8, 3, 0, 7, 33, 8, 2, 0, 1, 0x10, 2, 0})});
    EXPECT_EQ(inUnits(draw(*font, {34})), (std::vector<Stroke>{{{3, 0}, {3, 1}}, {{5, 1}, {6, 1}}}));
    // Shape 32 calls itself: the nesting ends, each level drawing its stroke.
    EXPECT_EQ(draw(*font, {32}).size(), size_t(SHX_SUBSHAPE_DEPTH + 1));
    // An unknown subshape is skipped with its argument.
    auto unknown = shxFontOf({b({7, 99, 1, 0x10, 2, 0})});
    EXPECT_EQ(inUnits(draw(*unknown, {32})), (std::vector<Stroke>{{{0, 0}, {1, 0}}}));
}

TEST(ShxInterpreter, DamagedFontsStayInsideTheirBytes) {
    // Random shape bytes without end bytes: drawing every code ends and reads only the
    // font (the sanitizer build checks the reads).
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<Bytes> specs;
        for (int i = 0; i < 6; ++i) {
            Bytes shapeBytes;
            for (int k = 0; k < 12; ++k) shapeBytes.push_back(next());
            specs.push_back(shapeBytes);
        }
        auto font = shxFontOf(specs, round % 5 == 0 ? -3 : 7);
        ASSERT_TRUE(font);
        std::vector<uint8_t> all(256);
        for (int c = 0; c < 256; ++c) all[size_t(c)] = uint8_t(c);
        Recorder r;
        drawShxString(all.data(), 256, *font, r);
        for (const Stroke& s : r.strokes) EXPECT_LE(s.size(), MAX_STROKE_VERTICES);
    }
    // Font files with bytes of their header, index and definitions changed: each is refused or
    // loads and draws every code.
    shxc::ShapeFont source;
    source.above = 6;
    source.shapes.push_back({10, "", {2, 0}});
    for (int c = 32; c < 40; ++c) source.shapes.push_back({uint16_t(c), "", {1, 0x14, 10, 2, 0x12, 2, 8, 6, 0, 0}});
    const Bytes good = shxc::writeShx(source);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes file = good;
        for (int k = 0; k < 3; ++k) file[size_t(24 + next() % (file.size() - 24))] = next();
        auto font = dwg::makeShxFont(file, "MUTANT");
        if (!font) continue;
        ++loaded;
        std::vector<uint8_t> all(256);
        for (int c = 0; c < 256; ++c) all[size_t(c)] = uint8_t(c);
        Recorder r;
        drawShxString(all.data(), 256, *font, r);
    }
    EXPECT_GT(loaded, 0);

    // A shape file with a single shape has no characters to draw.
    std::ifstream in(std::string(LUM_SHARED_DIR) + "/shx/test_shape.shx", std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    auto single = dwg::makeShxFont(file, "TEST_SHAPE");
    ASSERT_TRUE(single);
    EXPECT_TRUE(draw(*single, {0, 1, 2, 32, 65}).empty());
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShxInterpreter, FontOfAnotherDesignWithNamedShapes) {
    // iso3098 (a design we did not make) compiled with its shape names; capitals 32 units high.
    // It has no space, *, ^, ` or |: those become empty shapes.
    shxc::ShapeFont source;
    std::string error;
    ASSERT_TRUE(shxc::parseShpSource(readText(std::string(LUM_SHARED_DIR) + "/shx/iso3098.shp"), source, error))
        << error;
    ASSERT_TRUE(shxc::selectShapes(source, *shxc::parseShapeList("10,32-126,176,177,216"), error, true)) << error;
    auto font = dwg::makeShxFont(shxc::writeShx(source), "ISO3098");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->above(), 32.0f);
    // A: 8,(7,4), 1, 9,(10,28),(9,-28),(0,0), 2, 8,(-16,8), 1, 8,(13,0), 2, 8,(1,-12); the
    // vertical-text moves are skipped. The next A starts 24 units on.
    const auto a = inUnits(draw(*font, {'A', 'A'}), 32);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], (Stroke{{7, 4}, {17, 32}, {26, 4}}));
    EXPECT_EQ(a[1], (Stroke{{10, 12}, {23, 12}}));
    EXPECT_EQ(a[2], (Stroke{{31, 4}, {41, 32}, {50, 4}}));
    // Code 0 draws the third-last shape, the degree sign 0xB0, which code 127 reaches too.
    EXPECT_FALSE(draw(*font, {0}).empty());
    EXPECT_EQ(draw(*font, {0}), draw(*font, {127}));
}

TEST(ShxInterpreter, OurTxtFontHasEveryPrintableCharacter) {
    shxc::ShapeFont source;
    std::string error;
    ASSERT_TRUE(
        shxc::parseStrokeSource(readText(std::string(LUM_SOURCE_DIR) + "/resources/txt.strokes"), source, error))
        << error;
    auto font = dwg::makeShxFont(shxc::writeShx(source), "TXT");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->shapeCount(), 1 + 1 + 95 + 3);
    EXPECT_EQ(font->above(), 12.0f);
    for (int c = 33; c <= 126; ++c) {
        const auto strokes = inUnits(draw(*font, {uint8_t(c)}), 12);
        EXPECT_FALSE(strokes.empty()) << c;
        for (const Stroke& s : strokes)
            for (const Point& p : s) {
                EXPECT_GE(p[0], 0) << c;
                EXPECT_LE(p[0], 9) << c;
                EXPECT_GE(p[1], -4) << c;
                EXPECT_LE(p[1], 13) << c;
            }
        // Every character advances 12 units: the same character again is 12 units on.
        const auto twice = inUnits(draw(*font, {uint8_t(c), uint8_t(c)}), 12);
        ASSERT_EQ(twice.size(), 2 * strokes.size()) << c;
        EXPECT_EQ(twice[strokes.size()][0][0], strokes[0][0][0] + 12) << c;
    }
    EXPECT_TRUE(draw(*font, {32}).empty());
    // Codes 0, 1, 2 are the degree, plus/minus and diameter shapes (127, 128, 129).
    for (uint8_t c = 0; c < 3; ++c) {
        EXPECT_FALSE(draw(*font, {c}).empty());
        EXPECT_EQ(draw(*font, {c}), draw(*font, {uint8_t(127 + c)}));
    }
}

}  // namespace
}  // namespace lum::render
