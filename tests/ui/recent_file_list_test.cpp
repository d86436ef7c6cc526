// The recent-file list: its rows, long paths cut to the screen, and the choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/recent_file_list.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;

TEST(RecentFileRows, EachPathPaddedToTheLongestEntry) {
    const std::vector<RecentFilePath> entries = {{"/home/u/PLAN.DWG"}, {"/A.DWG"}};
    const RecentFileList list = buildRecentFileList(entries);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.width, 19);
    EXPECT_EQ(list.rows, std::string(" /home/u/PLAN.DWG \n") + " /A.DWG           \n");
}

TEST(RecentFileRows, LongPathsAreCutToTheScreenAndKeepTheirName) {
    const std::string deep = "/" + std::string(250, 'd');
    const std::string name = std::string(60, 'n') + ".dwg";  // 316 characters with the directory
    const std::vector<RecentFilePath> entries = {{deep + "/" + name}, {"/dwg/SHORT.DWG"}};
    const RecentFileList list = buildRecentFileList(entries);
    ASSERT_EQ(list.width, RECENT_LIST_MAX_WIDTH);
    ASSERT_EQ(list.rows.size(), size_t(2 * RECENT_LIST_MAX_WIDTH));
    const std::string first = list.rows.substr(0, size_t(list.width));
    EXPECT_EQ(first.substr(0, 4), " ...");
    EXPECT_EQ(first.substr(first.size() - 1 - name.size()), name + "\n");
    EXPECT_EQ(list.rows.substr(size_t(list.width)), " /dwg/SHORT.DWG" + std::string(58, ' ') + "\n");
}

TEST(ChooseRecentFile, AnEmptyListShowsNothing) {
    UiRig rig;
    const uint32_t polls = rig.backend.polls();
    EXPECT_EQ(chooseRecentFile(rig.ui, {}), -1);
    EXPECT_EQ(rig.backend.polls(), polls) << "no input was waited for";
}

TEST(ChooseRecentFile, ARowChoosesItsEntryAndLongRowsStayOnTheScreen) {
    const std::string deep = "/" + std::string(250, 'd');
    const std::vector<RecentFilePath> entries = {{"/dwg/A.DWG"}, {deep + "/LONG.DWG"}, {"/B.DWG"}};
    UiRig rig;
    std::string shown;
    uint8_t rightEdge = 0;
    rig.backend.onPoll = [&](platform::FakeBackend&) {
        if (rig.screen.state.saveStackTop == 0) return;
        shown = rig.cells(RECENT_LIST_COL, RECENT_LIST_ROW + 1, RECENT_LIST_MAX_WIDTH - 1);
        rightEdge = rig.pixel(8 * (RECENT_LIST_COL + RECENT_LIST_MAX_WIDTH), 12 * RECENT_LIST_ROW + 20);
    };
    rig.moveTo(UiRig::cellX(10), UiRig::cellY(RECENT_LIST_ROW + 1));
    rig.backend.click(platform::BUTTON_LEFT);
    EXPECT_EQ(chooseRecentFile(rig.ui, entries), 1);
    EXPECT_EQ(shown.substr(0, 4), " ...");
    EXPECT_EQ(shown.substr(shown.size() - 9), "/LONG.DWG");
    EXPECT_EQ(rightEdge, 15) << "the frame's dark grey right edge is on the screen";
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
}

}  // namespace
}  // namespace lum::ui
