/*
 * Takes two points with the left button and pans so that the first lands where the second was
 * picked. The button has to be released between the two loops, or one click would supply both
 * points. Esc in either loop ends the command without panning.
 */
#include "screen/input.h"
#include "screen/rubber_band.h"
#include "shell/navigation/navigation.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {


void forgetKey(screen::InputState& in) {
    in.keyScan = 0;
    in.keyAscii = 0;
}

}  // namespace

bool twoPointPan(Navigation& nav) {
    screen::Screen& screen = nav.screen;
    screen::InputState& in = screen.input;
    ui::showActionText(nav.ui, ui::ActionPrompt::PanFirstPoint);
    setNormalArea(nav.areas, nav.view);
    screen::waitButtonsReleased(screen);
    forgetKey(in);

    for (;;) {
        // Clamped before the button test, so an accepted point lies inside the clip area.
        clampCursor(in, nav.areas.clip);
        if ((in.buttons & platform::BUTTON_LEFT) || in.keyScan == uint8_t(platform::ScanCode::Esc)) break;
        screen::trackCursor(screen, screen::drawCursorHeavy, false);
    }
    forgetKey(in);
    // Saved now, because the wait for release below clears the evidence of the press.
    const bool picked = (in.buttons & platform::BUTTON_LEFT) != 0;
    ZoomRect points;
    if (picked) {
        points.x = in.cursorX;
        points.y = in.cursorY;
        ui::showActionText(nav.ui, ui::ActionPrompt::PanSecondPoint);
    }
    screen::waitButtonsReleased(screen);
    if (!picked) {
        setFullScreenArea(nav.areas);
        ui::drawMenuBar(nav.ui);
        return false;
    }

    while (!(in.buttons & platform::BUTTON_LEFT)) {
        if (in.keyScan == uint8_t(platform::ScanCode::Esc)) break;
        points.width = in.cursorX;
        points.height = in.cursorY;
        // The line is drawn again after tracking with these same end points, so points must not
        // change in between.
        screen::drawRubberLine(screen, points.x, points.y, points.width, points.height);
        screen::trackCursor(screen, screen::drawCursorHeavy, false);
        clampCursor(in, nav.areas.clip);
        screen::drawRubberLine(screen, points.x, points.y, points.width, points.height);
    }
    ui::drawMenuBar(nav.ui);
    // Picking 100, 50 and then 160, 80 pans by -60, -30: what lay 60 left of and 30 above the
    // centre becomes the centre.
    if (in.buttons & platform::BUTTON_LEFT) {
        // The point picked first moves to where the second was picked.
        panByPixels(nav.view, int16_t(points.x - points.width), int16_t(points.y - points.height));
        return true;
    }
    setFullScreenArea(nav.areas);
    forgetKey(in);
    return false;
}

}  // namespace lum::shell
