// A drawing loaded and drawn as the viewer does it: an emulated machine whose screen driver the
// renderer draws through, texts with lum.vf of the build (and SHX fonts when the load is given
// a font directory), model space, the normal drawing area.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dwg/load_progress.h"
#include "dwg/loader.h"
#include "dwg/shx_font.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "render/text.h"
#include "screen/driver.h"
#include "ui/font_files.h"

namespace lum::render::testing {

struct ScreenViewer {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    ScreenSink sink{screen};
    Renderer renderer{sink, &machine.dos};
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader{machine.dos, progress};
    dwg::LoadedDrawing drawing;
    RenderView view;
    ui::FontFiles fonts;  // lum.vf of the build, loaded as the viewer loads it

    ScreenViewer() {
        screen::initGraphics(screen);
        installTextHandler(renderer);
        loader.fontHooks = dwg::shxFontHooks(machine.dos);
        std::string dataFilePath = (std::filesystem::path(LUM_BIN_DIR) / "lum").string();
        ui::loadVectorFont(fonts, machine.dos, dataFilePath);
    }
    ~ScreenViewer() { dwg::closeDrawing(loader, drawing); }
    ScreenViewer(const ScreenViewer&) = delete;
    ScreenViewer& operator=(const ScreenViewer&) = delete;

    // Loads path (SHX fonts from fontDirectory unless it is empty) for a model-space view: the
    // view takes the drawing's tables, and its header when the load succeeded.
    uint8_t load(const std::string& path, std::string_view fontDirectory = {}) {
        view.spaceFilter = SPACE_MODEL;
        const uint8_t result = dwg::loadDrawing(loader, drawing, path, {fontDirectory});
        view.tables() = drawing.tables();
        if (result == dwg::LOAD_OK) view.header() = drawing.header;
        return result;
    }

    // The renderer started with the block cache, drawing into the normal drawing area.
    void startInNormalArea() {
        initRenderer(renderer, fonts.vectorFont, true);
        view.tileRect = {6, 6, 626, 432};
        view.viewClip = {7, 7, 630, 436};
    }
};

}  // namespace lum::render::testing
