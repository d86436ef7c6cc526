// Text records: the placement product, the choice between the SHX font and the built-in vector
// font, and the handler in the draw, extents and pick passes; the vector-font glyph rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "dwg/shx_font.h"
#include "render/render_harness.h"
#include "render/text.h"
#include "shxc/shape_source.h"

namespace lum::render {
namespace {

using testing::Harness;
using testing::RecordSpec;
using Bytes = std::vector<uint8_t>;

RecordSpec text(float x, float y, float z, float width, float height, float rotation, int16_t style,
                const std::string& chars) {
    RecordSpec r = testing::makeSpec(display_list::DL_TEXT, 0, testing::floats({z, x, y, width, height, rotation}), 0,
                                     7, display_list::KIND_TEXT, display_list::RF_PLANAR);
    testing::putI16(r.body, style);
    r.body.insert(r.body.end(), {0, 0});
    testing::putI16(r.body, int16_t(chars.size()));
    r.body.insert(r.body.end(), chars.begin(), chars.end());
    while (r.body.size() % 4) r.body.push_back(0);
    r.count = uint16_t(r.body.size() / 4);
    return r;
}

// SHX font, above 6: 'I' (73) is a stroke from the pen up the cap height, '-' (45) one along
// the baseline; every character advances 6.
std::unique_ptr<dwg::ShxFont> shxFont() {
    shxc::ShapeFont source;
    source.above = 6;
    source.shapes.push_back({10, "", {2, 0}});
    for (int c = 32; c <= 129; ++c) {
        Bytes shapeBytes = {2, 8, 6, 0, 0};
        if (c == 'I') shapeBytes = {1, 0x64, 2, 8, 0, -6 & 0xFF, 8, 6, 0, 0};
        if (c == '-') shapeBytes = {1, 0x60, 2, 8, 0, 0, 0};
        source.shapes.push_back({uint16_t(c), "", shapeBytes});
    }
    return dwg::makeShxFont(shxc::writeShx(source), "T");
}

// Vector font data (lum.vf after its header) with the given glyphs; glyph 33 ('A') climbs to
// (0, 100) in two steps, every glyph advances 60.
Bytes vectorFont(std::map<int, Bytes> glyphs) {
    if (!glyphs.count(33)) glyphs[33] = {60, 0, 0, 100, 0, 100};
    constexpr int ENTRIES = 101;  // offset[g + 1] .. offset[g + 2] for g up to 98
    Bytes data(2 * ENTRIES, 0);
    std::vector<Bytes> bodies(ENTRIES - 1);
    for (int g = 0; g < ENTRIES - 2; ++g) bodies[size_t(g)] = glyphs.count(g) ? glyphs[g] : Bytes{60, 0};
    uint16_t at = uint16_t(data.size());
    for (int g = 0; g < ENTRIES - 1; ++g) {
        storeU16(&data[2 * size_t(g + 1)], at);
        if (g < ENTRIES - 2) at = uint16_t(at + bodies[size_t(g)].size());
    }
    for (int g = 0; g < ENTRIES - 2; ++g) data.insert(data.end(), bodies[size_t(g)].begin(), bodies[size_t(g)].end());
    return data;
}

struct TextHarness : Harness {
    explicit TextHarness(int blocks = 0) : Harness(blocks) {
        installTextHandler(renderer);
        renderer.vectorFont = decodeVectorFont(vf);
        fonts = {font.get(), nullptr};
        view().fontTable = fonts.data();
        view().fontCount = 2;
    }
    std::unique_ptr<dwg::ShxFont> font = shxFont();
    Bytes vf = vectorFont({});
    std::vector<dwg::ShxFont*> fonts;
};

TEST(TextHandler, PlacementInShxAndVectorModes) {
    // Height 2.5 at (10, 20, 0): the SHX cap height (glyph (0, 1.0)) lands at y 22.5, the
    // vector glyph point (0, 100) at 20 + 100 * 0.018 * 2.5 = 24.5.
    const struct {
        bool shxOn;
        int16_t style;
        float top;
    } cases[] = {{true, 0, 22.5f}, {false, 0, 24.5f}, {true, 1, 24.5f}, {true, 7, 24.5f}, {true, -1, 24.5f}};
    for (const auto& c : cases) {
        TextHarness h;
        h.renderer.shxTextOn = c.shxOn;
        h.fixture.add(text(10, 20, 0, 2.5f, 2.5f, 0, c.style, c.style == 0 && c.shxOn ? "I" : "A"));
        h.extents();
        EXPECT_FLOAT_EQ(h.renderer.walk.extMin[0], 10) << c.shxOn << c.style;
        EXPECT_FLOAT_EQ(h.renderer.walk.extMax[0], 10) << c.shxOn << c.style;
        EXPECT_FLOAT_EQ(h.renderer.walk.extMin[1], 20) << c.shxOn << c.style;
        EXPECT_NEAR(h.renderer.walk.extMax[1], c.top, 1e-5) << c.shxOn << c.style;
        EXPECT_FLOAT_EQ(h.renderer.walk.extMax[2], 0);
    }
}

TEST(TextHandler, DrawnThroughTheRecordsOutputRoutine) {
    TextHarness h;
    h.view().scale = 2;
    h.fixture.add(text(10, 20, 0, 2.5f, 2.5f, 0, 0, "I-"));
    const auto& lines = h.draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vertices, (testing::Vertices{testing::screenOf(10, 20, 2), testing::screenOf(10, 22.5f, 2)}));
    // The second character starts one advance (6 units = 1.0 text height) on.
    EXPECT_EQ(lines[1].vertices, (testing::Vertices{testing::screenOf(12.5f, 20, 2), testing::screenOf(15, 20, 2)}));

