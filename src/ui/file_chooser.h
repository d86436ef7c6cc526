// The file chooser: three list boxes side by side with the files of the current directory that
// match a pattern (name, size, date), its subdirectories and the drives. Choosing a drive or a
// directory makes it current and rebuilds the lists in place; choosing a file returns its name.
// The chooser leaves the current directory where the user went.
//
// Rows, each ended by a line feed:
//   file row, 27 characters: a space, the name without its extension in 8 places, the size in
//     bytes right-aligned in 8 places, a space, the date as mm-dd-yy ("%8ld %02d-%02d-%02d");
//   directory row, 14 characters: " %-12s" with the directory's name;
//   drive row, 4 characters: a space, the drive letter, a colon.
// Names longer than their place show as much as it holds; control characters in a name show
// as '?'. The rows are sorted by their first letter only (ties keep the search order).
//
// On the host there is one drive, C:, standing for the root of the file system. The pattern is
// matched without regard to case, entries that cannot be read are not listed, and the chosen
// row stands for the real file or directory of that row, whatever its name looks like.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace lum::ui {

struct Ui;

inline constexpr int FILE_ROW_WIDTH = 27;
inline constexpr int DIR_ROW_WIDTH = 14;
inline constexpr int DRIVE_ROW_WIDTH = 4;
inline constexpr int MAX_LIST_ENTRIES = 146;
inline constexpr int CHOOSER_VISIBLE_ROWS = 25;

// Box places (text column, row).
inline constexpr int FILE_BOX_COL = 4, DIR_BOX_COL = 32, DRIVE_BOX_COL = 47, CHOOSER_BOX_ROW = 3;

// The row of a file (27 characters with its line feed). A size of more than 8 digits takes its
// places from the name, so the row keeps its width.
std::string fileRow(const platform::DirEntry& entry);
// The row of a directory (14 characters with its line feed).
std::string directoryRow(const platform::DirEntry& entry);

// The order in which sortRowsByFirstLetter places the rows: for each character code 21 to 126
// in turn, the rows whose second character is that code, in their order in src. Rows whose
// second character lies outside 21-126 follow in their order.
std::vector<int> firstLetterOrder(std::string_view src, int width, int count);
// Copies the count rows of width bytes from src to dst in firstLetterOrder and marks every row
// copied in src by setting its second character to 127. Both buffers hold count rows. Returns
// that order.
std::vector<int> sortRowsByFirstLetter(std::span<char> dst, std::span<char> src, int width, int count);

// Runs the chooser on the current directory with pattern (star, dot, extension, as "*.DWG").
// Returns true with path set to the real name of the chosen file, relative to the current
// directory the user navigated to; false when the user cancels (a click or a key outside the
// three boxes, or the cursor on the menu bar). A button or any key, Esc included, on a line
// acts on that line; the arrow lines page by 24 rows.
bool chooseFile(Ui& ui, std::string& path, std::string_view pattern);

}  // namespace lum::ui
