// exportDrawing on real drawings: the picture fills the output and is centred, curves get the
// segments of the output's size (a large circle smooth, past the screen's cap), layers hidden by name, solids filled, the backgrounds and
// colour schemes, the SVG and PDF drawn by independent renderers (rsvg-convert, pdftoppm) to
// the box of the PNG, and the block pages of a PDF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

#include "export/drawing_export.h"
#include "export/export_support.h"

namespace lum::exporting {
namespace {

using namespace testing;

constexpr uint32_t WHITE = 0xFFFFFFFFu;

struct ExportFixture : ::testing::Test {
    void SetUp() override {
        if (!fs::exists(SHARED_DWG / "mjs-status-AC1009-COMPLEX.DWG")) GTEST_SKIP() << "no shared drawings";
        vectorFont = readVectorFontFile((fs::path(LUM_BIN_DIR) / "lum.vf").string());
        ASSERT_FALSE(vectorFont.empty());
        options.format = OutputFormat::Png;
        options.widthPx = 400;
        options.heightPx = 300;
        options.shxText = false;
    }
    // Exports `name` of the shared drawings (or the drawing at an absolute path) to a PNG and reads it back.
    Picture png(const std::string& name, const ExportOptions& o, ExportOutcome* outcome = nullptr) {
        const std::string out = scratch / "out.png";
        const ExportOutcome result = exportDrawing((SHARED_DWG / name).string(), out, o, vectorFont);
        EXPECT_NE(result.status, ExportStatus::Failed) << result.message;
        if (outcome) *outcome = result;
        std::optional<Picture> p = readPng(out);
        EXPECT_TRUE(p);
        return p ? *p : Picture{};
    }

