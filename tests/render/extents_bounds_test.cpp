// Extents walks leave out curves and texts within the extents so far: the extents, the deepest
// level and every block's bounds stay bit for bit what measuring every point gives, on curves
// and texts placed past the extents (thick, extruded, in a rotated and scaled reference, a
// turned text) and on every shared drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dwg_writer/dwg_builder.h"
#include "render/screen_viewer.h"
#include "render/shared_drawings.h"

namespace lum::render {
namespace {

namespace fs = std::filesystem;
using dwg_writer::DwgBuilder;
using dwg_writer::P2;
using dwg_writer::P3;

// What an extents pass leaves, as bits.
struct Measured {
    std::vector<uint32_t> bits;
    bool operator==(const Measured&) const = default;
};

void addBits(Measured& m, float v) { m.bits.push_back(std::bit_cast<uint32_t>(v)); }

Measured measure(testing::ScreenViewer& v, int64_t listStart, bool leaveOut) {
    v.renderer.extentsLeaveOutInside = leaveOut;
    v.renderer.passThreads = 1;
    v.view.listFile->seek(listStart);
    redrawView(v.renderer, v.view, MODE_EXTENTS);
    Measured m;
    for (size_t i = 0; i < 3; ++i) {
        addBits(m, v.view.extentsMin[i]);
        addBits(m, v.view.extentsMax[i]);
    }
    m.bits.push_back(uint32_t(v.renderer.walk.maxDepth));
    for (const BlockBounds& b : v.renderer.caches.blockBounds) {
        m.bits.push_back(uint32_t(b.valid) | uint32_t(b.empty) << 1);
        for (size_t i = 0; i < 3; ++i) {
            addBits(m, b.min[i]);
            addBits(m, b.max[i]);
        }
    }
    return m;
}

// Both spaces, with and without SHX text: leaving out changes nothing; false when the drawing
// did not load.
bool expectSameExtents(const std::string& path) {
    testing::ScreenViewer v;
    if (v.load(path) != dwg::LOAD_OK || !v.view.listFile) return false;
    v.startInNormalArea();
    const int64_t listStart = v.view.listFile->tell();
    for (const SpaceFilter space : {SPACE_MODEL, SPACE_PAPER})
        for (const bool shx : {true, false}) {
            SCOPED_TRACE(::testing::Message() << path << " space " << int(space.space) << " shx " << shx);
            v.view.spaceFilter = space;
            v.renderer.shxTextOn = shx;
            const Measured every = measure(v, listStart, false);
            EXPECT_TRUE(measure(v, listStart, true) == every);
        }
    return true;
}

// After a frame that sets the extents to 0 .. 100 on every axis, curves and texts whose handed
// points lie within it but whose points, put where their record's form or reference puts them,
// reach past it: an extrusion, a thickness, a reference's scale and rotation, a text's
// placement. A bound that leaves out one of those steps leaves out a point that extends.
std::vector<uint8_t> drawingPastTheFrame() {
    DwgBuilder b;
    b.beginBlock("RING");
    b.circle({40, 40}, 5);
    b.arc({20, 60}, 8, 0.5, 2.5);
    b.text({10, 10}, 4, "Ag", {});
    b.endBlock();
    // A reference is written where it comes; lone lines and curves may be held to join others.
    b.beginBlock("FRAME");
    b.line3d({0, 0, 0}, {100, 100, 100});
    b.endBlock();
    b.insert("FRAME", {0, 0});
    b.circle({95.5, 50}, 8);          // its centre well inside, its points to x 103.5
    const P3 tilted{0.0, -0.6, 0.8};  // local (x, y, z) lands at (x, 0.8 y - 0.6 z, 0.6 y + 0.8 z)
    b.style.elevation = 90;
    b.circle({50, 90}, 4, tilted);  // z past 126
    b.style.elevation = 10;
    b.style.thickness = -60;
    b.circle({50, 50}, 4);  // down to z -50
    b.arc({30, 30}, 4, 0, 3, tilted);
    b.style = {};
    dwg_writer::InsertOptions scaled;
    scaled.xScale = scaled.yScale = 2;
    scaled.rotation = 0.3;
    b.insert("RING", {40, 30}, scaled);  // the circle near (107, 125)
    dwg_writer::TextOptions turned;
    turned.rotation = 3.1;
    b.text({2, 50}, 6, "WWWW", turned);     // towards x -20
    b.polyline2d({{50, 2, 1.0}, {60, 2}});  // a half circle below y 0
    return b.finish();
}

TEST(ExtentsBounds, CurvesAndTextsPastTheExtentsAreMeasured) {
    const fs::path file = fs::temp_directory_path() / ("lum-extents-edge-" + std::to_string(::getpid()) + ".dwg");
    const std::vector<uint8_t> bytes = drawingPastTheFrame();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(expectSameExtents(file.string()));
    fs::remove(file);
}

TEST(ExtentsBounds, EverySharedDrawingMeasuresAsEveryPointGives) {
    const std::vector<std::string> names = testing::sharedDrawingPaths();
    if (names.size() < 10) GTEST_SKIP() << "no shared drawings";
    int measured = 0;
    for (const std::string& name : names) measured += expectSameExtents(name);
    EXPECT_GT(measured, 10);
}

}  // namespace
}  // namespace lum::render
