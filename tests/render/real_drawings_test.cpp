// The real drawings of the shared folder, loaded and drawn through the screen driver in plan
// view zoomed to extents (and one 3D drawing at a tilted view). Each picture is written as a
// PNG under <build>/render-png for a person to compare with the reference pictures.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dwg/expected_table.h"
#include "dwg/load_progress.h"
#include "dwg/loader.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "platform/script/png_writer.h"
#include "render/render_harness.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "render/text.h"
#include "screen/driver.h"
#include "screen/lines.h"
#include "ui/font_files.h"

namespace lum::render {
namespace {

namespace fs = std::filesystem;

const fs::path DWG_DIR = fs::path(LUM_SHARED_DIR) / "dwg";

// The drawings the independent reader found loadable (result 0 in EXPECTED.tsv).
size_t expectedLoadable() {
    size_t count = 0;
    for (const auto& row : dwg::testing::readExpectedTable((DWG_DIR / "EXPECTED.tsv").string()))
        if (row.size() > 2 && row[2] == "0" && fs::exists(DWG_DIR / row[0])) ++count;
    return count;
}

struct Viewer {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    ScreenSink sink{screen};
    Renderer renderer{sink, &machine.dos};
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader{machine.dos, progress};
    dwg::LoadedDrawing drawing;
    RenderView view;
    std::vector<uint8_t> before = std::vector<uint8_t>(platform::FRAME_PIXELS);
    std::vector<uint8_t> after = std::vector<uint8_t>(platform::FRAME_PIXELS);

    ui::FontFiles fonts;  // lum.vf of the build, loaded as the viewer loads it

    Viewer() {
        screen::initGraphics(screen);
        installTextHandler(renderer);
        std::string dataFilePath = (fs::path(LUM_BIN_DIR) / "lum").string();
        ui::loadVectorFont(fonts, machine.dos, dataFilePath);
    }
    ~Viewer() { dwg::closeDrawing(loader, drawing); }

    uint8_t open(const std::string& path) {
        view.spaceFilter = render::SPACE_MODEL;
        const uint8_t result = dwg::loadDrawing(loader, drawing, path, {});
        view.tables() = drawing.tables();
        if (result == dwg::LOAD_OK) view.header() = drawing.header;
        return result;
    }

    // Extents, zoom to extents in the normal drawing area, then one draw. Returns the number of
    // pixels not in the background colour.
    size_t draw(bool tilted) {
        initRenderer(renderer, fonts.vectorFont, true);
        view.tileRect = {6, 6, 626, 432};
        view.viewClip = {7, 7, 630, 436};
        const int64_t start = view.listFile->tell();
        redrawView(renderer, view, MODE_EXTENTS_COUNTER);
        if (!tilted) {
            // Plan view of the x-y extents, whatever the depth.
            const auto zmin = view.extentsMin[2], zmax = view.extentsMax[2];
            view.extentsMin[2] = view.extentsMax[2] = 0;
            redrawView(renderer, view, MODE_ZOOM_EXTENTS);
            view.extentsMin[2] = zmin;
            view.extentsMax[2] = zmax;
        } else {
            redrawView(renderer, view, MODE_ZOOM_EXTENTS);
            view.elevationAngle = 0.6f;
            view.azimuthAngle = 0.7f;
        }
        setColourScheme(renderer, 0, 15);
        screen::setColour(screen, 15);
        screen::fillBoxInterior(screen, -1, -13, 640, 468);
        platform::presentIndexes(machine.vga, before);
        redrawView(renderer, view, MODE_DRAW);
        view.listFile->seek(start);
        platform::presentIndexes(machine.vga, after);
        size_t ink = 0;
        for (size_t i = 0; i < after.size(); ++i) ink += after[i] != before[i];
        return ink;
    }

    // The current view scaled by factor and drawn again (over the last picture's background):
    // the screen's colour indexes.
    std::vector<uint8_t> redrawScaled(float factor) {
        const int64_t start = view.listFile->tell();
        const float scale = view.scale;
        view.scale = scale * factor;
        screen::setColour(screen, 15);
        screen::fillBoxInterior(screen, -1, -13, 640, 468);
        redrawView(renderer, view, MODE_DRAW);
        view.listFile->seek(start);
        view.scale = scale;
        std::vector<uint8_t> pixels(platform::FRAME_PIXELS);
        platform::presentIndexes(machine.vga, pixels);
        return pixels;
    }

