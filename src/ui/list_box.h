// The paged list box: the user picks one row of a list with the mouse or a key. Used for the
// block, layer, MView and recent-file lists and, page by page, by the file chooser.
//
// Rows come in one buffer of count rows, each exactly width bytes: the visible text padded with
// spaces, a line feed as its last byte. A page shows at most visibleRows lines plus one:
//   - when rows before the page exist (first > 0), line 1 is an up-arrow line;
//   - then rows first + 1, first + 2, ... (first + 0, ... on the first page) while fewer than
//     visibleRows lines are used and rows remain (row first itself closes the previous page);
//   - when rows remain after the page, a down-arrow line.
// Arrow lines are width - 1 spaces with the arrow glyph in the middle and a line feed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/box.h"

namespace lum::ui {

struct Ui;

inline constexpr uint8_t UP_ARROW_CODE = 174;
inline constexpr uint8_t DOWN_ARROW_CODE = 175;

// Colours of every list box: black on light grey, the row under the cursor yellow on dark red.
inline constexpr uint8_t LIST_NORMAL_BACKGROUND = screen::ScreenColour::LightGrey;
inline constexpr uint8_t LIST_NORMAL_FOREGROUND = screen::ScreenColour::Black;
inline constexpr uint8_t LIST_HIGHLIGHT_BACKGROUND = screen::ScreenColour::DarkRed;
inline constexpr uint8_t LIST_HIGHLIGHT_FOREGROUND = screen::ScreenColour::Yellow;

// Limits of a list box: the header keeps width and line count in 7 bits, and paging needs at
// least two lines per page.
inline constexpr int LIST_MIN_WIDTH = 2;
inline constexpr int LIST_MAX_WIDTH = 127;
inline constexpr int LIST_MIN_VISIBLE_ROWS = 2;
inline constexpr int LIST_MAX_VISIBLE_ROWS = 126;

// Lets the user pick a row: the crosshair moves, the row under it is highlighted, the arrow
// lines page (by visibleRows - 1 rows). A left click or any key but Esc on a row chooses it; a
// right click on a row leaves the list open on the same page; a click outside the box, Esc, or
// the cursor on the menu bar cancels. The screen behind the box is restored before it returns.
// Returns the chosen row (0-based), or -1 when cancelled or when width or visibleRows lie
// outside the limits above. A buffer shorter than count rows shows only its whole rows.
int listBox(Ui& ui, std::string_view rows, int count, int col, int row, int width, int visibleRows);

// Builds the page that starts at row first into block (resized as needed: the returned span
// points into it), saves the screen area behind it and opens the box (registered in
// ui.openBoxes and drawn). The caller later closes it (closeBox) and restores the area
// (restoreScreenArea with boxRecordOf(decodeBoxHeader(box))). Control codes inside a row show
// as spaces, so each row stays one line. The arguments must lie within the limits above.
Box buildListPage(Ui& ui, std::vector<uint8_t>& block, std::string_view rows, int count, int first, int col, int row,
                  int width, int visibleRows);

// What a hovered line of a page means.
enum class ListLine { None, UpArrow, DownArrow, Row };
struct ListHit {
    ListLine kind = ListLine::None;
    int row = -1;  // the row index for ListLine::Row
};
// The meaning of line (1-based, 0 for none) of the page that starts at first.
ListHit listLineMeaning(int line, int first, int visibleRows);

}  // namespace lum::ui
