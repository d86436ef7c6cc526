// The command table: each command once, with its menu item, its shortcut key, whether it needs a
// drawing, whether the loop keeps it as a follow-up, and its routine with the routine's argument.
// The menu item map, the shortcut tables and the dispatch are all read from it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/key_words.h"
#include "shell/command_codes.h"

namespace lum::shell {

class Shell;

// Which shortcut table a key belongs to. The plain keys count only while none of left Shift,
// Ctrl and Alt is held (right Shift is not looked at); then the Ctrl keys are tried while Ctrl
// is held, then the Alt keys while Alt is.
enum class KeyTable : uint8_t { None, Plain, Ctrl, Alt };

struct ShortcutKey {
    platform::ScanCode scan{};
    KeyTable table = KeyTable::None;
};

enum class Needs : uint8_t { Drawing, Nothing };

struct CommandRow {
    CommandCode code = CommandCode::None;
    uint8_t menuItem = 0;  // the item code in lum.mnu; 0: in no menu
    ShortcutKey key;
    Needs needs = Needs::Drawing;  // a command that needs a drawing is skipped while none is loaded
    bool followUp = false;         // may be left by a routine as the next pass's command
    void (*routine)(Shell&) = nullptr;
};

std::span<const CommandRow> commandTable();
// The row of code, or null when no command has it.
const CommandRow* findCommand(CommandCode code);
// The command of a menu item code, or None when the item chooses nothing.
CommandCode menuItemCommand(uint8_t itemCode);

}  // namespace lum::shell
