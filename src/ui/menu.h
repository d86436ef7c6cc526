// The menu engine: lum.mnu, the menu bar on text row 0 and the pull-down menus, which tell the
// caller the item code the user chose.
//
// lum.mnu: line 1 holds the titles, single words separated by single spaces; line 2 is
// ignored; then one block of item lines per menu, in title order, each block ended by an empty
// line or the end of the file. An item line is a decimal number (its low byte is the item
// code), a space and the item's text. Each space of the bar from column 1 on starts a menu (the
// one whose title follows it); the space after the last title starts one that never opens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "screen/screen.h"
#include "ui/menu_block.h"

namespace lum::platform {
class Dos;
class File;
}  // namespace lum::platform

namespace lum::ui {

struct Ui;

inline constexpr const char* MENU_FILE_NAME = "lum.mnu";
inline constexpr const char* MENU_ERROR_MESSAGE = "Error in lum.mnu";

// Colours of the bar and of every menu written by the parser.
inline constexpr uint8_t BAR_BACKGROUND = screen::ScreenColour::LightGrey;
inline constexpr uint8_t BAR_FOREGROUND = screen::ScreenColour::Yellow;
inline constexpr uint8_t OPEN_TITLE_FOREGROUND = screen::ScreenColour::Red;
inline constexpr uint8_t MENU_NORMAL_BACKGROUND = screen::ScreenColour::LightGrey;
inline constexpr uint8_t MENU_NORMAL_FOREGROUND = screen::ScreenColour::White;
inline constexpr uint8_t MENU_HIGHLIGHT_BACKGROUND = screen::ScreenColour::DarkRed;
inline constexpr uint8_t MENU_HIGHLIGHT_FOREGROUND = screen::ScreenColour::Yellow;

// Parses the bytes of a menu file (as read in binary; CR LF line ends count as LF). nullopt
// for a file that is malformed or beyond the limits: no title line ended by a line end, a title
// line of 86 characters or more, more titles than 16 menus hold, a NUL byte, more than 38 items
// in a menu, an item line reaching past column 78, or records beyond the 4096-byte block.
std::optional<MenuBlock> parseMenuFile(std::span<const uint8_t> file);

// Reads an open menu file into ui.menu; a malformed file ends the viewer ("Error in lum.mnu",
// status 1, through platform::FatalExit).
void loadMenuFile(Ui& ui, platform::File& file);
// Opens path (text mode) and loads it; a missing file ends the viewer with "File <path> not found".
void loadMenuFile(Ui& ui, platform::Dos& dos, const std::string& path);

// The 80 bar characters on row 0 (yellow on light grey), then the busy indicator.
void drawMenuBar(Ui& ui);

// Opens the menu whose title is under the cursor column, tracks it until the cursor leaves the
// title and the menu, a button is pressed on a selectable line or a key is read, and closes it.
// Returns the item code the hit test left in ui.hit.selectedCode at the last step (0 for none);
// where no menu opens, the one the cursor tracker's hit test left.
uint8_t pullDownMenu(Ui& ui);

}  // namespace lum::ui