    // The same text is found by a pick on its stroke, and not beside it.
    EXPECT_EQ(h.pick(testing::screenOf(10, 21, 2)[0], testing::screenOf(10, 21, 2)[1]).found, 1);
    EXPECT_EQ(h.pick(testing::screenOf(30, 21, 2)[0], testing::screenOf(30, 21, 2)[1]).found, 0);
}

TEST(TextHandler, WidthScalesAcrossAndRotationTurnsTheBaseline) {
    TextHarness h;
    // Width 5 at height 2.5: the baseline stroke is 5 long; turned by pi/2 it runs up world y.
    h.fixture.add(text(10, 20, 0, 5, 2.5f, std::numbers::pi_v<float> / 2, 0, "-"));
    h.extents();
    EXPECT_NEAR(h.renderer.walk.extMin[0], 10, 1e-5);
    EXPECT_NEAR(h.renderer.walk.extMax[0], 10, 1e-5);
    EXPECT_NEAR(h.renderer.walk.extMin[1], 20, 1e-5);
    EXPECT_NEAR(h.renderer.walk.extMax[1], 25, 1e-5);
}

TEST(TextHandler, InsideABlockScaledByTwo) {
    TextHarness h(1);
    h.fixture.addToBlock(0, text(1, 0, 0, 1, 1, 0, 0, "I"));
    testing::InsertSpec ins;
    ins.x = 5;
    ins.y = 5;
    ins.sx = ins.sy = ins.sz = 2;
    h.fixture.add(testing::insert(ins));
    h.extents();
    EXPECT_FLOAT_EQ(h.renderer.walk.extMin[0], 7);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMax[0], 7);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMin[1], 5);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMax[1], 7);
    // The block transform is the block's again after the text: a line after it in the block.
    TextHarness g(1);
    g.fixture.addToBlock(0, text(1, 0, 0, 1, 1, 0, 0, "I"));
    g.fixture.addToBlock(0, testing::lines3d({{{0, 0, 0, 1, 0, 0}}}));
    g.fixture.add(testing::insert(ins));
    g.extents();
    EXPECT_FLOAT_EQ(g.renderer.walk.extMin[0], 5);
    EXPECT_FLOAT_EQ(g.renderer.walk.extMax[0], 7);
}

TEST(TextHandler, ExtrudedAndThickTexts) {
    // Extrusion (0, 0, -1) mirrors x; a thickness of 3 adds the top copy at z = -3 (the
    // extrusion's z axis points down).
    TextHarness h;
    RecordSpec r = text(10, 20, 0, 2.5f, 2.5f, 0, 0, "I");
    r.flags = 0;
    r.extrusion = std::array<float, 3>{0, 0, -1};
    r.thickness = 3;
    h.fixture.add(r);
    h.extents();
    EXPECT_FLOAT_EQ(h.renderer.walk.extMin[0], -10);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMax[1], 22.5f);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMin[2], -3);
    EXPECT_FLOAT_EQ(h.renderer.walk.extMax[2], 0);

    // A thick text is drawn by the thick output routine: base, top and the vertical edges.
    TextHarness t;
    RecordSpec thick = text(0, 0, 0, 10, 10, 0, 0, "I");
    thick.flags = 0;
    thick.thickness = 5;
    t.fixture.add(thick);
    t.view().elevationAngle = 0;  // side view: the top copy is apart from the base
    EXPECT_GT(t.draw().size(), 1u);
}

