// The loader's progress fields and load-error messages on the status strip.
#include <gtest/gtest.h>

#include <string>

#include "dwg/load_progress.h"
#include "ui/load_progress_display.h"
#include "ui/status_line.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;

TEST(LoadProgressDisplay, FieldsOfARunningLoad) {
    UiRig rig;
    LoadProgressDisplay display(rig.screen);
    dwg::LoadProgress& progress = display;
    progress.clearStatusStrip();
    progress.showStatusField(dwg::FIELD_PATH.column, dwg::FIELD_PATH.width, "HOUSE.DWG");
    progress.showStatusField(dwg::FIELD_STAGE.column, dwg::FIELD_STAGE.width, dwg::STAGE_BLOCKS);
    progress.showStatusField(dwg::FIELD_COUNTER.column, dwg::FIELD_COUNTER.width, dwg::COUNTER_CLEAR);
    progress.showProgressCount(17);
    EXPECT_EQ(rig.cells(13, STATUS_ROW, 9), "HOUSE.DWG");
    EXPECT_EQ(rig.cells(27, STATUS_ROW, 20), "    Reading Blocks  ");
    EXPECT_EQ(rig.cells(56, STATUS_ROW, 5), "   17");
    EXPECT_EQ(rig.cellForeground(59, STATUS_ROW), 5);
    progress.showStatusField(dwg::FIELD_STAGE.column, dwg::FIELD_STAGE.width, dwg::STAGE_OPTIMIZING);
    progress.showProgressCount(2);
    EXPECT_EQ(rig.cells(27, STATUS_ROW, 20), "    Optimizing      ");
    EXPECT_EQ(rig.cells(56, STATUS_ROW, 5), "    2");
}

TEST(LoadProgressDisplay, ClearingPaintsTheStripOnly) {
    UiRig rig;
    clearStatusStrip(rig.screen);
    // Drawing-area rows 441-464 are screen rows 453-476; x 1-639.
    EXPECT_EQ(rig.pixel(1, 453), 8);
    EXPECT_EQ(rig.pixel(639, 476), 8);
    EXPECT_EQ(rig.pixel(0, 460), 0);
    EXPECT_EQ(rig.pixel(1, 452), 0);
    EXPECT_EQ(rig.pixel(1, 477), 0);
}

TEST(LoadProgressDisplay, ErrorMessagesReplaceTheStrip) {
    const std::pair<uint8_t, std::string> cases[] = {
        {34, "  ***  Not enough memory for File processing ***"},
        {76, "    ***  This DWG format is not supported  ***"},
        {77, "     ***  This DWG is not AutoCAD file  ***"},
        {88, "  ***  This is a File without Graphic Data ***"},
        {99, "       ***  Fatal Error opening File  ***"},
        {5, "            ***  ERROR *** "},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(int(code));
        UiRig rig;
        LoadProgressDisplay display(rig.screen);
        display.showStatusField(56, 6, "XXXXXXXXXXXXXXXXXXXXXX");  // what a load left there
        display.showLoadError(code);
        EXPECT_EQ(rig.cells(15, STATUS_ROW, int(message.size())), message);
        EXPECT_EQ(rig.cellForeground(15 + int(message.find('*')), STATUS_ROW), 0);
        EXPECT_EQ(rig.cells(66, STATUS_ROW, 12), std::string(12, ' '));
        EXPECT_EQ(rig.cellBackground(70, STATUS_ROW), 8);
    }
}

// A message that names a directory and a reason takes the strip from column 1, whatever the
// load left there, and stops at the strip's end.
TEST(LoadProgressDisplay, MessageOfItsOwnTakesTheWholeStrip) {
    UiRig rig;
    LoadProgressDisplay display(rig.screen);
    display.showStatusField(56, 6, "XXXXXXXXXXXXXXXXXXXXXX");
    const std::string message = "Cannot create the temporary file in /mnt/ro/: Read-only file system";
    display.showLoadErrorText(message + std::string(40, '!'));
    EXPECT_EQ(rig.cells(1, STATUS_ROW, int(message.size())), message);
    EXPECT_EQ(rig.cellForeground(1, STATUS_ROW), 0);
    EXPECT_EQ(rig.cells(1 + int(message.size()), STATUS_ROW, 78 - int(message.size())),
              std::string(78 - message.size(), '!'));
    EXPECT_NE(rig.cells(79, STATUS_ROW, 1), "!");  // the frame's edge, not text
}

}  // namespace
}  // namespace lum::ui
