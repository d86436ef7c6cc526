// The list of recently opened drawings, from which the user reopens one.
//
// Row of an entry: a space, the host path the entry opens, a space, padded to the list's width
// w = 3 + the longest path, with a line feed as its last character. Rows that would run past
// the screen are cut to what it shows: the list is at most RECENT_LIST_MAX_WIDTH wide and a
// longer path keeps its end (the name) behind "...". The entry itself keeps its whole path; the
// row only shows it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lum::ui {

struct Ui;

inline constexpr int RECENT_LIST_COL = 5;
inline constexpr int RECENT_LIST_ROW = 4;
inline constexpr int RECENT_LIST_VISIBLE_ROWS = 20;
// The box from column 5 with its frame on the screen: the frame's right edges lie in column 79.
inline constexpr int RECENT_LIST_MAX_WIDTH = 80 - RECENT_LIST_COL - 1;

// One used recent-file entry: the host path it opens, as "/srv/work/plans/floor.dwg".
struct RecentFilePath {
    std::string path;
};

struct RecentFileList {
    std::string rows;  // count rows of width characters
    int width = 0;
    int count = 0;
};

// The rows of the used entries, most recent first (entries[k] gives row k).
RecentFileList buildRecentFileList(std::span<const RecentFilePath> entries);

// Shows the list at text cell (5, 4) with 20 visible lines and returns the position of the
// chosen entry, or -1 when entries is empty (nothing is shown then) or the user cancels.
int chooseRecentFile(Ui& ui, std::span<const RecentFilePath> entries);

}  // namespace lum::ui
