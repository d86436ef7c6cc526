#include "shell/read_command.h"

#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "screen/input.h"
#include "shell/command_table.h"
#include "shell/shortcut_keys.h"
#include "ui/menu.h"

namespace lum::shell {
namespace {

// readCommand's zones, in drawing-area pixel rows.
constexpr int16_t TOP_STRIP_LAST_Y = 5;
constexpr int16_t BOTTOM_STRIP_FIRST_Y = 439;
constexpr int16_t MENU_REACH_Y = 10;
constexpr int16_t DRAWING_AREA_MAX_X = 632;

bool isKey(const screen::InputState& in, platform::ScanCode scan) { return in.keyScan == uint8_t(scan); }

}  // namespace

CommandCode readCommand(ui::Ui& ui) {
    screen::Screen& screen = ui.screen;
    screen::InputState& in = screen.input;
    screen::waitButtonsReleased(screen);
    in.keyScan = 0;
    CommandCode code = CommandCode::None;
    const auto dropped = [&] { return screen.machine.backend.droppedFileWaiting(); };
    for (;;) {
        if (dropped()) return CommandCode::OpenDropped;
        if (in.buttons == platform::BUTTON_RIGHT) return CommandCode::DynamicView;

        while (in.cursorY > TOP_STRIP_LAST_Y && in.cursorY < BOTTOM_STRIP_FIRST_Y) {
            if (takeShortcut(in, code)) return code;
            if (in.cursorX > DRAWING_AREA_MAX_X) in.cursorX = DRAWING_AREA_MAX_X;
            screen::trackCursor(screen, screen::drawCursorCrosshair, true);
            if (dropped()) return CommandCode::OpenDropped;
            if (in.buttons & platform::BUTTON_RIGHT) return CommandCode::DynamicView;
            if (in.buttons & platform::BUTTON_LEFT) return CommandCode::ZoomAtCursor;
        }

        while (in.cursorY <= TOP_STRIP_LAST_Y) {
            if (takeShortcut(in, code)) return code;
            screen::trackCursor(screen, screen::drawCursorBold, true);
            if (dropped()) return CommandCode::OpenDropped;
            if (in.cursorY < MENU_REACH_Y) {
                const uint8_t item = ui::pullDownMenu(ui);
                ui::drawMenuBar(ui);
                code = menuItemCommand(item);
                if (code != CommandCode::None) return code;
            }
        }

        while (in.cursorY >= BOTTOM_STRIP_FIRST_Y) {
            if (takeShortcut(in, code)) return code;
            screen::trackCursor(screen, screen::drawCursorBold, true);
            if (dropped()) return CommandCode::OpenDropped;
            if (isKey(in, platform::ScanCode::T) && in.keyAscii == 0) return CommandCode::SpeedTest;
        }

        if (isKey(in, platform::ScanCode::Esc)) return CommandCode::Exit;
    }
}

}  // namespace lum::shell
