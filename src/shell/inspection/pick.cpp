/*
 * Lets the user point at an entity and shows what was found. pickEntity moves the box with the
 * cursor and runs the pick pass, whose result stays in the renderer; pickInfoOf turns such a
 * result into names and values, and showPickInfo displays them until the user goes on.
 */
#include "shell/inspection/pick.h"

#include <algorithm>

#include "platform/key_words.h"
#include "screen/input.h"
#include "screen/rubber_band.h"
#include "shell/inspection/block_names.h"
#include "shell/shell.h"

namespace lum::shell {
namespace {

constexpr int16_t HALF_BOX = PICK_BOX_SIZE / 2;

// Called in pairs with the same coordinates: the second call takes away what the first one drew.
void drawPickBox(screen::Screen& screen, int16_t x, int16_t y) {
    screen::drawRubberRectangle(screen, int16_t(x - HALF_BOX), int16_t(y - HALF_BOX), PICK_BOX_SIZE, PICK_BOX_SIZE);
}

}  // namespace

bool pickEntity(Shell& shell) {
    screen::Screen& screen = shell.screen;
    screen::InputState& in = screen.input;
    // The click that started the command must not count as the pick.
    screen::waitButtonsReleased(screen);
    setNormalArea(shell.areas, shell.currentView);
    for (;;) {
        clampCursor(in, shell.areas.clip);
        // Copied because the cursor may move during the wait, and the box has to be removed where
        // it was drawn.
        const int16_t x = in.cursorX, y = in.cursorY;
        drawPickBox(screen, x, y);
        screen::waitInputEvent(screen);
        drawPickBox(screen, x, y);
        if (in.buttons != 0) break;
        if (in.keyScan == uint8_t(platform::ScanCode::Esc)) {
            setFullScreenArea(shell.areas);
            return false;
        }
    }
    // The box is where it was drawn: a held button does not move the cursor.
    clampCursor(in, shell.areas.clip);
    // The pick pass tests against the box stored in the view, so it is set first, from the clamped
    // cursor.
    setPickBox(shell.currentView, in);
    return render::redrawView(shell.renderer, shell.currentView, render::MODE_PICK).found != 0;
}

ui::PickInfo pickInfoOf(const DrawingView& view, const render::RedrawResult& result) {
    ui::PickInfo info;
    display_list::ListDirectory directory;  // every name of the panel from one read
    readViewDirectory(view, directory);
    info.type = result.type;
    info.layer = result.layer;
    // The record is a temporary that ends with this statement, so its text is copied into a
    // string.
    info.layerName = std::string(nameRecordText(layerNameIn(directory, result.layer)));
    info.colour = result.colour;
    info.flags = result.flags;
    info.depth = result.depth;
    // depth can be larger than the number of levels recorded; the panel still gets the full depth,
    // but the path stops at PICK_PATH_LEVELS.
    const int recorded = std::min<int>(result.depth, render::PICK_PATH_LEVELS);
    for (int level = 0; level < recorded; ++level) {
        const int16_t block = result.pathBlocks[size_t(level)];
        info.path.push_back(
            {result.pathTypes[size_t(level)], std::string(nameRecordText(blockNameIn(directory, block)))});
    }
    info.fileName = std::string(viewFileName(view));
    return info;
}

// The same panel object is drawn and closed, so closing works on the area that was covered.
void showPickInfo(Shell& shell, const DrawingView& view, const render::RedrawResult& result) {
    const ui::PickPanel panel = ui::buildPickPanel(pickInfoOf(view, result));
    ui::drawPickPanel(shell.screen, panel);
    screen::waitModal(shell.screen);
    ui::closePickPanel(shell.screen, panel);
}

}  // namespace lum::shell
