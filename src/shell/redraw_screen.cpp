// The screen frame and the full redraw with its indicators.
#include <string>

#include "display_list/list_directory.h"
#include "dwg/load_progress.h"
#include "platform/file.h"
#include "screen/driver.h"
#include "screen/lines.h"
#include "shell/inspection/block_names.h"
#include "shell/shell.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {

// Name `index` of the block (blocks true) or layer names of the list file's directory; empty
// when the directory does not hold it.
std::string directoryName(const DrawingView& view, bool blocks, int16_t index) {
    display_list::ListDirectory directory;
    if (!readViewDirectory(view, directory)) return {};
    return std::string(
        display_list::nameRecordAt(blocks ? directory.blockNameRecords : directory.layerNameRecords, index));
}

}  // namespace

void Shell::drawScreenFrame() {
    setFullScreenArea(areas);
    screen::setColour(screen, screen::ScreenColour::LightGrey);
    screen::fillBoxInterior(screen, 0, 0, 4, 480);
    screen::fillBoxInterior(screen, 0, 440, 640, 480);
    screen::fillBoxInterior(screen, 634, 0, 640, 480);
    screen::fillBoxInterior(screen, 0, 0, 640, 4);
    screen::setColour(screen, uint16_t(currentView.background));
    screen::fillBoxInterior(screen, 4, 4, 634, 440);
    ui::drawBevelFrame(screen, 0, 0, 638, 466);
    ui::drawBevelFrame(screen, 634, 440, 4, 4);
    ui::drawMenuBar(ui);
}

void Shell::redrawScreen() {
    drawScreenFrame();
    platform::File* file = currentView.listFile;
    const int64_t position = file ? file->tell() : 0;
    setNormalArea(areas, currentView);
    const int16_t counter = render::redrawView(renderer, currentView, render::MODE_DRAW).colourCounter;
    setFullScreenArea(areas);
    if (file) file->seek(position);

    const DrawingView& v = currentView;
    ui::drawColourLegend(screen, v.colourMode, uint8_t(v.background));
    ui::drawDimensionField(screen, v.is3D);
    ui::drawSpaceField(screen, v.spaceFilter);
    const uint32_t packed = uint32_t(uint16_t(counter)) * 65536u + uint16_t(v.background);
    std::string selectedName;
    switch (render::colourModeFacts(v.colourMode).selects) {
        case render::ModeSelects::Nothing: break;
        case render::ModeSelects::Block: selectedName = directoryName(v, true, v.selectedIndex); break;
        case render::ModeSelects::Layer: selectedName = directoryName(v, false, v.selectedIndex); break;
    }
    ui::drawColourModeField(screen, v.colourMode, v.swapBlackWhite, packed, selectedName);
    ui::drawNameField(screen, v.blockName, viewFileName(v));
    ui::drawHiddenKindsField(screen, v.hiddenKinds, v.unnamedBlocksOff);
    if (v.viewPreset != 0) ui::drawPresetIndicator(screen, v.viewPreset, uint8_t(v.background));
    // Once, after the first drawing of a damaged drawing; the next redraw shows the fields again.
    if (damagedNoticePending) {
        damagedNoticePending = false;
        ui::clearStatusStrip(screen);
        ui::showStatusField(screen, ui::LOAD_ERROR_FIELD, dwg::MSG_DAMAGED_DRAWING);
    }
}

}  // namespace lum::shell