TEST(TextHandler, EmptyAndShortRecords) {
    TextHarness h;
    h.fixture.add(text(0, 0, 0, 1, 1, 0, 0, ""));
    RecordSpec lying = text(0, 0, 0, 1, 1, 0, 0, "II");
    storeU16(&lying.body[display_list::TXT_LENGTH], 900);  // more characters than the body holds
    h.fixture.add(lying);
    h.fixture.add(testing::lines3d({{{50, 50, 0, 60, 50, 0}}}));
    const auto& lines = h.draw();
    // Nothing for the empty text, the two characters the other holds, the line after both.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back().vertices.front(), testing::screenOf(50, 50));
}

// The second draw at scale 1 of the texts addTexts puts in (SHX texts are left out only once
// the glyph cache holds their characters), with the pass's text cull or keeping every text.
// The extents reach beyond the screen: the view then draws through the clipped routine, which
// passes on strokes whose vertices coincide (the unclipped one drops them), so strokes left out
// show.
template <class AddTexts>
std::vector<RecordedPolyline> secondDraw(bool keepEvery, AddTexts addTexts) {
    TextHarness h;
    if (keepEvery) setTextHandler(h.renderer, testing::drawTextKeepingEvery);
    h.view().scale = 1;
    addTexts(h);
    h.view().extentsMin = {-1000, -1000, 0};
    h.view().extentsMax = {1000, 1000, 0};
    h.draw();
    return h.draw();
}

// Tiny texts: where all of a text's points land on one pixel the draw pass leaves its strokes
// out and sets that pixel alone, in the text's colour; markers and picks still see such a text.
// SHX texts are left out once the glyph cache holds their characters (from the second redraw on).
TEST(TextHandler, TextsOnOnePixelAreDrawnAsThatPixel) {
    for (const int16_t style : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(style == 0 ? "SHX" : "vector");
        const std::string chars = style == 0 ? "I-I" : "AAA";
        const auto addTexts = [&](TextHarness& h) {
            for (int i = 0; i < 400; ++i) {
                const float x = float(i % 20) * 7.37f - 60, y = float(i / 20) * 5.13f - 50;
                const float height = 0.002f * float(1 + i % 40) * (style == 0 ? 0.3f : 1.0f);  // 0.0036 .. 0.144 px
                h.fixture.add(text(x, y, 0, height * float(1 + i % 3), height, float(i % 5) * 0.3f, style, chars));
            }
        };
        const auto culled = secondDraw(false, addTexts), every = secondDraw(true, addTexts);
        ASSERT_GT(testing::longerThanAPixel(every).size(), 20u) << "some tiny texts still span two pixels";
        EXPECT_LT(testing::vertexTotal(culled) + 400, testing::vertexTotal(every)) << "most tiny texts were left out";
        testing::expectSamePixels(culled, every);
    }

    // One such text alone: one dot in the draw pass, a marker and a hit all the same.
    TextHarness h;
    h.view().scale = 1;
    h.fixture.add(text(10.2f, 20.1f, 0, 0.01f, 0.01f, 0, 1, "AA"));
    const auto drawn = h.draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(testing::isDot(drawn[0]));
    EXPECT_EQ(drawn[0].vertices[0], testing::screenOf(10, 20));
    EXPECT_FALSE(h.draw(MODE_MARKERS).empty());
    const auto at = testing::screenOf(10, 20);
    EXPECT_EQ(h.pick(at[0], at[1]).found, 1);
}