    void save(const std::string& name) {
        std::vector<uint8_t> rgb(platform::FRAME_PIXELS * 3);
        platform::presentRgb(machine.vga, rgb);
        const fs::path dir = fs::path(LUM_BIN_DIR).parent_path() / "render-png";
        fs::create_directories(dir);
        EXPECT_TRUE(platform::writePng((dir / (name + ".png")).string(), platform::FRAME_WIDTH_PX, platform::FRAME_HEIGHT_PX, rgb));
    }
};

TEST(RealDrawings, EveryLoadedDrawingDrawsInPlanView) {
    if (!fs::exists(DWG_DIR)) GTEST_SKIP() << "no shared drawings";
    const size_t loadable = expectedLoadable();
    ASSERT_GT(loadable, 45u);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(DWG_DIR)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dwg" || ext == ".DWG") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    size_t loaded = 0, drawn = 0;
    for (const auto& file : files) {
        Viewer v;
        if (v.open(file.string()) != dwg::LOAD_OK) continue;
        ++loaded;
        const size_t ink = v.draw(false);
        // A drawing with extents has something to draw; without, it is empty.
        const bool empty = v.view.extentsMin[0] < -1e37;
        if (ink > 0) ++drawn;
        EXPECT_EQ(ink > 0, !empty) << file.filename() << " extents " << v.view.extentsMin[0] << ".." << v.view.extentsMax[0];
        v.save(file.stem().string());
        // Nothing is drawn outside the drawing area's clip rectangle (rows 7..436 + 12).
        for (uint32_t y = 0; y < platform::FRAME_HEIGHT_PX; ++y)
            for (uint32_t x = 0; x < platform::FRAME_WIDTH_PX; ++x) {
                const bool inside = x >= 7 && x <= 630 && y >= 19 && y <= 448;
                if (!inside && v.after[y * platform::FRAME_WIDTH_PX + x] != v.before[y * platform::FRAME_WIDTH_PX + x]) {
                    ADD_FAILURE() << file.filename() << " drew at " << x << "," << y;
                    x = platform::FRAME_WIDTH_PX;
                    y = platform::FRAME_HEIGHT_PX;
                }
            }
    }
    EXPECT_EQ(loaded, loadable);
    EXPECT_GT(drawn, 30u) << loaded << " loaded, " << drawn << " drew something";
}

// Zoomed far out, whole blocks and texts land on single pixels and are left out of the draw:
// the picture is the one drawn with every instance and text walked.
TEST(RealDrawings, LeavingOutWhatLandsOnOnePixelKeepsEveryPixel) {
    if (!fs::exists(DWG_DIR)) GTEST_SKIP() << "no shared drawings";
    std::vector<std::string> names = {(fs::path(LUM_BIN_DIR) / "lum.dwg").string()};
    for (const auto& e : fs::directory_iterator(DWG_DIR))
        if (e.path().extension() == ".dwg" || e.path().extension() == ".DWG") names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    int compared = 0, differing = 0;
    for (const auto& name : names) {
        Viewer v;
        if (v.open(name) != dwg::LOAD_OK) continue;
        if (v.draw(false) == 0) continue;
        for (const float factor : {1.0f, 0.125f, 0.02f}) {
            const auto culled = v.redrawScaled(factor);
            // The same with nothing left out: no block bounds, and a text handler keeping all.
            const auto bounds = v.renderer.caches.blockBounds;
            v.renderer.caches.blockBounds.clear();
            setTextHandler(v.renderer, testing::drawTextKeepingEvery);
            const auto every = v.redrawScaled(factor);
            v.renderer.caches.blockBounds = bounds;
            installTextHandler(v.renderer);
            ++compared;
            if (culled != every) {
                ++differing;
                ADD_FAILURE() << name << " at " << factor << " of the extents' scale";
            }
        }
    }
    EXPECT_GT(compared, 90);
    EXPECT_EQ(differing, 0);
}

TEST(RealDrawings, ThreeDimensionalDrawingAtATiltedView) {
    if (!fs::exists(DWG_DIR / "libredwg-r11-entities-3d.dwg")) GTEST_SKIP() << "no shared drawing";
    Viewer v;
    ASSERT_EQ(v.open((DWG_DIR / "libredwg-r11-entities-3d.dwg").string()), dwg::LOAD_OK);
    EXPECT_GT(v.draw(true), 100u);
    v.save("tilted-libredwg-r11-entities-3d");
}

}  // namespace
}  // namespace lum::render