    std::vector<uint8_t> vectorFont;
    ExportOptions options;
    ScratchDirectory scratch;
};

TEST_F(ExportFixture, PictureFillsTheOutputCentred) {
    // A wide drawing and a tilted 3D one, in a wide and a tall output.
    for (const char* name : {"mjs-status-AC1009-COMPLEX.DWG", "libredwg-r11-entities-3d.dwg"}) {
        for (const auto& [w, h] : {std::pair{400, 300}, std::pair{300, 500}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h));
            options.widthPx = w;
            options.heightPx = h;
            const Picture p = png(name, options);
            ASSERT_EQ(p.width, w);
            ASSERT_EQ(p.height, h);
            const auto box = inkBox(p, WHITE);
            ASSERT_TRUE(box);
            const int left = box->x0, right = w - 1 - box->x1, top = box->y0, bottom = h - 1 - box->y1;
            // One axis filled up to the kept unit (and the stroke's half width), the other centred.
            EXPECT_TRUE((left <= 3 && right <= 3) || (top <= 3 && bottom <= 3))
                << left << " " << right << " " << top << " " << bottom;
            EXPECT_LE(std::abs(left - right), 3);
            EXPECT_LE(std::abs(top - bottom), 3);
        }
    }
}

TEST_F(ExportFixture, TinyOutputsAndPagesStillConvert) {
    struct Case {
        OutputFormat format;
        int w, h;
        PageSize page;
        double margin;
    };
    const Case cases[] = {
        {OutputFormat::Png, 1, 1, {}, 10},
        {OutputFormat::Svg, 2, 3, {}, 10},
        {OutputFormat::Pdf, 0, 0, {0.5, 0.5}, 10},  // a margin larger than the page
        {OutputFormat::Pdf, 0, 0, {1, 3000}, 0},    // a strip
    };
    const char* extensions[] = {"svg", "pdf", "png"};
    for (const Case& c : cases) {
        ExportOptions o = options;
        o.format = c.format;
        o.widthPx = c.w > 0 ? c.w : o.widthPx;
        o.heightPx = c.h > 0 ? c.h : o.heightPx;
        o.page = c.page;
        o.marginMm = c.margin;
        const std::string extension = extensions[size_t(c.format)];
        const std::string out = scratch / ("tiny." + extension);
        const ExportOutcome outcome = exportDrawing((SHARED_DWG / "mjs-status-AC1009-COMPLEX.DWG").string(), out, o,
                                                    vectorFont);
        EXPECT_EQ(outcome.status, ExportStatus::Converted) << outcome.message;
        EXPECT_TRUE(looksLike(out, extension)) << extension << " " << c.w << "x" << c.h;
    }
}

TEST_F(ExportFixture, CurvesGetTheSegmentsOfTheOutputSize) {
    ExportOutcome small, large;
    options.widthPx = 64;
    options.heightPx = 48;
    png("mjs-AC1009-entity-circle-CIRCLE1.DWG", options, &small);
    options.widthPx = 4000;
    options.heightPx = 3000;
    png("mjs-AC1009-entity-circle-CIRCLE1.DWG", options, &large);
    EXPECT_GT(small.segments, 0u);
    EXPECT_GT(large.segments, small.segments);
}

// The vertices of an SVG's path data ("M x y L x y ..."), in order.
std::vector<std::pair<double, double>> pathVertices(const std::string& svg) {
    std::vector<std::pair<double, double>> out;
    const size_t data = svg.find(" d=\"");
    if (data == std::string::npos) return out;
    std::istringstream in(svg.substr(data + 4, svg.find('"', data + 4) - data - 4));
    std::string op;
    double x = 0, y = 0;
    while (in >> op >> x >> y) out.emplace_back(x, y);
    return out;
}

TEST_F(ExportFixture, ALargeCircleIsSmoothAtTheOutputSize) {
    // One circle filling a 1920x1440 SVG, about 720 px in radius: at the screen's 50 segments
    // its chords' middles lie 1.4 px inside it; they must stay within half a pixel.
    options.format = OutputFormat::Svg;
    options.widthPx = 1920;
    options.heightPx = 1440;
    const std::string out = scratch / "circle.svg";
    const ExportOutcome result = exportDrawing((SHARED_DWG / "mjs-AC1009-entity-circle-CIRCLE1.DWG").string(), out,
                                               options, vectorFont);
    ASSERT_EQ(result.status, ExportStatus::Converted) << result.message;
    const auto vertices = pathVertices(readFile(out));
    ASSERT_GT(vertices.size(), 50u);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& [x, y] : vertices)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, radius = (maxX - minX) / 2;
    EXPECT_GT(radius, 600.0);
    double worst = 0;
    for (size_t i = 1; i < vertices.size(); ++i) {
        const double mx = (vertices[i - 1].first + vertices[i].first) / 2;
        const double my = (vertices[i - 1].second + vertices[i].second) / 2;
        worst = std::max(worst, std::abs(std::hypot(mx - cx, my - cy) - radius));
    }
    EXPECT_LT(worst, 0.5);
}

TEST_F(ExportFixture, HiddenLayersAreLeftOutByName) {
    const std::string name = "libredwg-r11-entities-2d.dwg";  // layers 0 and DEFPOINTS
    options.viewerFrame = true;                               // the same frame whatever is hidden, so pictures compare
    const Picture all = png(name, options);
    options.hiddenLayers = {"NO-SUCH-LAYER"};
    const Picture unknown = png(name, options);
    options.hiddenLayers = {"0"};
    const Picture without0 = png(name, options);
    options.hiddenLayers = {"0", "defpoints"};
    const Picture none = png(name, options);
    EXPECT_EQ(unknown.pixels, all.pixels);
    EXPECT_LT(inkedPixels(without0, WHITE), inkedPixels(all, WHITE) / 2);
    EXPECT_EQ(inkedPixels(none, WHITE), 0u);
}

