// The rows of the MView, layer and block lists as the list box takes them: count rows of width
// characters each, the text padded with spaces and a line feed as the last character.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lum::shell {

inline constexpr int NAME_LIST_COL = 5;
inline constexpr int NAME_LIST_ROW = 4;
inline constexpr int NAME_LIST_VISIBLE_ROWS = 29;
// A box from column 5 whose frame still lies on the screen: its right edge is in column 79.
inline constexpr int NAME_LIST_MAX_WIDTH = 80 - NAME_LIST_COL - 1;
inline constexpr int MVIEW_LIST_WIDTH = 13;
inline constexpr int MVIEW_LIST_VISIBLE_ROWS = 17;
inline constexpr int MAX_MVIEWS = 16;

struct ListRows {
    std::string rows;
    int width = 0;
    int count = 0;
};

// " MVwiew #01 \n" to the row of the last MView, at most 16 rows.
ListRows mviewRows(int mviewCount);

// One row per name, as wide as the longest name plus two (one space and the line feed); a
// name that would not fit a list of NAME_LIST_MAX_WIDTH keeps what fits before the space.
ListRows nameRows(std::span<const std::string_view> names);

}  // namespace lum::shell
