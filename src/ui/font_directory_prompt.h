// The one-line text input that asks for the SHX font directory (at the first run without
// lum.ini, and from the Options menu).
#pragma once

#include <string>
#include <string_view>

namespace lum::platform {
class Dos;
}

namespace lum::ui {

struct Ui;

inline constexpr std::string_view FONT_PROMPT_TEXT = "Enter Autocad SHX fonts directory:                              ";
inline constexpr std::string_view FONT_PROMPT_WRONG =
    "Enter Autocad SHX fonts directory:           **Wrong directory**";
inline constexpr std::string_view FONT_PROMPT_HINT = "  To turn OFF Autocad SHX fonts loading     Enter empty field";
inline constexpr std::string_view FONT_CHECK_FILE = "txt.shx";
inline constexpr int FONT_DIRECTORY_MAX_CHARS = 64;  // the settings field, without its NUL
inline constexpr int FONT_PROMPT_MAX_TEXT = 63;      // characters the edit line keeps
inline constexpr char TEXT_CURSOR_CODE = char(178);

// Asks for a directory, starting from directory (its first 64 characters), and returns it: a
// directory that holds txt.shx (found without regard to case, as the font loader finds fonts),
// with a trailing '/', or the empty string when the user enters an empty field or one that
// starts with a space (no SHX fonts then). The text is edited at its end: printable keys
// append (up to 63 characters), Backspace and Left take the last one back, Enter checks. A
// directory without txt.shx shows "**Wrong directory**" until the next key and the prompt stays
// open. The screen behind the box is restored before it returns.
std::string promptFontDirectory(Ui& ui, platform::Dos& dos, std::string_view directory);

}  // namespace lum::ui
