/*
 * Zooms by a rubber rectangle that follows the cursor in the drawing area's proportions; the
 * button that ends it chooses between enlarging and shrinking. zoomRectangle starts from wherever
 * the cursor stands, so it can follow pickFirstZoomPoint or run alone. The view is rescaled in
 * applyZoomRect, which Esc bypasses.
 */
#include <cstdlib>

#include "screen/input.h"
#include "screen/rubber_band.h"
#include "shell/navigation/navigation.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {}  // namespace

// The area's width and height must not be zero. With an area of 600 by 400, spans of 90 and 80
// give 120 by 80, while 150 and 80 give 150 by 100.
ZoomRect proportionalRect(const ScreenArea& area, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const float aspect = float(area.width) / float(area.height);
    const int adx = std::abs(x2 - x1);
    const int ady = std::abs(y2 - y1);
    const int widthOfHeight = int(float(ady) * aspect);
    ZoomRect r;
    if (widthOfHeight < adx) {
        r.width = int16_t(adx);
        r.height = int16_t(float(adx) / aspect);
    } else {
        r.height = int16_t(ady);
        r.width = int16_t(widthOfHeight);
    }
    // Towards the left or top the rectangle grows away from the first point: x1 = 300, x2 = 210
    // and width 120 give x = 180, beyond the cursor.
    r.x = x1 > x2 ? int16_t(x1 - r.width) : x1;
    r.y = y1 > y2 ? int16_t(y1 - r.height) : y1;
    return r;
}

void applyZoomRect(DrawingView& view, const ScreenArea& area, const ZoomRect& rect, uint8_t buttons) {
    // A zero width would divide by zero below, or make the scale zero before panByPixels divides
    // by it.
    if (rect.width == 0 || rect.height == 0) return;
    // Offset of the rectangle's centre from the area's centre.
    const int16_t cx = int16_t(((rect.width - area.width) >> 1) - area.x + rect.x);
    const int16_t cy = int16_t(((rect.height - area.height) >> 1) - area.y + rect.y);
    if (buttons == platform::BUTTON_RIGHT) {
        // The offsets were measured at the old scale, so the pan comes before the new scale is
        // stored. A rectangle 200 wide in an area of 600 triples the scale.
        const float scale = view.scale / float(rect.width) * float(area.width);
        panByPixels(view, cx, cy);
        view.scale = scale;
    } else if (buttons == platform::BUTTON_LEFT) {
        // Here the offsets count in the shrunken picture, so the scale changes first; the negated
        // pan puts the old centre at the rectangle's centre.
        view.scale = view.scale / float(area.width) * float(rect.width);
        panByPixels(view, int16_t(-cx), int16_t(-cy));
    }
}

bool pickFirstZoomPoint(Navigation& nav) {
    screen::InputState& in = nav.screen.input;
    ui::showActionText(nav.ui, ui::ActionPrompt::ZoomFirstPoint);
    setNormalArea(nav.areas, nav.view);
    for (;;) {
        clampCursor(in, nav.areas.clip);
        // Returns with the button possibly still down; zoomRectangle ignores it until the
        // rectangle has a height.
        if (in.buttons & platform::BUTTON_LEFT) return true;
        if (in.keyScan == uint8_t(platform::ScanCode::Esc)) {
            ui::drawMenuBar(nav.ui);
            return false;
        }
        screen::trackCursor(nav.screen, screen::drawCursorCrosshair, true);
    }
}

bool zoomRectangle(Navigation& nav) {
    screen::InputState& in = nav.screen.input;
    ui::showActionText(nav.ui, ui::ActionPrompt::ZoomSecondPoint);
    setNormalArea(nav.areas, nav.view);
    clampCursor(in, nav.areas.clip);
    const int16_t x1 = in.cursorX, y1 = in.cursorY;
    int16_t x2 = x1, y2 = y1;
    for (;;) {
        const ZoomRect rect = proportionalRect(nav.areas.area, x1, y1, x2, y2);
        screen::drawRubberRectangle(nav.screen, rect.x, rect.y, rect.width, rect.height);
        screen::trackCursor(nav.screen, screen::drawCursorCrosshair, true);
        clampCursor(in, nav.areas.clip);
        x2 = in.cursorX;
        y2 = in.cursorY;
        // Repeats the coordinates drawn before tracking, not the new cursor position, and the same
        // rectangle is the one applied below.
        screen::drawRubberRectangle(nav.screen, rect.x, rect.y, rect.width, rect.height);
        // The cursor stands still while a button is held, so a click with no size keeps waiting.
        if (in.buttons != 0 && rect.height != 0) {
            applyZoomRect(nav.view, nav.areas.area, rect, in.buttons);
            return true;
        }
        if (in.keyScan == uint8_t(platform::ScanCode::Esc)) {
            ui::drawMenuBar(nav.ui);
            return false;
        }
    }
}

}  // namespace lum::shell
