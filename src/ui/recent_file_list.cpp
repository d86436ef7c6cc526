#include "ui/recent_file_list.h"

#include <algorithm>

#include "ui/list_box.h"
#include "ui/text_tail.h"

namespace lum::ui {

RecentFileList buildRecentFileList(std::span<const RecentFilePath> entries) {
    RecentFileList list;
    size_t longest = 0;
    for (const RecentFilePath& e : entries) longest = std::max(longest, e.path.size());
    list.width = int(std::min(longest + 3, size_t(RECENT_LIST_MAX_WIDTH)));
    if (entries.empty()) return list;
    const size_t holds = size_t(list.width) - 2;  // path characters between the leading space and the LF
    for (const RecentFilePath& e : entries) {
        std::string row(" ");
        row.append(keepTextEnd(e.path, holds)).append(" ");
        row.resize(size_t(list.width), ' ');
        row.back() = '\n';
        list.rows += row;
        ++list.count;
    }
    return list;
}

int chooseRecentFile(Ui& ui, std::span<const RecentFilePath> entries) {
    if (entries.empty()) return -1;
    const RecentFileList list = buildRecentFileList(entries);
    return listBox(ui, list.rows, list.count, RECENT_LIST_COL, RECENT_LIST_ROW, list.width, RECENT_LIST_VISIBLE_ROWS);
}

}  // namespace lum::ui
