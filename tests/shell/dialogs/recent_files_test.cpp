#include "shell/dialogs/recent_files.h"

#include <gtest/gtest.h>

namespace lum::shell {
namespace {

TEST(RecentFileRows, DirectoryAndNamePaddedToTheLongestEntry) {
    SettingsBlock block;
    rememberRecentFile(block, makeRecentFileEntry("/", "A.DWG"));           // C:/ + A.DWG: 8
    rememberRecentFile(block, makeRecentFileEntry("/home/u", "PLAN.DWG"));  // C:/home/u + PLAN.DWG: 17
    const ui::RecentFileList list = ui::buildRecentFileList(recentFilePaths(block));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.width, 20);
    EXPECT_EQ(list.rows, std::string(" C:/home/u/PLAN.DWG\n") + " C:/A.DWG          \n")
        << "a root directory gets no second separator";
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
    EXPECT_EQ(paths[0].directory, "C:/dwg");
    EXPECT_EQ(paths[0].name, "A.DWG");

    block.recentFiles[0].directory.fill(0);
    EXPECT_TRUE(recentFilePaths(block).empty());
}

}  // namespace
}  // namespace lum::shell
