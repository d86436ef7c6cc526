// The commands that look into the drawing: the block tiles screen, the block, layer and MView
// lists, the pick with its information panel, the speed test and the marker view.
#include "platform/file.h"
#include "shell/inspection/block_tiles.h"
#include "shell/inspection/name_lists.h"
#include "shell/inspection/pick.h"
#include "shell/shell.h"
#include "shell/inspection/speed_test.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {}  // namespace

// The redraw is requested even when there was no block to show, since showBlockTiles does not
// report which case it was.
void Shell::cmdBlockTiles() {
    showBlockTiles(*this);
    code = CommandCode::Redraw;
}

// Cancelling leaves the view and code untouched and just draws the menu bar again after the
// prompt. Otherwise selectedIndex and colourMode change together, because the mode tells whether
// the index means a block, as here, or a layer, as in cmdShowLayer.
void Shell::cmdChooseBlock(render::ColourMode mode) {
    ui::showActionText(ui, mode == render::ColourMode::OnlyBlock ? ui::ActionPrompt::ShowOnlyBlock
                                                                 : ui::ActionPrompt::ShowBlock);
    const int block = chooseBlock(*this);
    if (block < 0) {
        ui::drawMenuBar(ui);
        return;
    }
    currentView.selectedIndex = int16_t(block);
    currentView.colourMode = mode;
    code = CommandCode::Redraw;
}

void Shell::cmdShowLayer() {
    ui::showActionText(ui, ui::ActionPrompt::ShowLayer);
    const int layer = chooseLayer(*this);
    if (layer < 0) {
        ui::drawMenuBar(ui);
        return;
    }
    currentView.selectedIndex = int16_t(layer);
    currentView.colourMode = render::ColourMode::OneLayer;
    code = CommandCode::Redraw;
}

void Shell::cmdChooseMView() {
    if (currentView.mviewCount == 0) return;
    ui::showActionText(ui, ui::ActionPrompt::ChooseMView);
    const int k = chooseMView(*this);
    if (k < 0) {
        ui::drawMenuBar(ui);
        return;
    }
    currentView.spaceFilter = render::mviewSpace(uint8_t(k));
    // The space filter is set first, so that the extents are those of the chosen MView; the zoom
    // then uses them.
    render::redrawView(renderer, currentView, render::MODE_EXTENTS);
    zoomToExtentsInNormalArea();
    code = CommandCode::Redraw;
}

void Shell::cmdInfoByPick() {
    ui::showActionText(ui, ui::ActionPrompt::InfoByPick);
    if (pickEntity(*this)) {
        ui::showBusyState(ui, ui::READY);
        ui::drawMenuBar(ui);
        setFullScreenArea(areas);
        // renderer.result still holds the find of the pick pass, so no other redraw may come
        // between pickEntity and this call.
        showPickInfo(*this, currentView, renderer.result);
    } else {
        ui::drawMenuBar(ui);
    }
    // Needed after a miss as well: pickEntity sets the full-screen area itself on Esc, but returns
    // from a pick with the normal area.
    setFullScreenArea(areas);
}

void Shell::cmdSpeedTest() {
    speedTest(*this);
    code = CommandCode::Redraw;
}

void Shell::cmdMarkerView() { markerView(*this); }

}  // namespace lum::shell