TEST_F(ExportFixture, FillFillsSolidsAndNothingElse) {
    const Picture outlined = png("mjs-AC1006-entity-solid-SOLID1.DWG", options);
    const Picture circle = png("mjs-AC1009-entity-circle-CIRCLE1.DWG", options);
    options.fillSolids = true;
    const Picture filled = png("mjs-AC1006-entity-solid-SOLID1.DWG", options);
    EXPECT_GT(inkedPixels(filled, WHITE), 10 * inkedPixels(outlined, WHITE));
    EXPECT_EQ(png("mjs-AC1009-entity-circle-CIRCLE1.DWG", options).pixels, circle.pixels);
    // The outline is still drawn round the fill: the same box.
    const auto a = inkBox(outlined, WHITE), b = inkBox(filled, WHITE);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::tie(a->x0, a->y0, a->x1, a->y1), std::tie(b->x0, b->y0, b->x1, b->y1));
}

TEST_F(ExportFixture, BackgroundsAndColourSchemes) {
    // The demo drawing the build makes: entities of several colours (the shared ones are white).
    const std::string name = (fs::path(LUM_BIN_DIR) / "lum.dwg").string();
    auto count = [](const Picture& p, auto predicate) {
        size_t n = 0;
        for (uint32_t v : p.pixels) n += predicate(v);
        return n;
    };
    auto grey = [](uint32_t v) { return ((v >> 16) & 255) == ((v >> 8) & 255) && ((v >> 8) & 255) == (v & 255); };
    auto opaque = [](uint32_t v) { return (v >> 24) == 255; };

    const Picture aci = png(name, options);
    EXPECT_EQ(aci.at(0, 0), WHITE);
    EXPECT_GT(count(aci, [&](uint32_t v) { return !grey(v); }), 0u);  // the drawing has coloured entities

    options.colours = ColourScheme::Mono;
    const Picture mono = png(name, options);
    EXPECT_EQ(count(mono, [&](uint32_t v) { return !grey(v); }), 0u);
    EXPECT_EQ(inkedPixels(mono, WHITE), inkedPixels(aci, WHITE));

    options.background = Background::Black;
    const Picture onBlack = png(name, options);
    EXPECT_EQ(onBlack.at(0, 0), 0xFF000000u);
    EXPECT_EQ(inkedPixels(onBlack, 0xFF000000u), inkedPixels(mono, WHITE));  // white ink now

    options.background = Background::None;
    const Picture clear = png(name, options);
    EXPECT_EQ(clear.at(0, 0) >> 24, 0u);
    EXPECT_GT(count(clear, opaque), 0u);
}

// The inked box of a picture drawn by another program from the file, next to the PNG export's.
void expectSameBox(const Picture& other, const Picture& reference, const std::string& what) {
    ASSERT_EQ(other.width, reference.width) << what;
    ASSERT_EQ(other.height, reference.height) << what;
    const auto a = inkBox(other, WHITE), b = inkBox(reference, WHITE);
    ASSERT_TRUE(a && b) << what;
    constexpr int SLACK = 2;  // rasterisers and the PDF's point grid differ by a pixel or two
    EXPECT_NEAR(a->x0, b->x0, SLACK) << what;
    EXPECT_NEAR(a->y0, b->y0, SLACK) << what;
    EXPECT_NEAR(a->x1, b->x1, SLACK) << what;
    EXPECT_NEAR(a->y1, b->y1, SLACK) << what;
}

