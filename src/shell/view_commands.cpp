// The commands that change a display field of the view and ask for a redraw.
#include <vector>

#include "platform/bytes.h"
#include "platform/file.h"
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
    code = CMD_REDRAW;
}

// 91..95: colour modes 5, 4, 3, 2, 1.
void Shell::cmdColourMode() {
    const uint8_t mode = uint8_t(CMD_COLOUR_ENTITIES + 1 - code);
    if (currentView.colourMode == mode) return;
    currentView.colourMode = mode;
    code = CMD_REDRAW;
}

void Shell::cmdRasterFont() {
    const uint8_t choice = code == CMD_RASTER_FONT_1 ? 1 : 0;
    if (ui::loadRasterFont(fonts, screen, &dataFilePath, choice) != 0) code = CMD_REDRAW;
}

void Shell::cmdViewFree() {
    if (!currentView.is3D || currentView.viewPreset == 0) return;
    currentView.viewPreset = 0;
    currentView.panMode = 0;
    code = CMD_REDRAW;
}

// 104..108: presets 5, 4, 3, 2, 1 (plan).
void Shell::cmdViewPreset() {
    const uint8_t preset = uint8_t(CMD_VIEW_PLAN + 1 - code);
    if (!currentView.is3D || currentView.viewPreset == preset) return;
    currentView.viewPreset = preset;
    code = CMD_REDRAW;
}

void Shell::cmdBackground() {
    const int16_t colour = code == CMD_BACKGROUND_DARK_GREY ? 15 : code == CMD_BACKGROUND_LIGHT_GREY ? 8 : 0;
    if (currentView.background == colour) return;
    currentView.background = colour;
    render::setColourScheme(renderer, currentView.swapBlackWhite, uint16_t(colour));
    code = CMD_REDRAW;
}

void Shell::cmdNatural() {
    const uint8_t swap = code == CMD_NATURAL_SWAPPED ? 1 : 0;
    if (currentView.swapBlackWhite == swap && currentView.colourMode == 0) return;
    render::setColourScheme(renderer, swap, uint16_t(currentView.background));
    currentView.swapBlackWhite = swap;
    currentView.colourMode = 0;
    code = CMD_REDRAW;
}

void Shell::cmdToggleUnnamed() {
    currentView.unnamedBlocksOff = currentView.unnamedBlocksOff ? 0 : 1;
    ui::drawHiddenKindsField(screen, currentView.hiddenKinds, currentView.unnamedBlocksOff);
    const uint8_t mode = currentView.colourMode;
    if (mode == 2 || mode == 3 || mode == 4 || mode == 6) code = CMD_REDRAW;
}

void Shell::cmdSpace() {
    const uint8_t filter = code == CMD_SPACE_ALL ? SPACE_BOTH : code == CMD_SPACE_MODEL ? SPACE_MODEL : SPACE_PAPER;
    if (currentView.spaceFilter == filter) return;
    currentView.spaceFilter = filter;
    render::redrawView(renderer, currentView, render::MODE_EXTENTS);
    zoomToExtentsInNormalArea();
    code = CMD_REDRAW;
}

void Shell::cmdResetView() {
    restoreView(currentView, initialView, renderer);
    // Layers turned off by a command come back; those off or frozen in the drawing stay off.
    const size_t layers = std::min(size_t(std::max<int16_t>(currentView.layerCount, 0)), drawing.layerFlags.size());
    for (size_t i = 0; i < layers; ++i)
        if (!(drawing.layerFlags[i] & 2)) drawing.layerFlags[i] = 1;
    // Block offsets as the loader wrote them in the directory.
    const size_t blocks = std::min(size_t(std::max<int16_t>(currentView.blockCount, 0)), drawing.blockOffsets.size());
    platform::File* file = currentView.listFile;
    if (blocks > 0 && file && currentView.directoryOffset > 0) {
        const int64_t position = file->tell();
        std::vector<uint8_t> bytes(blocks * 4);
        if (file->seek(currentView.directoryOffset) && file->read(bytes.data(), bytes.size()) == bytes.size()) {
            for (size_t i = 0; i < blocks; ++i) {
                const int32_t offset = loadI32(&bytes[4 * i]);
                if (drawing.blockOffsets[i] != offset) drawing.blockOffsets[i] = offset;
            }
        }
        file->seek(position);
    }
    code = CMD_REDRAW;
}

void Shell::cmdZoomExtents() {
    zoomToExtentsInNormalArea();
    code = CMD_REDRAW;
}

}  // namespace lum::shell
