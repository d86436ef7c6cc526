// The paged list box on the emulated screen: pages and arrow lines, and how clicks and keys
// choose, cancel or page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/list_box.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using platform::BUTTON_LEFT;
using platform::BUTTON_RIGHT;
using test::UiRig;

constexpr int COL = 5, ROW = 4, WIDTH = 10, VISIBLE = 25;
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B;

// count rows " R000     " ... of WIDTH characters with their line feeds.
std::string numberedRows(int count) {
    std::string rows;
    for (int k = 0; k < count; ++k) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", k % 1000);
        rows += std::string(" R") + number + "    \n";
    }
    return rows;
}

struct ListRig : UiRig {
    std::string rows;
    int count = 0;
    int lines = -1;  // lines of the page last shown
    explicit ListRig(int rowCount) : rows(numberedRows(rowCount)), count(rowCount) {
        backend.onPoll = [this](platform::FakeBackend&) {
            if (ui.openBoxes[0].data() != nullptr) lines = decodeBoxHeader(ui.openBoxes[0]).lines();
        };
    }
    // Cursor onto line (1-based) of the box.
    void toLine(int line) { moveTo(cellX(COL + 2), cellY(ROW + line - 1)); }
    int run() { return listBox(ui, rows, count, COL, ROW, WIDTH, VISIBLE); }
    // Runs until the input runs out, leaving the last page on the screen.
    void runOut() { EXPECT_THROW(run(), platform::QuitRequest); }
    std::string line(int n) const { return cells(COL, ROW + n - 1, WIDTH - 1); }
    int pageLines() const { return lines; }
};

std::string arrowLine(uint8_t arrow) {
    std::string s(WIDTH - 1, ' ');
    s[WIDTH / 2] = char(arrow);
    return s;
}

