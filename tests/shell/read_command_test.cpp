// The command loop's readCommand on the emulated screen with a small menu file and input fed
// event by event: pull-down menus as the loop opens them, the zones of the main screen and the
// shortcut keys of the command table.
#include "shell/read_command.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/key_words.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "../ui/ui_rig.h"

namespace lum::shell {
namespace {

using platform::BUTTON_LEFT;
using platform::BUTTON_RIGHT;
using ui::test::UiRig;
const char SEP = char(ui::SEPARATOR_CODE);

// File opens at column 1 (items in columns 1-9), View at column 6. Item 10 is Open, 11 Exit,
// 92 Zoom Extents; 13 chooses nothing.
constexpr const char* MENU = "File View\n\n10 Open\n127 ====\n13 Nothing\n11 A=B\n\n92 Zoom\n";

struct MenuRig : UiRig {
    MenuRig() {
        ui.menu = *ui::parseMenuFile(std::span(reinterpret_cast<const uint8_t*>(MENU), std::string_view(MENU).size()));
        ui::drawMenuBar(ui);
    }
    // Reaches a title on row 0, then one more movement there: the menu opens at that event.
    void openMenuAt(int col) {
        moveTo(cellX(col), 0);
        moveTo(cellX(col) + 1, 0);
    }
    void toItem(int line) { moveTo(cellX(3), cellY(line)); }
    CommandCode run() { return readCommand(ui); }
    // Runs until the input runs out, leaving the screen as it was at the last event.
    void runOut() { EXPECT_THROW(readCommand(ui), platform::QuitRequest); }
};

TEST(PullDown, OpensWhenTheCursorReachesItsTitleAndHighlightsTheItemUnderIt) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(4);
    rig.runOut();
    // The open title, from its start space through its end space, in red.
    EXPECT_EQ(rig.cellForeground(2, 0), 1);
    EXPECT_EQ(rig.cellBackground(1, 0), 8);
    EXPECT_EQ(rig.cellForeground(7, 0), 2);
    // Items in white on light grey; "=" drawn as the separator glyph, also when highlighted.
    EXPECT_EQ(rig.cells(1, 1, 9), " Open    ");
    EXPECT_EQ(rig.cells(1, 2, 9), std::string(" ") + SEP + SEP + SEP + SEP + "    ");
    EXPECT_EQ(rig.cells(1, 3, 9), " Nothing ");
    EXPECT_EQ(rig.cells(1, 4, 9), std::string(" A") + SEP + "B     ");
    EXPECT_EQ(rig.cellBackground(1, 1), 8);
    EXPECT_EQ(rig.cellForeground(2, 1), 7);
    EXPECT_EQ(rig.cellBackground(1, 4), 9);
    EXPECT_EQ(rig.cellForeground(2, 4), 2);
    EXPECT_EQ(rig.ui.hit.hoveredLine, 4);
    EXPECT_EQ(rig.ui.hit.selectedCode, 11);
    // Raised frame: white left edge one pixel left of the cells, dark grey and black on the right.
    EXPECT_EQ(rig.pixel(7, 30), 7);
    EXPECT_EQ(rig.pixel(80, 30), 15);
    EXPECT_EQ(rig.pixel(81, 30), 0);
    EXPECT_EQ(rig.pixel(40, 14), 7);
}

TEST(PullDown, SeparatorLinesAreNeverHighlighted) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(1);
    rig.toItem(2);
    rig.runOut();
    EXPECT_EQ(rig.ui.hit.hoveredCode, ui::NOT_SELECTABLE);
    EXPECT_EQ(rig.cellBackground(1, 2), 8);
    EXPECT_EQ(rig.cellBackground(1, 1), 8);  // the previous highlight is taken back
    EXPECT_EQ(rig.cells(1, 1, 9), " Open    ");
}

TEST(PullDown, AClickOnAnItemGivesItsCommandAndRestoresTheScreen) {
    MenuRig rig;
    const std::vector<uint8_t> before = rig.pixels(0, 12, 100, 60);
    rig.openMenuAt(3);
    rig.toItem(1);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_EQ(rig.run(), CommandCode::Open);
    const std::vector<uint8_t> after = rig.pixels(0, 12, 100, 60);
    EXPECT_EQ(after, before);
    EXPECT_EQ(rig.cellForeground(2, 0), 2);  // the bar is drawn again
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
}

TEST(PullDown, AKeyOnAnItemChoosesItToo) {
    MenuRig rig;
    rig.openMenuAt(8);
    rig.moveTo(UiRig::cellX(8), UiRig::cellY(1));
    rig.backend.key(0x1C0D);  // Enter
    EXPECT_EQ(rig.run(), CommandCode::ZoomExtents);
}