TEST_F(ExportFixture, SvgAndPdfDrawnByOtherRenderersMatchThePng) {
    if (std::system("command -v rsvg-convert >/dev/null && command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "rsvg-convert or pdftoppm missing (scripts/deps.sh installs them)";
    options.widthPx = 640;
    options.heightPx = 480;
    options.antialias = false;
    for (const char* name :
         {"mjs-status-AC1009-COMPLEX.DWG", "libredwg-r11-entities-3d.dwg", "libredwg-r2.6-dim.dwg"}) {
        SCOPED_TRACE(name);
        const std::string drawing = (SHARED_DWG / name).string();
        const Picture reference = png(name, options);

        ExportOptions svg = options;
        svg.format = OutputFormat::Svg;
        ASSERT_EQ(exportDrawing(drawing, scratch / "out.svg", svg, vectorFont).status, ExportStatus::Converted);
        const std::string fromSvg = scratch / "svg.png";
        ASSERT_EQ(runProgram({"/bin/sh", "-c",
                              "rsvg-convert -w 640 -h 480 -o '" + fromSvg + "' '" + (scratch / "out.svg") + "'"})
                      .status,
                  0);
        expectSameBox(*readPng(fromSvg), reference, "svg");

        // A page of the PNG's aspect without margin, rendered at the PNG's size.
        ExportOptions pdf = options;
        pdf.format = OutputFormat::Pdf;
        pdf.page = {160, 120};
        pdf.orientation = Orientation::Landscape;
        pdf.marginMm = 0;
        ASSERT_EQ(exportDrawing(drawing, scratch / "out.pdf", pdf, vectorFont).status, ExportStatus::Converted);
        ASSERT_EQ(runProgram({"/bin/sh", "-c",
                              "pdftoppm -png -singlefile -scale-to-x 640 -scale-to-y 480 '" + (scratch / "out.pdf") +
                                  "' '" + (scratch / "pdf") + "'"})
                      .status,
                  0);
        expectSameBox(*readPng(scratch / "pdf.png"), reference, "pdf");
    }
}

}  // namespace
}  // namespace lum::exporting

namespace lum::exporting {
namespace {

using namespace testing;

TEST(BlockPages, OnePageTitledPerNamedBlockAfterTheDrawing) {
    if (std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "pdfinfo or pdftoppm missing (poppler-utils, scripts/deps.sh)";
    // The demo drawing: blocks WINDOW, HOUSE, TREE and SCENE, and none unnamed.
    const std::string drawing = (fs::path(LUM_BIN_DIR) / "lum.dwg").string();
    const std::vector<uint8_t> font = readVectorFontFile((fs::path(LUM_BIN_DIR) / "lum.vf").string());
    ScratchDirectory scratch;
    ExportOptions options;
    options.format = OutputFormat::Pdf;
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks);
        options.blockPages = blocks;
        const std::string pdf = scratch / "out.pdf";
        ASSERT_EQ(exportDrawing(drawing, pdf, options, font).status, ExportStatus::Converted);
        const ProgramRun info = runProgram({"/bin/sh", "-c", "pdfinfo '" + pdf + "'"});
        EXPECT_NE(info.output.find(blocks ? "Pages:           5" : "Pages:           1"), std::string::npos)
            << info.output;
        // Each block page has its bookmark, titled with the block's name.
        const std::string bytes = readFile(pdf);
        for (const char* name : {"WINDOW", "HOUSE", "TREE", "SCENE"})
            EXPECT_EQ(bytes.find("/Title (" + std::string(name) + ")") != std::string::npos, blocks) << name;
        if (!blocks) continue;
        // The title is drawn in the band above the picture: ink above the picture's area, which
        // begins 22 mm down (10 mm margin, 12 mm band).
        ASSERT_EQ(runProgram({"/bin/sh", "-c",
                              "pdftoppm -png -singlefile -r 40 -f 3 -l 3 '" + pdf + "' '" + (scratch / "page") + "'"})
                      .status,
                  0);
        const std::optional<Picture> page = readPng(scratch / "page.png");
        ASSERT_TRUE(page);
        const auto box = inkBox(*page, 0xFFFFFFFFu);
        ASSERT_TRUE(box);
        constexpr double DPI = 40, BAND_BOTTOM_MM = 20;
        EXPECT_LT(box->y0, int(BAND_BOTTOM_MM / 25.4 * DPI));
    }
}

}  // namespace
}  // namespace lum::exporting
