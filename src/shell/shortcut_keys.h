// Keyboard shortcuts: the keys of the command table, tried in order (plain keys, Ctrl, Alt).
#pragma once

#include <cstdint>

#include "screen/screen.h"
#include "shell/command_codes.h"

namespace lum::shell {

// The last key read, as the command loop keeps it.
struct PendingKey {
    uint8_t scan = 0;
    uint8_t ascii = 0;
};

// Looks the pending key up in the command table's keys with the given shift-state byte. On a
// hit: stores the command in code, clears the key and returns true. Otherwise leaves both alone.
bool mapShortcutKey(PendingKey& key, uint8_t shiftFlags, CommandCode& code);

// mapShortcutKey on the key and shift state of input.
bool takeShortcut(screen::InputState& input, CommandCode& code);

}  // namespace lum::shell
