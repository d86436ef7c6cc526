// The file chooser: three list boxes side by side with the files of the current directory that
// match a pattern (name, size, date), its subdirectories and the drives, under a line that shows
// the current directory. Choosing a drive or a directory makes it current and rebuilds the lists
// in place; choosing a file returns its name. The chooser leaves the current directory where the
// user went.
//
// Rows, each ended by a line feed:
//   file row: a space, the name without its extension left-aligned in its places, a space, the
//     size in bytes right-aligned (8 places, more when a size has more digits), a space, the
//     date as mm-dd-yy;
//   directory row: a space and the directory's name left-aligned in its places;
//   drive row, 4 characters: a space, the drive letter, a colon.
// The name places fit the longest name of the list (at least 7 for files, 12 for directories)
// as far as the screen allows: the file box widens first and the directory and drive boxes move
// right. A name that still does not fit keeps its start and its end with "~" between; control
// characters in a name show as '?'. Rows are ordered by the first character of the name, ties
// by the name without regard to case. A list holds at most MAX_LIST_ENTRIES entries; a last row
// says how many more the directory has.
//
// On the host there is one drive, C:, standing for the root of the file system. The pattern is
// matched without regard to case, entries that cannot be read are not listed, and the chosen
// row stands for the real file or directory of that row, whatever its name looks like. When
// the current directory was removed, the chooser starts from the nearest directory above it
// that exists and says so on the action line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace lum::ui {

struct Ui;

inline constexpr int DRIVE_ROW_WIDTH = 4;
inline constexpr int MAX_LIST_ENTRIES = 10000;
inline constexpr int CHOOSER_VISIBLE_ROWS = 25;

// Box places (text column, row): the directory line above the boxes, the file box; the other
// two boxes follow the file box, one column apart, and end by the screen's last column.
inline constexpr int FILE_BOX_COL = 4, CHOOSER_BOX_ROW = 3, DIRECTORY_LINE_ROW = 1;
inline constexpr int CHOOSER_LAST_COL = 79;

// The least places of a name and of a size, and what a file row holds besides them: the leading
// space, the spaces before the size and the date, the 8-character date and the line feed.
inline constexpr int FILE_NAME_MIN_PLACES = 7, DIR_NAME_MIN_PLACES = 12, SIZE_MIN_PLACES = 8;
inline constexpr int FILE_ROW_FIXED = 12, DIR_ROW_FIXED = 2;

// Where the boxes go and how wide their rows are (line feed included).
struct ChooserLayout {
    int fileWidth = FILE_NAME_MIN_PLACES + SIZE_MIN_PLACES + FILE_ROW_FIXED;
    int sizePlaces = SIZE_MIN_PLACES;
    int dirWidth = DIR_NAME_MIN_PLACES + DIR_ROW_FIXED;
    int dirCol = FILE_BOX_COL + fileWidth + 1;
    int driveCol = dirCol + dirWidth + 1;

    int fileNamePlaces() const { return fileWidth - sizePlaces - FILE_ROW_FIXED; }
    int dirNamePlaces() const { return dirWidth - DIR_ROW_FIXED; }
};

// The layout for the longest file name (without its extension), the most digits of a size and
// the longest directory name. Files get the room first; directories keep up to 24 places of
// their own when both need more than the screen has.
ChooserLayout chooserLayout(size_t fileNameChars, size_t sizeDigits, size_t dirNameChars);

// name in places characters: whole and padded with spaces when it fits, else its start, "~" and
// its end; control characters as '?'.
std::string shownName(std::string_view name, size_t places);

// The row of a file and of a directory in a layout.
std::string fileRow(const platform::DirEntry& entry, const ChooserLayout& layout = {});
std::string directoryRow(const platform::DirEntry& entry, const ChooserLayout& layout = {});

// The order of the rows of names: by the first character (codes 21 to 126 in turn, names that
// start with any other code after them), ties by the name without regard to case, then by the
// name itself.
std::vector<int> firstLetterOrder(std::span<const std::string> names);

// Runs the chooser on the current directory with pattern (star, dot, extension, as "*.DWG").
// Returns true with path set to the real name of the chosen file, relative to the current
// directory the user navigated to; false when the user cancels (a click or a key outside the
// three boxes, or the cursor on the menu bar). A button or any key, Esc included, on a line
// acts on that line; the arrow lines page by 24 rows.
bool chooseFile(Ui& ui, std::string& path, std::string_view pattern);

}  // namespace lum::ui
