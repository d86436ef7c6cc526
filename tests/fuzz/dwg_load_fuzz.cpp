// The drawing loader on arbitrary bytes: loadDrawing on a file holding the input (with the built
// SHX font directory, so styles naming txt get a font), then, when the load succeeds, the display
// list it made walked by every pass of the renderer.
#include <cstddef>
#include <cstdint>

#include "dwg/load_progress.h"
#include "dwg/loader.h"
#include "dwg/shx_font.h"
#include "fuzz_support.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "render/render_view.h"
#include "render/renderer.h"
#include "render/screen_sink.h"
#include "render/text.h"
#include "screen/driver.h"

namespace {

using namespace lum;

void drawLoaded(platform::Machine& machine, render::RenderView& view) {
    screen::Screen screen(machine);
    screen::initGraphics(screen);
    render::ScreenSink sink(screen);
    render::Renderer renderer(sink, &machine.dos);
    render::installTextHandler(renderer);
    render::initRenderer(renderer, {}, true);
    view.tileRect = {6, 6, 626, 432};
    view.viewClip = {7, 7, 630, 436};
    const int64_t start = view.listFile->tell();
    render::redrawView(renderer, view, render::MODE_EXTENTS_COUNTER);
    render::redrawView(renderer, view, render::MODE_ZOOM_EXTENTS);
    render::redrawView(renderer, view, render::MODE_DRAW);
    view.listFile->seek(start);
    view.viewClip = {300, 220, 340, 260};
    render::redrawView(renderer, view, render::MODE_PICK);
    view.listFile->seek(start);
    render::shutdownRenderer(renderer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TempInputFile input(data, size, ".dwg");
    platform::FakeBackend backend;
    platform::Machine machine(backend);
    dwg::NoLoadProgress progress;
    dwg::LoaderContext loader(machine.dos, progress);
    loader.fontHooks = dwg::shxFontHooks(machine.dos);
    dwg::LoadedDrawing drawing;
    render::RenderView view;
    view.spaceFilter = render::SPACE_BOTH;
    if (dwg::loadDrawing(loader, drawing, input.path(), {LUM_BIN_DIR "/fonts/"}) == dwg::LOAD_OK && drawing.listFile) {
        view.header() = drawing.header;
        view.tables() = drawing.tables();
        drawLoaded(machine, view);
    }
    dwg::closeDrawing(loader, drawing);
    return 0;
}
