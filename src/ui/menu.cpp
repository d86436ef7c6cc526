// The menu bar and the pull-down menus.
#include "ui/menu.h"

#include <algorithm>

#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/status_line.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

void drawBarColumns(Ui& ui, int first, int last, uint8_t foreground) {
    if (!ui.menu.loaded()) return;
    first = std::max(first, 0);
    last = std::min(last, BAR_COLUMNS - 1);
    if (first > last) return;
    const std::string_view bar(reinterpret_cast<const char*>(ui.menu.bytes.data()), size_t(BAR_COLUMNS));
    drawCellsOnScreen(ui.screen, {int8_t(first), 0, BAR_BACKGROUND, foreground},
                      bar.substr(size_t(first), size_t(last - first + 1)));
}

}  // namespace

void drawMenuBar(Ui& ui) {
    if (ui.menu.loaded()) {
        drawBarColumns(ui, 0, BAR_COLUMNS - 1, BAR_FOREGROUND);
    } else {
        const std::string blank(size_t(BAR_COLUMNS), ' ');
        drawCellsOnScreen(ui.screen, {0, 0, BAR_BACKGROUND, BAR_FOREGROUND}, blank);
    }
    showBusyState(ui, BUSY_REDRAW);
}

uint8_t pullDownMenu(Ui& ui) {
    screen::Screen& screen = ui.screen;
    const std::string& bar = ui.menu.barText;
    const int cursorCol = screen.input.cursorCol;
    if (cursorCol <= 1) return ui.hit.selectedCode;

    // The title's end space is the first space at or right of the cursor; its start space the
    // one before it, and the menu's index the number of spaces before that.
    int start = -1, end = -1, index = -1;
    for (int col = 1; col < int(bar.size()); ++col) {
        if (bar[size_t(col)] != ' ') continue;
        if (col >= cursorCol) {
            end = col;
            break;
        }
        start = col;
        ++index;
    }
    if (end < 0 || start < 0 || index >= ui.menu.count) return ui.hit.selectedCode;

    drawBarColumns(ui, start, end, OPEN_TITLE_FOREGROUND);
    const Box box = ui.menu.record(index);
    const screen::BoxRecord area = boxRecordOf(decodeBoxHeader(box));
    screen::saveScreenArea(screen, area);
    ui.hit.menuTracking = true;
    openBox(ui, box);

    for (;;) {
        screen::trackCursor(screen, screen::drawCursorBold, true);
        const screen::InputState& in = screen.input;
        if (in.cursorRow == 0) {
            if (in.cursorCol < start || in.cursorCol > end) break;
        } else if (ui.hit.hoveredLine == 0) {
            break;
        }
        const bool pressed = in.buttons != 0 && ui.hit.hoveredCode != NOT_SELECTABLE;
        if (pressed || in.keyScan != 0) break;
    }

    closeBox(ui, box);
    screen::restoreScreenArea(screen, area);
    ui.hit.menuTracking = false;
    return ui.hit.selectedCode;
}

}  // namespace lum::ui
