#include "shell/shortcut_keys.h"

#include "platform/key_words.h"
#include "shell/command_table.h"

namespace lum::shell {
namespace {

bool lookUp(KeyTable table, uint8_t scan, CommandCode& code) {
    for (const CommandRow& row : commandTable()) {
        if (row.key.table == table && uint8_t(row.key.scan) == scan) {
            code = row.code;
            return true;
        }
    }
    return false;
}

}  // namespace

bool mapShortcutKey(PendingKey& key, uint8_t shiftFlags, CommandCode& code) {
    using namespace platform;
    if (key.scan == 0 && key.ascii == 0) return false;
    bool hit = false;
    if ((shiftFlags & (SHIFT_LEFT | SHIFT_CTRL | SHIFT_ALT)) == 0) hit = lookUp(KeyTable::Plain, key.scan, code);
    if (!hit && (shiftFlags & SHIFT_CTRL)) hit = lookUp(KeyTable::Ctrl, key.scan, code);
    if (!hit && (shiftFlags & SHIFT_ALT)) hit = lookUp(KeyTable::Alt, key.scan, code);
    if (hit) key = {};
    return hit;
}

bool takeShortcut(screen::InputState& input, CommandCode& code) {
    PendingKey key{input.keyScan, input.keyAscii};
    if (!mapShortcutKey(key, input.shiftFlags, code)) return false;
    input.keyScan = key.scan;
    input.keyAscii = key.ascii;
    return true;
}

}  // namespace lum::shell
