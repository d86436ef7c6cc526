// lum-script's input script: parseScript on the input as text. Every event it gives keeps to the
// ranges the back end relies on (lines in order and within the text, cursor targets on the
// drawing area, text rows on the screen, one key press per typed character); an error names a
// line of the text and says something.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/mouse_driver.h"
#include "platform/screen_text.h"
#include "platform/script/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lum::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const auto parsed = parseScript(text);
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        if (error->line < 1 || error->line > lines || error->message.empty()) __builtin_trap();
        return 0;
    }
    int previousLine = 0;
    for (const ScriptEvent& event : std::get<std::vector<ScriptEvent>>(parsed)) {
        if (event.line <= previousLine || event.line > lines) __builtin_trap();
        previousLine = event.line;
        using Kind = ScriptEvent::Kind;
        switch (event.kind) {
            case Kind::Move:
                if (event.x < 0 || event.x > CURSOR_X_MAX || event.y < 0 || event.y > CURSOR_Y_MAX) __builtin_trap();
                break;
            case Kind::Motion:
                if (event.x < -32768 || event.x > 32767 || event.y < -32768 || event.y > 32767) __builtin_trap();
                break;
            case Kind::Press:
            case Kind::Click:
                if (event.buttons < BUTTON_LEFT || event.buttons > BUTTON_BOTH) __builtin_trap();
                break;
            case Kind::Row:
                if (event.row < 0 || event.row >= TEXT_ROWS) __builtin_trap();
                break;
            case Kind::Snap:
                if (event.path.empty()) __builtin_trap();
                break;
            case Kind::Type:
                if (event.keys.size() > text.size()) __builtin_trap();
                break;
            default: break;
        }
    }
    return 0;
}
