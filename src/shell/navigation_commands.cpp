// The navigation commands of the command table: zoom window (78), two-point pan (90), the
// presentation (110), zoom at the cursor (252) and the dynamic view (254).
#include "shell/navigation.h"
#include "shell/shell.h"

namespace lum::shell {

Navigation Shell::navigation() { return {screen, ui, renderer, areas, currentView, machine.dos}; }

void Shell::cmdZoomWindow() {
    Navigation nav = navigation();
    if (pickFirstZoomPoint(nav) && zoomRectangle(nav)) code = CMD_REDRAW;
}

void Shell::cmdZoomAtCursor() {
    Navigation nav = navigation();
    zoomRectangle(nav);
    code = CMD_REDRAW;
}

void Shell::cmdPan() {
    Navigation nav = navigation();
    if (twoPointPan(nav)) code = CMD_REDRAW;
}

void Shell::cmdDynamicView() {
    Navigation nav = navigation();
    dynamicView(nav);
    code = CMD_REDRAW;
}

void Shell::cmdDemo() {
    Navigation nav = navigation();
    presentation(nav, presentationState);
    code = CMD_REDRAW;
}

}  // namespace lum::shell
