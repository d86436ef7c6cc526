// The input script of lum-script: one event per line (the format is described in
// docs/lum-script.md and by lum-script --help).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend.h"

namespace lum::platform {

struct ScriptEvent {
    enum class Kind : uint8_t { Key, Type, Move, Motion, Press, Release, Click, Wait, Snap, Row };
    Kind kind = Kind::Key;
    int line = 0;                // 1-based line of the script
    KeyEvent key;                // Key
    std::vector<KeyEvent> keys;  // Type: one key press per character
    int x = 0, y = 0;            // Move: drawing-area target; Motion: mickeys
    uint16_t buttons = 0;        // Press, Click: MouseButton bits
    uint32_t ms = 0;             // Wait
    int row = 0;                 // Row
    std::string path;            // Snap
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Every event of the script, or the first error with its line number.
std::variant<std::vector<ScriptEvent>, ScriptError> parseScript(std::string_view text);

}  // namespace lum::platform
