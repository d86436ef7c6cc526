// The help window: lum.hlp, read again from its start for every page, shown 25 display lines at
// a time in a framed window at text cell (8, 5), 64 cells wide.
//
// lum.hlp is plain text without markup. Its display lines are the pieces of at most 63
// characters that a line read with a 64-byte buffer returns: a file line of up to 63 characters
// is one display line, a longer one is split into pieces of 63. CR LF ends a line as LF does;
// tabs and every code up to 32 show as blanks.
#pragma once

#include <string>

#include "platform/backend.h"

namespace lum::ui {

struct Ui;

inline constexpr const char* HELP_FILE_NAME = "lum.hlp";
inline constexpr int HELP_PAGE_LINES = 25;
inline constexpr int HELP_LINE_CHARS = 63;

enum class HelpResult {
    Closed,       // the user left the window; the screen is restored
    FileMissing,  // lum.hlp could not be opened; nothing was drawn
};

// Opens lum.hlp beside dataFilePath (its file part is replaced by "lum.hlp", so afterwards it
// names the help file) and shows it until the user leaves: a key with an ASCII code (Esc,
// Enter, a letter) or the cursor on the menu bar closes it; the left button or PgDn pages
// forward and Down moves one line (both only while the page is full), the right button or PgUp
// pages back and Up moves one line back (never before the first line).
//
// A missing help file ends the viewer: the caller writes lum.ini first, so the run's settings
// and recent files are kept, and then ends with helpFileMissing(dataFilePath), which carries
// status 1 and "File <path> not found".
HelpResult showHelp(Ui& ui, std::string& dataFilePath);

// The end of a run whose help file is missing (path as showHelp left it).
platform::FatalExit helpFileMissing(const std::string& path);

}  // namespace lum::ui