// Strings a few pixels long of characters under a pixel: the characters landing on one pixel
// are left out one by one, each setting its one pixel, and the picture is the same.
TEST(TextHandler, CharactersOnOnePixelAreDrawnAsThatPixel) {
    for (const int16_t style : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(style == 0 ? "SHX" : "vector");
        const std::string chars = style == 0 ? "I-I-I-I-I-I-" : "AAAAAAAAAAAA";
        const auto addTexts = [&](TextHarness& h) {
            for (int i = 0; i < 300; ++i) {
                const float x = float(i % 15) * 9.37f - 60, y = float(i / 15) * 5.13f - 50;
                const float height = 0.25f + 0.01f * float(i % 21);  // characters of 0.25 .. 0.45 px
                h.fixture.add(text(x, y, 0, height * (style == 0 ? 1.0f : 0.6f), height * (style == 0 ? 1.0f : 0.6f),
                                   float(i % 4) * 0.4f, style, chars));
            }
        };
        const auto culled = secondDraw(false, addTexts), every = secondDraw(true, addTexts);
        // Each string is about three pixels long, so none is left out whole.
        // A vector 'A' has more vertices than the dot that stands for it; an SHX 'I' or '-' as many.
        if (style == 1)
            EXPECT_LT(testing::vertexTotal(culled) + 300, testing::vertexTotal(every))
                << "characters on one pixel were left out";
        else
            EXPECT_LE(testing::vertexTotal(culled), testing::vertexTotal(every));
        EXPECT_GT(testing::longerThanAPixel(culled).size(), 300u);
        testing::expectSamePixels(culled, every);
    }
}

