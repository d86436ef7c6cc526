// Shapes and attributes of drawings of our own writer, loaded with the SHX fonts of the shared
// folder and drawn as the viewer draws them: where they stand, in which colours, what a pick
// finds.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dwg/entity_layouts.h"
#include "dwg/load_state.h"
#include "dwg/loader.h"
#include "dwg_writer/dwg_builder.h"
#include "platform/presenter.h"
#include "render/renderer.h"
#include "render/screen_viewer.h"
#include "screen/driver.h"
#include "screen/lines.h"

namespace lum::render {
namespace {

namespace fs = std::filesystem;
using dwg_writer::DwgBuilder;
using dwg_writer::P2;

const fs::path SHX_DIR = fs::path(LUM_SHARED_DIR) / "shx";

struct Viewer : testing::ScreenViewer {
    fs::path file;

    ~Viewer() {
        if (!file.empty()) fs::remove(file);
    }
    uint8_t open(DwgBuilder& b, const std::string& name) {
        // The process id in the name: ctest runs the tests of this file in parallel processes.
        file = fs::temp_directory_path() / ("lum-kinds-" + name + "-" + std::to_string(::getpid()) + ".dwg");
        const std::vector<uint8_t> bytes = b.finish();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const uint8_t result = load(file.string(), SHX_DIR.string() + "/");
        startInNormalArea();
        return result;
    }
    void extents() {
        view.listFile->seek(display_list::MAIN_LIST_OFFSET);
        redrawView(renderer, view, MODE_EXTENTS_COUNTER);
    }
    // Zoomed to extents in plan view and drawn on white: the frame's colour indexes.
    std::vector<uint8_t> draw() {
        extents();
        redrawView(renderer, view, MODE_ZOOM_EXTENTS);
        setColourScheme(renderer, 0, 15);
        screen::setColour(screen, 15);
        screen::fillBoxInterior(screen, -1, -13, 640, 468);
        view.listFile->seek(display_list::MAIN_LIST_OFFSET);
        redrawView(renderer, view, MODE_DRAW);
        std::vector<uint8_t> pixels(platform::FRAME_PIXELS);
        platform::presentIndexes(machine.vga, pixels);
        return pixels;
    }
    // The screen pixel of a world point of the last draw (z = 0).
    std::array<int, 2> screenAt(float x, float y) const {
        const ViewTransform& t = renderer.transform;
        return {t.cx + int(std::lround(t.ax * x + t.ay * y + t.a0)),
                t.cy + int(std::lround(t.bx * x + t.by * y + t.b0))};
    }
    const RedrawResult& pick(int16_t x, int16_t y) {
        const auto clip = view.viewClip;
        view.viewClip = {int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
        view.listFile->seek(display_list::MAIN_LIST_OFFSET);
        const RedrawResult& result = redrawView(renderer, view, MODE_PICK);
        view.viewClip = clip;
        return result;
    }
};

// The extents of one SHAPE of the shared test shape file (its one shape, number 1).
struct Extents {
    std::array<float, 3> min, max;
};
Extents shapeExtents(P2 at, double size, std::optional<double> rotation, bool withFile, bool shxTextOn = true) {
    Viewer v;
    v.renderer.shxTextOn = shxTextOn;
    DwgBuilder b;
    b.layer("0", 7);
    const int16_t style = b.textStyle("SHAPES", withFile ? "test_shape" : "es");
    b.shape(at, size, 1, {.rotation = rotation, .style = int8_t(style)});
    EXPECT_EQ(v.open(b, "shape"), dwg::LOAD_OK);
    v.extents();
    Extents e;
    for (size_t i = 0; i < 3; ++i) e.min[i] = float(v.view.extentsMin[i]), e.max[i] = float(v.view.extentsMax[i]);
    return e;
}

TEST(DrawingKinds, ShapesStandRotatedAndScaledWhereTheyAreInserted) {
    if (!fs::exists(SHX_DIR / "test_shape.shx")) GTEST_SKIP() << "no shared shape file";
    const Extents plain = shapeExtents({0, 0}, 1, std::nullopt, true);
    ASSERT_LT(plain.min[0], plain.max[0]) << "the shape draws";
    ASSERT_LT(plain.min[1], plain.max[1]);
    // Twice the size, a quarter turn, at (10, 5): (x, y) -> (10 - 2y, 5 + 2x).
    const Extents turned = shapeExtents({10, 5}, 2, std::numbers::pi / 2, true);
    const float eps = 1e-3f * (plain.max[0] - plain.min[0] + plain.max[1] - plain.min[1]);
    EXPECT_NEAR(turned.min[0], 10 - 2 * plain.max[1], eps);
    EXPECT_NEAR(turned.max[0], 10 - 2 * plain.min[1], eps);
    EXPECT_NEAR(turned.min[1], 5 + 2 * plain.min[0], eps);
    EXPECT_NEAR(turned.max[1], 5 + 2 * plain.max[0], eps);
    // A shape whose file is not there draws nothing: no extents at all.
    const Extents missing = shapeExtents({0, 0}, 1, std::nullopt, false);
    EXPECT_LT(missing.min[0], -1e37f);
}

// The SHX text switch is about text: with it off a shape still draws from its shape file,
// standing where it stands with the switch on, and a shape without its file still draws nothing.
TEST(DrawingKinds, ShapesDrawWithShxTextOff) {
    if (!fs::exists(SHX_DIR / "test_shape.shx")) GTEST_SKIP() << "no shared shape file";
    const Extents on = shapeExtents({10, 5}, 2, std::numbers::pi / 2, true, true);
    const Extents off = shapeExtents({10, 5}, 2, std::numbers::pi / 2, true, false);
    ASSERT_LT(off.min[0], off.max[0]) << "the shape draws";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(off.min[i], on.min[i]) << i;
        EXPECT_FLOAT_EQ(off.max[i], on.max[i]) << i;
    }
    const Extents missing = shapeExtents({0, 0}, 1, std::nullopt, false, false);
    EXPECT_LT(missing.min[0], -1e37f);
}

TEST(DrawingKinds, AttributesDrawTheirTextsInTheirColoursAndArePicked) {
    Viewer v;
    DwgBuilder b;
    b.layer("0", 7);
    b.layer("NOTES", 5);
    b.beginBlock("TAGGED");
    b.circle({0, 0}, 1);
    b.attdef("KIND", "", "K", {0, -3}, 1.0, dwg::ATTRIBUTE_CONSTANT);  // drawn with the block
    b.attdef("NO", "Number?", "0", {0, 3});                            // arrives as ATTRIBs
    b.endBlock();
    b.style.colour = 3;
    std::vector<dwg_writer::Attribute> attributes(3);
    attributes[0] = {.tag = "NO", .value = "12", .at = {3, 0}};                        // by layer
    attributes[1] = {.tag = "BB", .value = "88", .at = {3, 3}, .colour = uint8_t(0)};  // By Block
    attributes[2] = {.tag = "HID", .value = "99", .at = {3, 6}, .flags = dwg::ATTRIBUTE_INVISIBLE};
    b.insert("TAGGED", P2{0, 0}, {}, attributes);
    b.style.colour.reset();
    b.style.layer = 1;
    b.attdef("LOOSE", "", "L", {-20, 0});  // outside a block: its tag
    b.style.layer = 0;
    ASSERT_EQ(v.open(b, "attributes"), dwg::LOAD_OK);
    v.extents();

    // Converted: "12" and "88" of the insert, the loose tag and the constant "K".
    const auto& converted = v.loader.state().converted;
    EXPECT_EQ(converted[dwg::ET_ATTRIB], 2u) << "the invisible one is not drawn";
    EXPECT_EQ(converted[dwg::ET_ATTDEF], 2u) << "the constant one and the loose one";

    // Drawn zoomed to extents: "12" in layer 0's colour, "88" in the insert's 3, the constant
    // "K" with the block in 3, the loose tag in NOTES' 5; nothing where the invisible "99" stands.
    const auto frame = v.draw();
    // Screen rows start 12 rows down the frame (below the menu bar).
    const auto at = [&](float x, float y) {
        const auto p = v.screenAt(x, y);
        return std::array<int, 2>{p[0], p[1] + 12};
    };
    const auto inkIn = [&](float x0, float y0, float x1, float y1, uint8_t colour) {
        const auto a = at(x0, y1), c = at(x1, y0);
        size_t n = 0;
        for (int y = a[1]; y <= c[1]; ++y)
            for (int x = a[0]; x <= c[0]; ++x)
                if (x >= 0 && y >= 0 && x < 640 && y < 480 && frame[size_t(y) * 640 + size_t(x)] == colour) ++n;
        return n;
    };
    const uint8_t ink7 = v.renderer.aciToScreen[7];
    EXPECT_GT(inkIn(3, 0, 5, 1, ink7), 10u) << "\"12\" by layer 0";
    EXPECT_EQ(inkIn(3, 0, 5, 1, 3), 0u);
    EXPECT_GT(inkIn(3, 3, 5, 4, 3), 10u) << "\"88\" By Block: the insert's colour 3";
    EXPECT_EQ(inkIn(3, 6, 5, 7, ink7) + inkIn(3, 6, 5, 7, 3), 0u) << "the invisible \"99\" is not drawn";
    EXPECT_GT(inkIn(0, -3, 1, -2, 3), 5u) << "the constant \"K\" with its block, in the insert's colour";
    EXPECT_GT(inkIn(-20, 0, -19, 1, 5), 5u) << "the loose tag \"LOOSE\" on NOTES";

    // A pick on the middle of "88" finds a text on layer 0 in colour 3; on empty paper nothing.
    const auto p = v.screenAt(4, 3.5f);
    const RedrawResult& hit = v.pick(int16_t(p[0]), int16_t(p[1]));
    EXPECT_EQ(hit.found, 1);
    EXPECT_EQ(hit.kind, display_list::KIND_TEXT);
    EXPECT_EQ(hit.colour, 3);
    const auto empty = v.screenAt(8, 8);
    EXPECT_EQ(v.pick(int16_t(empty[0]), int16_t(empty[1])).found, 0);
}

}  // namespace
}  // namespace lum::render