TEST(PullDown, AClickOnASeparatorIsIgnoredAndTheMenuStaysOpen) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(2);
    rig.backend.click(BUTTON_LEFT);
    // Still open: row 1 is an item of the menu, not the drawing area (which would give 252).
    rig.toItem(1);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_EQ(rig.run(), CommandCode::Open);
}

TEST(PullDown, AnItemWithoutACommandClosesTheMenuAndGivesNothing) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(3);
    rig.backend.click(BUTTON_LEFT);
    rig.backend.click(BUTTON_LEFT);  // now in the drawing area, with the menu closed
    EXPECT_EQ(rig.run(), CommandCode::ZoomAtCursor);
    EXPECT_EQ(rig.cells(1, 3, 9), std::string(9, ' '));
}

TEST(PullDown, AClickOnATitleIsTakenByTheMenu) {
    MenuRig rig;
    rig.moveTo(UiRig::cellX(3), 0);
    rig.backend.click(BUTTON_LEFT);  // opens File, chooses nothing
    rig.toItem(1);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_EQ(rig.run(), CommandCode::Open);
}

TEST(PullDown, NothingOpensLeftOfTheFirstTitle) {
    for (int col : {0, 1}) {
        SCOPED_TRACE(col);
        MenuRig rig;
        rig.openMenuAt(col);
        rig.runOut();
        EXPECT_EQ(rig.cells(1, 1, 9), std::string(9, ' '));
        EXPECT_EQ(rig.ui.openBoxes[0].data(), nullptr);
    }
}

TEST(PullDown, MovingSidewaysClosesItAndTheNextMovementOpensTheNeighbour) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.moveTo(UiRig::cellX(8), 0);      // onto View: File closes
    rig.moveTo(UiRig::cellX(8) + 1, 0);  // and the next movement opens View
    rig.runOut();
    EXPECT_EQ(rig.cells(1, 3, 5), std::string(5, ' '));
    EXPECT_EQ(rig.cells(6, 1, 6), " Zoom ");
    EXPECT_EQ(rig.cellForeground(8, 0), 1);
    EXPECT_EQ(rig.cellForeground(3, 0), 2);
}

TEST(PullDown, LeavingTheMenuDownwardsClosesIt) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(1);
    rig.moveTo(UiRig::cellX(3), UiRig::cellY(12));
    rig.runOut();
    EXPECT_EQ(rig.cells(1, 1, 9), std::string(9, ' '));
    EXPECT_EQ(rig.screen.state.saveStackTop, 0);
}

TEST(ReadCommand, Zones) {
    struct Case {
        const char* name;
        int x, y;
        std::vector<std::array<int, 2>> events;  // {0, buttons} press and release, {1, key word}
        CommandCode expected;
    };
    const Case cases[] = {
        {"left click in the drawing area", 300, 200, {{0, 1}}, CommandCode::ZoomAtCursor},
        {"right click in the drawing area", 300, 200, {{0, 2}}, CommandCode::DynamicView},
        {"shortcut in the drawing area", 300, 200, {{1, 0x2C7A}}, CommandCode::ZoomExtents},
        {"Alt+T in the drawing area is no command", 300, 200, {{1, 0x1400}, {0, 1}}, CommandCode::ZoomAtCursor},
        {"Alt+T in the bottom strip", 300, 450, {{1, 0x1400}}, CommandCode::SpeedTest},
        {"buttons in the bottom strip give nothing",
         300,
         450,
         {{0, BUTTON_LEFT}, {0, BUTTON_RIGHT}, {1, 0x1400}},
         CommandCode::SpeedTest},
        {"shortcut in the bottom strip", 300, 450, {{1, 0x011B}}, CommandCode::Exit},
        {"shortcut in the top strip", 300, 0, {{1, 0x011B}}, CommandCode::Exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        rig.moveTo(c.x, c.y);
        for (auto [kind, value] : c.events) {
            if (kind == 0) rig.backend.click(uint16_t(value));
            else
                rig.backend.key(uint16_t(value), value == 0x1400 ? platform::SHIFT_ALT : 0);
        }
        EXPECT_EQ(rig.run(), c.expected);
    }
}

TEST(ReadCommand, EscOnAMenuLineWithoutACommandEndsTheRun) {
    MenuRig rig;
    rig.openMenuAt(3);
    rig.toItem(2);
    // The menu closes on the separator; with left Shift held Esc is no shortcut, yet it ends the run.
    rig.backend.key(0x011B, platform::SHIFT_LEFT);
    EXPECT_EQ(rig.run(), CommandCode::Exit);
}

TEST(ReadCommand, TheDrawingAreaStopsLeftOfTheRightFrame) {
    MenuRig rig;
    rig.moveTo(638, 200);
    rig.backend.click(BUTTON_LEFT);
    EXPECT_EQ(rig.run(), CommandCode::ZoomAtCursor);
    EXPECT_EQ(rig.screen.input.cursorX, 632);
}

}  // namespace
}  // namespace lum::shell
