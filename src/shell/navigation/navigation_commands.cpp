// The navigation commands of the command table: zoom window (78), two-point pan (90), the
// presentation (110), zoom at the cursor (252) and the dynamic view (254).
#include "shell/navigation/navigation.h"
#include "shell/shell.h"

namespace lum::shell {

Navigation Shell::navigation() { return {screen, ui, renderer, areas, currentView, machine.dos}; }

void Shell::cmdZoomWindow() {
    Navigation nav = navigation();
    if (pickFirstZoomPoint(nav) && zoomRectangle(nav)) code = CommandCode::Redraw;
}

void Shell::cmdZoomAtCursor() {
    Navigation nav = navigation();
    zoomRectangle(nav);
    code = CommandCode::Redraw;
}

void Shell::cmdPan() {
    Navigation nav = navigation();
    if (twoPointPan(nav)) code = CommandCode::Redraw;
}

void Shell::cmdDynamicView() {
    Navigation nav = navigation();
    dynamicView(nav);
    code = CommandCode::Redraw;
}

void Shell::cmdDemo() {
    Navigation nav = navigation();
    presentation(nav, presentationState);
    code = CommandCode::Redraw;
}

}  // namespace lum::shell
