#include "ui/about_box.h"

#include <string>

#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr screen::BoxRecord ABOUT_BOX{14, 8, ABOUT_COLUMNS, ABOUT_LINES};
constexpr uint8_t ABOUT_BACKGROUND = screen::ScreenColour::LightGrey, ABOUT_TEXT_COLOUR = screen::ScreenColour::Black;

}  // namespace

// clang-format off
const std::array<std::string_view, ABOUT_LINES> ABOUT_TEXT = {
    "",
    "                 lum  version 0.1",
    "",
    "         A viewer for binary DWG drawings",
    "         of Release 12 and earlier",
    "         (file versions AC1002 to AC1009)",
    "",
    "  It converts a drawing once into a display list",
    "  and redraws it from there: zoom, pan and spin",
    "  it, look at model space, paper space or one",
    "  viewport, colour it by entity type, block or",
    "  layer, browse its blocks, and pick an entity",
    "  to see what it is.",
    "",
    "  Texts use the SHX fonts of their styles when",
    "  they are found in the font directory (Options",
    "  menu), else lum's own stroke font.",
    "",
    "  lum only reads drawings; it never changes one.",
    "",
    "  The menus, the keys and the mouse are",
    "  explained in the help: press F1.",
    "",
    "        Click or press a key to go on.",
    "",
};
// clang-format on

void showAboutBox(Ui& ui) {
    screen::Screen& screen = ui.screen;
    screen::waitButtonsReleased(screen);
    screen::saveScreenArea(screen, ABOUT_BOX);
    drawBoxFrame(screen, ABOUT_BOX);
    const std::string blanks(ABOUT_COLUMNS, ' ');
    for (int k = 0; k < ABOUT_LINES; ++k) {
        const screen::TextPlace place{ABOUT_BOX.col, uint8_t(ABOUT_BOX.row + k), ABOUT_BACKGROUND, ABOUT_TEXT_COLOUR};
        drawCellsOnScreen(screen, place, blanks);
        drawCellsOnScreen(screen, place, ABOUT_TEXT[size_t(k)].substr(0, ABOUT_COLUMNS));
    }
    screen::waitModal(screen);
    screen::restoreScreenArea(screen, ABOUT_BOX);
    while (screen::keyAvailable(screen) != 0) screen::readKey(screen);
    screen.input.buttons = 0;
    screen.input.keyScan = 0;
    screen.input.keyAscii = 0;
}

}  // namespace lum::ui
