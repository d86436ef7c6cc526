// The screen frame and the full redraw with its indicators.
#include <string>
#include <vector>

#include "dwg/display_list_format.h"
#include "platform/file.h"
#include "screen/driver.h"
#include "screen/lines.h"
#include "shell/shell.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {

// Name `index` of the block (blocks true) or layer name records of the list file's directory:
// blockCount int32 offsets, then blockNamesSize bytes of block names, then layerNamesSize bytes
// of layer names. Empty when the directory does not hold it. The file position is kept.
std::string directoryName(const DrawingView& view, bool blocks, int16_t index) {
    platform::File* file = view.listFile;
    if (!file || index < 0 || view.directoryOffset <= 0 || view.blockCount < 0) return {};
    const int16_t size = blocks ? view.blockNamesSize : view.layerNamesSize;
    if (size <= 0) return {};
    int64_t start = int64_t(view.directoryOffset) + 4 * int64_t(view.blockCount);
    if (!blocks) start += std::max<int16_t>(view.blockNamesSize, 0);

    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int64_t position = file->tell();
    const bool read = file->seek(start) && file->read(bytes.data(), bytes.size()) == bytes.size();
    file->seek(position);
    if (!read) return {};

    uint32_t pos = 0;
    std::string_view name;
    for (int16_t i = 0; i <= index; ++i)
        if (!dwg::readNameRecord(bytes, pos, name)) return {};
    return std::string(name);
}

}  // namespace

void Shell::drawScreenFrame() {
    setFullScreenArea(areas);
    screen::setColour(screen, 8);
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
}

}  // namespace lum::shell
