// The viewer in a box for the benchmarks: a fake back end, the emulated machine and screen, the
// renderer drawing through the screen driver, the loader, and lum.vf of the build loaded as the
// viewer loads it. The steps of opening a drawing are separate so that each benchmark takes
// the ones its measure needs, in its own order.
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

namespace lum::bench {

// The normal drawing area of the 640 x 480 screen: the tile (corner, width, height) and the
// clip (corners) just inside it.
inline constexpr render::Rect16 NORMAL_TILE{6, 6, 626, 432};
inline constexpr render::Rect16 NORMAL_CLIP{7, 7, 630, 436};

struct OpenedDrawing {
    platform::FakeBackend backend;
    platform::Machine machine{backend};
    screen::Screen screen{machine};
    render::ScreenSink sink{screen};
    render::Renderer renderer{sink, &machine.dos};
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader{machine.dos, progress};
    dwg::LoadedDrawing drawing;
    render::RenderView view;
    ui::FontFiles fonts;
    // The SHX fonts shipped beside the program (the viewer's default font directory).
    std::string shxFontDirectory = (std::filesystem::path(LUM_BIN_DIR) / "fonts").string() + "/";
    int64_t listStart = 0;  // where the main list starts in the display-list file

    OpenedDrawing() {
        screen::initGraphics(screen);
        loader.fontHooks = dwg::shxFontHooks(machine.dos);
        std::string dataFilePath = (std::filesystem::path(LUM_BIN_DIR) / "lum").string();
        ui::loadVectorFont(fonts, machine.dos, dataFilePath);
    }
    ~OpenedDrawing() { dwg::closeDrawing(loader, drawing); }
    OpenedDrawing(const OpenedDrawing&) = delete;
    OpenedDrawing& operator=(const OpenedDrawing&) = delete;

    // Loads path (SHX fonts from fontDirectory unless it is empty) into a fresh view of `space`
    // that holds the drawing's header and tables.
    bool load(const std::string& path, render::SpaceFilter space, std::string_view fontDirectory = {}) {
        if (dwg::loadDrawing(loader, drawing, path, dwg::LoadOptions{fontDirectory}) != dwg::LOAD_OK) return false;
        view = {};
        view.spaceFilter = space;
        view.header() = drawing.header;
        view.tables() = drawing.tables();
        listStart = view.listFile->tell();
        return true;
    }

    // The renderer started afresh with lum.vf and the text handler, the block cache if asked for.
    void startRenderer(bool blockCache) {
        render::shutdownRenderer(renderer);
        render::initRenderer(renderer, fonts.vectorFont, blockCache);
        render::installTextHandler(renderer);
    }

    // In the normal drawing area: the extents pass (`extentsMode`, with or without the counter),
    // then the zoom to them.
    void zoomToExtents(render::RedrawMode extentsMode) {
        view.tileRect = NORMAL_TILE;
        view.viewClip = NORMAL_CLIP;
        redrawView(renderer, view, extentsMode);
        redrawView(renderer, view, render::MODE_ZOOM_EXTENTS);
    }
};

}  // namespace lum::bench
