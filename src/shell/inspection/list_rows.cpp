/*
 * Builds the text of the lists as one string of equally wide rows, so that a row's position
 * follows from its number.
 */
#include "shell/inspection/list_rows.h"

#include <algorithm>
#include <cstdio>

namespace lum::shell {

ListRows mviewRows(int mviewCount) {
    ListRows list;
    list.width = MVIEW_LIST_WIDTH;
    // Stopping at 16 keeps the number at two digits, so a row has exactly the 13 characters of
    // MVIEW_LIST_WIDTH.
    list.count = std::clamp(mviewCount, 0, MAX_MVIEWS);
    for (int k = 0; k < list.count; ++k) {
        char row[32];
        std::snprintf(row, sizeof row, " MVwiew #%02d \n", k + 1);
        list.rows += row;
    }
    return list;
}

ListRows nameRows(std::span<const std::string_view> names) {
    ListRows list;
    size_t longest = 0;
    for (std::string_view name : names) longest = std::max(longest, name.size());
    // A longest name of 8 gives width 10; one of 100 is held to 74, and rows keep 72 characters.
    list.width = longest == 0 ? 0 : int(std::min(longest + 2, size_t(NAME_LIST_MAX_WIDTH)));
    if (list.width == 0) return list;
    const size_t holds = size_t(list.width) - 2;
    for (std::string_view name : names) {
        std::string row(name.substr(0, holds));
        row.resize(size_t(list.width), ' ');
        row.back() = '\n';
        list.rows += row;
        ++list.count;
    }
    return list;
}

}  // namespace lum::shell
