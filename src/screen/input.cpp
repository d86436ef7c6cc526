// Mouse driver and BIOS keyboard into InputState, and the cursor movement and event rule.
#include "screen/input.h"

namespace lum::screen {

uint16_t mouseReset(Screen& screen) {
    uint16_t buttonCount = 0;
    const uint16_t ax = screen.machine.mouse.reset(buttonCount) ? 0xFFFF : 0x0000;
    screen.input.mousePresent = uint8_t(ax);
    return ax;
}

uint16_t pollMouse(Screen& screen) {
    InputState& in = screen.input;
    if (in.mousePresent == 0) return 0;
    const uint16_t bx = screen.machine.mouse.buttons();
    int16_t cx = 0, dx = 0;
    screen.machine.backend.viewerCursorAt(in.cursorX, in.cursorY);
    screen.machine.mouse.readMotion(cx, dx);
    in.motionX = cx;
    in.motionY = dx;
    in.buttons = uint8_t(bx);

    if (in.buttons == 0) {
        // One pixel per mickey. x is tested as an unsigned word: just above the limit is an overflow
        // to the right, from 0xC000 up a negative value.
        uint16_t x = uint16_t(in.cursorX + in.motionX);
        if (x > uint16_t(platform::CURSOR_X_MAX)) x = x < 0xC000 ? uint16_t(platform::CURSOR_X_MAX) : 0;
        in.cursorX = int16_t(x);
        int16_t y = int16_t(in.cursorY + in.motionY);
        if (y >= platform::CURSOR_Y_MAX) y = platform::CURSOR_Y_MAX;
        if (y < 0) y = 0;
        in.cursorY = y;
    }

    uint16_t changed = in.buttons;
    if (changed == in.lastButtons) changed = 0;
    in.lastButtons = in.buttons;
    return uint16_t(changed | uint16_t(in.motionX) | uint16_t(in.motionY));
}

uint16_t keyAvailable(Screen& screen) {
    InputState& in = screen.input;
    in.shiftFlags = screen.machine.keyboard.shiftFlags();
    const uint16_t word = screen.machine.keyboard.peekKey();
    if (word != 0) in.setKeyWord(word);
    return word;
}

uint16_t readKey(Screen& screen) {
    const uint16_t word = screen.machine.keyboard.readKey();
    screen.input.setKeyWord(word);
    return word;
}

void waitInputEvent(Screen& screen) {
    InputState& in = screen.input;
    in.keyAscii = 0;
    in.keyScan = 0;
    in.buttons = 0;
    in.shiftFlags = 0;
    for (;;) {
        if (keyAvailable(screen) != 0) {
            readKey(screen);
            break;
        }
        if (pollMouse(screen) != 0) break;
        if (screen.machine.backend.takeDropNotice()) break;  // the main screen opens it
    }
    in.cursorCol = uint8_t(in.cursorX / 8);
    in.cursorRow = uint8_t((in.cursorY + 10) / 12);
}

void waitButtonsReleased(Screen& screen) {
    while (screen.input.buttons != 0) {
        screen.input.buttons = 0;
        pollMouse(screen);
    }
}

void trackCursor(Screen& screen, CursorShape shape, bool hitTest) {
    const int16_t x = screen.input.cursorX;
    const int16_t y = screen.input.cursorY;
    shape(screen, x, y);
    waitInputEvent(screen);
    shape(screen, x, y);
    if (hitTest && screen.cursorHitTest != nullptr) screen.cursorHitTest(screen, screen.cursorHitTestContext);
}

void waitModal(Screen& screen) {
    do {
        trackCursor(screen, drawCursorCrosshair, true);
    } while (screen.input.buttons == 0 && screen.input.keyScan == 0 && screen.input.cursorRow != 0);
}

}  // namespace lum::screen