// The placement inside a block, bit for bit as the product saved * T * R * S of 4 x 4 matrices
// gives it: the extents of glyph 'A' ((0, 0) up to (0, 100)) under random references.
TEST(TextHandler, PlacementInsideBlocksIsTheMatrixProduct) {
    // The first call is the extents walk's; the block bounds walk after it starts from identity.
    static Matrix4 blockTransformSeen;
    static int calls;
    std::mt19937 random(99);
    std::uniform_real_distribution<float> any(-3, 3), size(0.01f, 40.0f);
    for (int round = 0; round < 200; ++round) {
        TextHarness h(1);
        calls = 0;
        setTextHandler(h.renderer, [](Renderer& r, const uint8_t* body) {
            if (calls++ == 0) blockTransformSeen = r.block.transform;
            return drawText(r, body);
        });
        const float x = any(random) * 100, y = any(random) * 100, z = any(random), w = size(random),
                    height = size(random);
        const float rotation = round % 4 == 0 ? 0.0f : any(random);
        h.fixture.addToBlock(0, text(x, y, z, w, height, rotation, 1, "A"));
        const float scale = size(random) / 10;
        h.fixture.add(testing::insert({.block = 0,
                                       .x = any(random) * 1000,
                                       .y = any(random) * 1000,
                                       .z = any(random),
                                       .sx = scale,
                                       .sy = scale * 1.5f,
                                       .sz = scale,
                                       .rotation = any(random)}));
        h.extents();
        Matrix4 m, t;
        multiplyMatrix4(blockTransformSeen, Matrix4{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}, m);
        if (rotation != 0.0f) {
            const float c = std::cos(rotation), s = std::sin(rotation);
            multiplyMatrix4(m, Matrix4{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, t);
            m = t;
        }
        const float sx = w * VECTOR_FONT_SCALE, sy = height * VECTOR_FONT_SCALE;
        multiplyMatrix4(m, Matrix4{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, t);
        std::array<float, 3> lo{3e38f, 3e38f, 3e38f}, hi{-3e38f, -3e38f, -3e38f};
        for (const float gy : {0.0f, 50.0f, 100.0f})
            for (int i = 0; i < 3; ++i) {
                const float v = t[4 * i] * 0.0f + t[4 * i + 1] * gy + t[4 * i + 2] * 0.0f + t[4 * i + 3];
                lo[size_t(i)] = std::min(lo[size_t(i)], v);
                hi[size_t(i)] = std::max(hi[size_t(i)], v);
            }
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(h.renderer.walk.extMin[i], lo[i]) << round << " axis " << i;
            EXPECT_EQ(h.renderer.walk.extMax[i], hi[i]) << round << " axis " << i;
        }
    }
}

// Texts drawn again (the glyph cache and the handler's memo of each record's box now serve
// them) give the same polylines as the first time, in a block referenced many times and at
// top level, in both fonts; a record whose characters changed is not served from the memo.
TEST(TextHandler, RedrawsDrawTheSameStrokes) {
    for (const int16_t style : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(style == 0 ? "SHX" : "vector");
        TextHarness h(1);
        h.view().scale = 3;
        const std::string chars = style == 0 ? "I-I-" : "AAA";
        h.fixture.addToBlock(0, text(0, 0, 0, 2, 2, 0.3f, style, chars));
        for (int i = 0; i < 20; ++i)
            h.fixture.add(testing::insert(
                {.block = 0, .x = float(i) * 7.3f - 70, .y = float(i % 5) * 9.1f - 20, .rotation = float(i) * 0.4f}));
        h.fixture.add(text(-30, 30, 0, 3, 3, 0, style, chars.substr(1)));
        std::vector<RecordedPolyline> first = h.draw();
        ASSERT_GT(first.size(), 40u);
        for (int pass = 0; pass < 2; ++pass) {
            const auto& again = h.draw();
            ASSERT_EQ(again.size(), first.size()) << pass;
            for (size_t i = 0; i < first.size(); ++i)
                EXPECT_EQ(again[i].vertices, first[i].vertices) << pass << " " << i;
        }
    }
    // The walk buffer then holds another list whose first text has other characters at the
    // same place: drawn as it is.
    TextHarness h(1);
    h.view().scale = 3;
    h.fixture.add(text(0, 0, 0, 2, 2, 0, 0, "II"));
    h.fixture.addToBlock(0, text(0, 0, 0, 2, 2, 0, 0, "I"));
    h.draw();
    const size_t two = h.draw().size();
    ASSERT_EQ(two, 2u);
    h.sink.clear();
    h.view().listFile->seek(h.fixture.blockOffsets[0]);
    redrawView(h.renderer, h.view(), MODE_DRAW);
    EXPECT_EQ(h.sink.polylines.size(), 1u);
}

TEST(VectorFont, GlyphIndexRule) {
    const struct {
        uint8_t code;
        uint16_t glyph;
    } cases[] = {{0, 0x81 - 32}, {1, 0x82 - 32}, {2, 0x80 - 32}, {32, 0},   {65, 33}, {130, 98},
                 {131, 63},      {5, 63},        {31, 63},       {200, 63}, {255, 63}};
    for (const auto& c : cases) EXPECT_EQ(vectorGlyphIndex(c.code), c.glyph) << int(c.code);
}

class Recorder final : public StrokeTarget {
public:
    std::vector<std::vector<std::array<float, 2>>> strokes;
    std::vector<std::array<float, 2>> pending;
    void vertex(float x, float y, uint32_t slot) override {
        if (pending.size() <= slot) pending.resize(slot + 1);
        pending[slot] = {x, y};
    }
    void stroke(uint32_t count) override { strokes.emplace_back(pending.begin(), pending.begin() + count); }
};

TEST(VectorFont, PenLiftsAdvanceAndDamagedGlyphs) {
    // Glyph 34 ('B'): lift to (2, 3), draw to (6, 3), lift to (6, 0), draw to (7, 0); advance 10.
    // Glyph 63 is a dot; glyph 97 (the degree sign) climbs 5.
    const Bytes font = vectorFont({{34, {10, 0, 2, 7, 4, 0, 0, uint8_t(-5), 1, 0}}, {63, {3, 0}}, {97, {4, 0, 0, 10}}});
    Recorder r;
    const uint8_t chars[] = {'B', 'B', 0, 200};
    drawVectorString(chars, 4, font, r);
    using S = std::vector<std::array<float, 2>>;
    ASSERT_EQ(r.strokes.size(), 6u);
    EXPECT_EQ(r.strokes[0], (S{{2, 3}, {6, 3}}));
    EXPECT_EQ(r.strokes[1], (S{{6, 0}, {7, 0}}));
    EXPECT_EQ(r.strokes[2], (S{{12, 3}, {16, 3}}));
    EXPECT_EQ(r.strokes[4], (S{{20, 0}, {20, 5}}));  // code 0: glyph 0x81
    EXPECT_EQ(r.strokes[5], (S{{24, 0}}));           // code 200: glyph 63, a single point

    // A glyph table cut short, or offsets past the data, draw nothing and read nothing more.
    Bytes cut(font.begin(), font.begin() + 80);
    Recorder none;
    drawVectorString(chars, 4, cut, none);
    EXPECT_TRUE(none.strokes.empty());
    Bytes bad = font;
    storeU16(&bad[2 * 35], 60000);
    Recorder skipped;
    drawVectorString(chars, 2, bad, skipped);
    EXPECT_TRUE(skipped.strokes.empty());
}

}  // namespace
}  // namespace lum::render
