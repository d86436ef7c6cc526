#include "shell/dialogs/recent_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lum::shell {
namespace {

// Each row is the host path the entry opens, whether the drawing was given by a name, a
// relative path or an absolute one.
TEST(RecentFileRows, RowsShowThePathTheEntryOpens) {
    struct Case {
        std::string cwd, opened, shown;  // shown empty: the path as opened
    };
    const Case cases[] = {
        {"/home/u", "PLAN.DWG", "/home/u/PLAN.DWG"},
        {"/", "A.DWG", "/A.DWG"},
        {"/srv/work", "/srv/work/plans/floor.dwg", "/srv/work/plans/floor.dwg"},
        {"/srv/work", "plans/floor.dwg", "/srv/work/plans/floor.dwg"},
        {"/srv/work", "./plans//floor.dwg", "/srv/work/plans/floor.dwg"},
        {"/srv/work", "../other/floor.dwg", "/srv/work/../other/floor.dwg"},
        // Too long for the name field: stored as its own directory and name.
        {"/srv", "/deep/" + std::string(70, 'd') + "/x.dwg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        SettingsBlock block;
        rememberRecentFile(block, makeRecentFileEntry(c.cwd, c.opened));
        const std::vector<ui::RecentFilePath> paths = recentFilePaths(block);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0].path, c.shown.empty() ? c.opened : c.shown);
    }
    SettingsBlock block;
    rememberRecentFile(block, makeRecentFileEntry("/", "A.DWG"));
    rememberRecentFile(block, makeRecentFileEntry("/home/u", "PLAN.DWG"));
    const ui::RecentFileList list = ui::buildRecentFileList(recentFilePaths(block));
    EXPECT_EQ(list.rows, std::string(" /home/u/PLAN.DWG \n") + " /A.DWG           \n");
}

TEST(RecentFileRows, AHostileDirectoryIsShownAsWhatTheOpenWouldUse) {
    SettingsBlock block;
    rememberRecentFile(block, makeRecentFileEntry("/dwg", "A.DWG"));
    std::string_view relative = "C:rel//dir";
    std::fill(block.recentFiles[0].directory.begin(), block.recentFiles[0].directory.end(), 0);
    std::copy(relative.begin(), relative.end(), block.recentFiles[0].directory.begin());
    EXPECT_EQ(hostPathOfEntry(block.recentFiles[0]), "rel/dir/A.DWG") << "a relative directory stays relative";
}

TEST(RecentFileRows, EmptyListHasNoRows) {
    const ui::RecentFileList list = ui::buildRecentFileList(recentFilePaths(SettingsBlock{}));
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.rows.empty());
}

// A lum.ini may hold anything: the list ends at the first unused entry, and a first entry
// without a directory shows no list at all.
TEST(RecentFileRows, ListEndsAtTheFirstUnusedEntryAndNeedsAFirstDirectory) {
    SettingsBlock block;
    for (const char* name : {"C.DWG", "B.DWG", "A.DWG"}) rememberRecentFile(block, makeRecentFileEntry("/dwg", name));
    block.recentFiles[1].drive = 0;
    const auto paths = recentFilePaths(block);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].path, "/dwg/A.DWG");

    block.recentFiles[0].directory.fill(0);
    EXPECT_TRUE(recentFilePaths(block).empty());
}

}  // namespace
}  // namespace lum::shell