TEST(ListBoxPages, ArrowLinesPageForwardAndBack) {
    struct Case {
        const char* name;
        std::vector<int> arrowClicks;  // lines clicked, in order
        int lines;
        std::string first, second, last;
    };
    const std::string up = arrowLine(UP_ARROW_CODE), down = arrowLine(DOWN_ARROW_CODE);
    const Case cases[] = {
        {"first page", {}, 26, " R000    ", " R001    ", down},
        {"second page", {26}, 26, up, " R025    ", down},
        {"back to the first", {26, 1}, 26, " R000    ", " R001    ", down},
        {"last page: rows 97-99", {26, 26, 26, 26}, 4, up, " R097    ", " R099    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRig rig(100);
        for (int line : c.arrowClicks) {
            rig.toLine(line);
            rig.backend.click(BUTTON_LEFT);
        }
        rig.moveTo(0, 300);  // off the box, so no line is highlighted
        rig.runOut();
        EXPECT_EQ(rig.pageLines(), c.lines);
        EXPECT_EQ(rig.line(1), c.first);
        EXPECT_EQ(rig.line(2), c.second);
        EXPECT_EQ(rig.line(c.lines), c.last);
    }
}

TEST(ListBoxPages, ExactlyOnePageShowsNoArrowAndOneMoreRowShowsTheDownArrow) {
    for (int rowCount : {25, 26}) {
        SCOPED_TRACE(rowCount);
        ListRig rig(rowCount);
        rig.moveTo(0, 300);
        rig.runOut();
        EXPECT_EQ(rig.line(25), " R024    ");
        if (rowCount == 25) {
            EXPECT_EQ(rig.pageLines(), 25);
        } else {
            EXPECT_EQ(rig.pageLines(), 26);
            EXPECT_EQ(rig.line(26), arrowLine(DOWN_ARROW_CODE));
        }
    }
}

TEST(ListBoxChoice, KeysAndClicksOnRowsChooseOrCancel) {
    struct Case {
        const char* name;
        void (*input)(ListRig&);
        int result;
    };
    const Case cases[] = {
        {"Enter on line 3",
         [](ListRig& r) {
             r.toLine(3);
             r.backend.key(ENTER);
         },
         2},
        {"a letter on line 3",
         [](ListRig& r) {
             r.toLine(3);
             r.backend.key(0x1E61);
         },
         2},
        {"left click on line 1",
         [](ListRig& r) {
             r.toLine(1);
             r.backend.click(BUTTON_LEFT);
         },
         0},
        {"Esc on a row",
         [](ListRig& r) {
             r.toLine(3);
             r.backend.key(ESC);
         },
         -1},
        {"click outside the box",
         [](ListRig& r) {
             r.moveTo(400, 200);
             r.backend.click(BUTTON_LEFT);
         },
         -1},
        {"key outside the box",
         [](ListRig& r) {
             r.moveTo(400, 200);
             r.backend.key(ENTER);
         },
         -1},
        {"cursor onto the menu bar", [](ListRig& r) { r.moveTo(UiRig::cellX(COL + 2), 0); }, -1},
        {"right click stays on the page",
         [](ListRig& r) {
             r.toLine(26);
             r.backend.click(BUTTON_LEFT);  // second page
             r.toLine(4);
             r.backend.click(BUTTON_RIGHT);  // dropped
             r.toLine(2);
             r.backend.key(ENTER);  // row 25, still on the second page
         },
         25},
        {"a row of the second page",
         [](ListRig& r) {
             r.toLine(26);
             r.backend.click(BUTTON_LEFT);
             r.toLine(25);
             r.backend.click(BUTTON_LEFT);
         },
         48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRig rig(100);
        c.input(rig);
        EXPECT_EQ(rig.run(), c.result);
    }
}

TEST(ListBoxChoice, TheRowUnderTheCursorIsHighlighted) {
    ListRig rig(100);
    rig.toLine(3);
    rig.runOut();
    EXPECT_EQ(rig.line(3), " R002    ");
    EXPECT_EQ(rig.cellBackground(COL, ROW + 2), LIST_HIGHLIGHT_BACKGROUND);
    EXPECT_EQ(rig.cellForeground(COL + 1, ROW + 2), LIST_HIGHLIGHT_FOREGROUND);
    EXPECT_EQ(rig.cellBackground(COL, ROW + 1), LIST_NORMAL_BACKGROUND);
    EXPECT_EQ(rig.cellForeground(COL + 1, ROW + 1), LIST_NORMAL_FOREGROUND);
}

TEST(ListBoxChoice, TheScreenIsRestoredAfterPagingAndChoosing) {
    ListRig rig(100);
    const std::vector<uint8_t> before = rig.pixels(30, 40, 130, 400);
    rig.toLine(26);
    rig.backend.click(BUTTON_LEFT);
    rig.toLine(5);
    rig.backend.key(ENTER);
    EXPECT_EQ(rig.run(), 28);
    const std::vector<uint8_t> after = rig.pixels(30, 40, 130, 400);
    EXPECT_EQ(after, before);
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    EXPECT_EQ(rig.ui.openBoxes[0].data(), nullptr);
}

TEST(ListBoxChoice, AQuitWhileTheListIsOpenLeavesNoBoxOpen) {
    ListRig rig(100);
    rig.toLine(3);
    rig.runOut();
    EXPECT_EQ(rig.pageLines(), 26);
    EXPECT_EQ(rig.ui.openBoxes[0].data(), nullptr);
}

TEST(ListBoxRows, ControlCodesInARowStayOnItsLineAndShortBuffersShowTheirWholeRows) {
    ListRig rig(0);
    rig.rows = std::string(" A\nB\0C   \n", 10) + " SECOND  \n" + " PART";  // the third row is cut short
    rig.count = 3;
    rig.moveTo(0, 300);
    rig.runOut();
    EXPECT_EQ(rig.pageLines(), 2);
    EXPECT_EQ(rig.line(1), " A B C   ");
    EXPECT_EQ(rig.line(2), " SECOND  ");
}

TEST(ListBoxRows, WidthsAndPageSizesOutsideTheLimitsCancelAtOnce) {
    ListRig rig(10);
    const uint32_t polls = rig.backend.polls();
    EXPECT_EQ(listBox(rig.ui, rig.rows, 10, COL, ROW, 1, VISIBLE), -1);
    EXPECT_EQ(listBox(rig.ui, rig.rows, 10, COL, ROW, 128, VISIBLE), -1);
    EXPECT_EQ(listBox(rig.ui, rig.rows, 10, COL, ROW, WIDTH, 1), -1);
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    EXPECT_EQ(rig.backend.polls(), polls) << "nothing waited for input";
}

}  // namespace
}  // namespace lum::ui
