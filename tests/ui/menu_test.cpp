// The menu bar, what a pull-down menu returns and the open-box hit test, on the emulated screen
// with input fed event by event. The menus as the command loop drives them: shell/read_command_test.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;
const char SEP = char(SEPARATOR_CODE);

// File opens at column 1 (items in columns 1-9), View at column 6.
constexpr const char* MENU = "File View\n\n10 Open\n127 ====\n13 Nothing\n11 A=B\n\n92 Zoom\n";

struct MenuRig : UiRig {
    MenuRig() {
        ui.menu = *parseMenuFile(std::span(reinterpret_cast<const uint8_t*>(MENU), std::string_view(MENU).size()));
        drawMenuBar(ui);
    }
    void toItem(int line) { moveTo(cellX(3), cellY(line)); }
};

TEST(MenuBar, TitlesFromColumnTwoAndTheBusyIndicator) {
    MenuRig rig;
    EXPECT_EQ(rig.rowText(0), "  File View" + std::string(62, ' ') + " (BUSY)");
    EXPECT_EQ(rig.cellForeground(2, 0), 2);
    EXPECT_EQ(rig.cellBackground(2, 0), 8);
    EXPECT_EQ(rig.cellForeground(75, 0), 1);
}

// The menu opens at once under the cursor and returns the item the user chose; leaving it
// returns nothing.
TEST(PullDown, ReturnsTheChosenItemCode) {
    struct Case {
        const char* name;
        int line;    // the item line moved to (0: stays on the title)
        bool leave;  // then moves below the menu
        uint8_t item;
    };
    const Case cases[] = {
        {"a click on an item", 4, false, 11},
        {"a click on the first item", 1, false, 10},
        {"the cursor leaves the menu", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        rig.placeCursor(UiRig::cellX(3), 0);
        rig.toItem(c.line);
        if (c.leave) rig.moveTo(UiRig::cellX(3), UiRig::cellY(12));
        else
            rig.backend.click(platform::BUTTON_LEFT);
        EXPECT_EQ(pullDownMenu(rig.ui), c.item);
        EXPECT_EQ(rig.screen.state.saveStackTop, 0) << "the screen under the menu is back";
        EXPECT_EQ(rig.cells(1, 1, 9), std::string(9, ' '));
    }
}

// A box block: header, lines, NUL, codes.
std::vector<uint8_t> makeBox(int col, int row, int width, const std::string& lines, std::vector<uint8_t> codes) {
    std::vector<uint8_t> box(BOX_HEADER_BYTES);
    int height = 0;
    for (char c : lines) height += c == '\n';
    encodeBoxHeader(box, {int8_t(col), uint8_t(row), uint8_t(width), uint8_t(height), 8, 0, 9, 2});
    box.insert(box.end(), lines.begin(), lines.end());
    box.push_back(0);
    box.insert(box.end(), codes.begin(), codes.end());
    return box;
}

TEST(OpenBoxes, TheLowerSlotWinsAndAFullTableTakesNoMore) {
    UiRig rig;
    const auto lower = makeBox(10, 5, 6, "one\ntwo\nthree\n", {21, 22, 23});
    const auto upper = makeBox(12, 6, 6, "four\nfive\n", {31, 32});
    openBox(rig.ui, lower);
    openBox(rig.ui, upper);  // drawn over the lower one
    EXPECT_EQ(rig.cells(12, 6, 6), "four  ");

    rig.placeCursor(UiRig::cellX(13), UiRig::cellY(6));
    hitTestOpenBoxes(rig.ui);
    EXPECT_EQ(rig.ui.hit.hoveredLine, 2);
    EXPECT_EQ(rig.ui.hit.selectedCode, 22);
    EXPECT_EQ(rig.ui.hit.lastHitBox, lower.data());
    EXPECT_EQ(rig.cells(10, 6, 6), "two   ");
    EXPECT_EQ(rig.cellBackground(13, 6), 9);

    closeBox(rig.ui, lower);
    rig.placeCursor(UiRig::cellX(13), UiRig::cellY(7));
    hitTestOpenBoxes(rig.ui);
    EXPECT_EQ(rig.ui.hit.hoveredLine, 2);
    EXPECT_EQ(rig.ui.hit.selectedCode, 32);

    rig.placeCursor(UiRig::cellX(40), UiRig::cellY(20));
    hitTestOpenBoxes(rig.ui);
    EXPECT_EQ(rig.ui.hit.hoveredLine, 0);
    EXPECT_EQ(rig.ui.hit.selectedCode, 0);
    EXPECT_EQ(rig.cellBackground(13, 7), 8);

    // Fifteen more fill the table; the seventeenth is neither registered nor drawn.
    std::vector<std::vector<uint8_t>> more;
    for (int i = 0; i < 16; ++i) more.push_back(makeBox(2 * i, 20, 2, "x\n", {1}));
    for (auto& box : more) openBox(rig.ui, box);
    EXPECT_EQ(rig.ui.openBoxes[15].data(), more[14].data());
    EXPECT_EQ(rig.cells(28, 20, 1), "x");
    EXPECT_EQ(rig.cellBackground(29, 20), 8);
    EXPECT_EQ(rig.cellBackground(31, 20), 0);
}

TEST(OpenBoxes, ItemCodesAreReadOnlyWithinTheBlock) {
    const auto box = makeBox(1, 1, 4, "ab\ncd\n", {5});
    EXPECT_EQ(boxItemCode(box, 1), 5);
    EXPECT_EQ(boxItemCode(box, 2), 0);
    const std::vector<uint8_t> noNul = {1, 1, 4, 1, 8, 0, 9, 2, 'a', 'b'};
    EXPECT_EQ(boxText(noNul), "ab");
    EXPECT_EQ(boxItemCode(noNul, 1), 0);
    EXPECT_EQ(decodeBoxHeader(Box(noNul.data(), 5)).width, 0);
}

}  // namespace
}  // namespace lum::ui
