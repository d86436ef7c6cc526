// The commands that change a display field of the view and ask for a redraw.

#include "display_list/list_directory.h"
#include "platform/file.h"
#include "shell/inspection/block_names.h"
#include "shell/shell.h"
#include "shell/view_copies.h"
#include "ui/status_line.h"

namespace lum::shell {

void Shell::zoomToExtentsInNormalArea() {
    setNormalArea(areas, currentView);
    copyAreaToView(areas, currentView);
    render::redrawView(renderer, currentView, render::MODE_ZOOM_EXTENTS);
}

void Shell::cmdToggleShxText() {
    settings.shxTextOn = settings.shxTextOn ? 0 : 1;
    renderer.shxTextOn = settings.shxTextOn != 0;
    code = CommandCode::Redraw;
}

void Shell::cmdColourMode(render::ColourMode mode) {
    if (currentView.colourMode == mode) return;
    currentView.colourMode = mode;
    code = CommandCode::Redraw;
}

// A face file missing or damaged now ends the run; the settings written before keep the face
// still on the screen, so the next start finds its font.
void Shell::cmdRasterFont(uint8_t choice) {
    const uint8_t inUse = ui::loadRasterFont(fonts, screen, nullptr, 0);
    try {
        if (ui::loadRasterFont(fonts, screen, &dataFilePath, choice) != 0) code = CommandCode::Redraw;
    } catch (const platform::FatalExit& fatal) {
        fonts.rasterFontChoice = inUse;
        endRun(fatal);
    }
}

void Shell::cmdViewFree() {
    if (!currentView.is3D || currentView.viewPreset == 0) return;
    currentView.viewPreset = 0;
    currentView.panMode = 0;
    code = CommandCode::Redraw;
}

// Presets 5, 4, 3, 2 and 1 (plan).
void Shell::cmdViewPreset(uint8_t preset) {
    if (!currentView.is3D || currentView.viewPreset == preset) return;
    currentView.viewPreset = preset;
    code = CommandCode::Redraw;
}

void Shell::cmdBackground(int16_t colour) {
    if (currentView.background == colour) return;
    currentView.background = colour;
    render::setColourScheme(renderer, currentView.swapBlackWhite, uint16_t(colour));
    code = CommandCode::Redraw;
}

void Shell::cmdNatural(uint8_t swap) {
    if (currentView.swapBlackWhite == swap && currentView.colourMode == render::ColourMode::Natural) return;
    render::setColourScheme(renderer, swap, uint16_t(currentView.background));
    currentView.swapBlackWhite = swap;
    currentView.colourMode = render::ColourMode::Natural;
    code = CommandCode::Redraw;
}

void Shell::cmdToggleUnnamed() {
    currentView.unnamedBlocksOff = currentView.unnamedBlocksOff ? 0 : 1;
    ui::drawHiddenKindsField(screen, currentView.hiddenKinds, currentView.unnamedBlocksOff);
    if (render::colourModeFacts(currentView.colourMode).unnamedToggleRedraws) code = CommandCode::Redraw;
}

void Shell::cmdSpace(render::SpaceFilter filter) {
    if (currentView.spaceFilter == filter) return;
    currentView.spaceFilter = filter;
    render::redrawView(renderer, currentView, render::MODE_EXTENTS);
    zoomToExtentsInNormalArea();
    code = CommandCode::Redraw;
}

void Shell::cmdResetView() {
    restoreView(currentView, initialView, renderer);
    // Layers turned off by a command come back; those off or frozen in the drawing stay off.
    const size_t layers = std::min(size_t(std::max<int16_t>(currentView.layerCount, 0)), drawing.layerFlags.size());
    for (size_t i = 0; i < layers; ++i)
        if (!(drawing.layerFlags[i] & 2)) drawing.layerFlags[i] = 1;
    // Block offsets as the loader wrote them in the directory.
    const size_t blocks = std::min(size_t(std::max<int16_t>(currentView.blockCount, 0)), drawing.blockOffsets.size());
    display_list::ListDirectory directory;
    if (blocks > 0 && readViewDirectory(currentView, directory))
        for (size_t i = 0; i < std::min(blocks, directory.blockOffsets.size()); ++i)
            drawing.blockOffsets[i] = directory.blockOffsets[i];
    code = CommandCode::Redraw;
}

void Shell::cmdZoomExtents() {
    zoomToExtentsInNormalArea();
    code = CommandCode::Redraw;
}

}  // namespace lum::shell
