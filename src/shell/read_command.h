// readCommand: the loop that turns the user's next action in the main screen into a command.
#pragma once

#include "shell/command_codes.h"
#include "ui/ui.h"

namespace lum::shell {

// Waits for the user's next action in the main screen and returns its command: a choice in a
// pull-down, a click in the drawing area (left: zoom at the cursor, right: dynamic view), Alt+T
// in the bottom strip (speed test), a shortcut key, Esc (exit), or a file dropped on the window.
CommandCode readCommand(ui::Ui& ui);

}  // namespace lum::shell
