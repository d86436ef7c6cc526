/*
 * Lets the user choose an MView, a layer or a block from a list box and returns its index. Each
 * chooser gathers its rows, through nameRows for names or mviewRows for numbers, and hands them to
 * showList. Layer and MView rows stand in index order, so the row is the answer; block rows are
 * filtered and have to be mapped back.
 */
#include "shell/inspection/name_lists.h"

#include <span>
#include <string_view>
#include <vector>

#include "display_list/list_directory.h"
#include "shell/inspection/block_names.h"
#include "shell/inspection/list_rows.h"
#include "shell/shell.h"

namespace lum::shell {
namespace {

// An absent list box or an empty list gives the same negative result as a cancelled choice, so
// callers need one test.
int showList(Shell& shell, const ListRows& list, int width, int visibleRows) {
    if (!shell.listBox || list.count == 0) return -1;
    return shell.listBox(shell.ui, list.rows, list.count, NAME_LIST_COL, NAME_LIST_ROW, width, visibleRows);
}

// The first count names of a run of name records (fewer when the records end before).
std::vector<std::string_view> namesOf(std::span<const uint8_t> records, int count) {
    // These views point into records, so the directory must stay alive until nameRows has copied
    // the text.
    std::vector<std::string_view> names;
    uint32_t pos = 0;
    std::string_view name;
    while (int(names.size()) < count && display_list::readNameRecord(records, pos, name)) names.push_back(name);
    return names;
}

}  // namespace

int chooseMView(Shell& shell) {
    const ListRows list = mviewRows(shell.currentView.mviewCount);
    return showList(shell, list, list.width, MVIEW_LIST_VISIBLE_ROWS);
}

int chooseLayer(Shell& shell) {
    const DrawingView& view = shell.currentView;
    display_list::ListDirectory directory;
    if (view.layerCount <= 0 || !readViewDirectory(view, directory)) return -1;
    const ListRows list = nameRows(namesOf(directory.layerNameRecords, view.layerCount));
    return showList(shell, list, list.width, NAME_LIST_VISIBLE_ROWS);
}

int chooseBlock(Shell& shell) {
    const DrawingView& view = shell.currentView;
    display_list::ListDirectory directory;
    if (view.blockCount <= 0 || !readViewDirectory(view, directory)) return -1;
    const std::vector<int16_t> blocks = selectableBlocks(view, directory);
    const std::vector<std::string_view> all = namesOf(directory.blockNameRecords, view.blockCount);
    std::vector<std::string_view> names;
    // The index is within all: selectableBlocks walked the same records with the same limit and
    // stopped at the same unreadable one.
    for (int16_t block : blocks) names.push_back(all[size_t(block)]);
    const ListRows list = nameRows(names);
    const int row = showList(shell, list, list.width, NAME_LIST_VISIBLE_ROWS);
    // Maps the row back to its block: with blocks 2, 5 and 7 offered, row 1 returns 5. A row
    // outside the list counts as no choice.
    return row >= 0 && row < int(blocks.size()) ? blocks[size_t(row)] : -1;
}

}  // namespace lum::shell
