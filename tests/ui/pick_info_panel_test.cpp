// The information panel's texts and box: type names, colour source, space, the chain of block
// references innermost first, the file name, and a panel that stays above the status line.
#include "ui/pick_info_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/lines.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

// "L" and the number (appended: g++ 12 warns falsely on "L" + to_string).
std::string levelName(int n) {
    std::string s = "L";
    s.append(std::to_string(n));
    return s;
}

// The text placed at (col, row), or "-" when nothing is.
std::string textAt(const PickPanel& panel, int col, int row) {
    for (const PanelText& t : panel.texts)
        if (t.col == col && t.row == row) return t.text;
    return "-";
}

PickInfo lineInfo() {
    PickInfo info;
    info.type = 2;
    info.layer = 3;
    info.layerName = "WALLS";
    info.colour = 5;
    info.flags = 0x80;
    info.fileName = "C:/DWG/HOUSE.DWG";
    return info;
}

TEST(PickPanel, ATopLevelLine) {
    const PickPanel panel = buildPickPanel(lineInfo());
    EXPECT_EQ(panel.box.col, 4);
    EXPECT_EQ(panel.box.row, 4);
    EXPECT_EQ(panel.box.width, 43);
    EXPECT_EQ(panel.box.height, 14);
    EXPECT_EQ(textAt(panel, 4, 5), "        * Information by Pick *");
    EXPECT_EQ(textAt(panel, 4, 7), "   Entity Type :");
    EXPECT_EQ(textAt(panel, 21, 7), "Line");
    EXPECT_EQ(textAt(panel, 8, 8), "         Layer :");
    EXPECT_EQ(textAt(panel, 25, 8), " WALLS (#3)");
    EXPECT_EQ(textAt(panel, 8, 9), "         Color :");
    EXPECT_EQ(textAt(panel, 25, 9), "[5] By Entity");
    EXPECT_EQ(textAt(panel, 8, 11), "         Space : MODEL");
    EXPECT_EQ(textAt(panel, 8, 14), "   Entity  is  Located  in :");
    EXPECT_EQ(textAt(panel, 14, 16), "File Name: C:/DWG/HOUSE.DWG") << "depth 0: the file name on row 16";
    EXPECT_EQ(panel.texts.size(), 10u) << "no reference rows";
}

TEST(PickPanel, ColourSourceAndSpace) {
    struct Case {
        uint8_t colour, flags;
        const char* colourText;
        const char* spaceText;
    };
    const Case cases[] = {
        {0, 0x80, "By Block", "         Space : MODEL"},  // colour 0: no number, whatever bit 7 says
        {3, 0x00, "[3] By Layer", "         Space : MODEL"},
        {3, 0x40, "[3] By Layer", "         Space : PAPER"},
        {250, 0xC0, "[250] By Entity", "         Space : PAPER"},
    };
    for (const Case& c : cases) {
        PickInfo info = lineInfo();
        info.colour = c.colour;
        info.flags = c.flags;
        const PickPanel panel = buildPickPanel(info);
        EXPECT_EQ(textAt(panel, 25, 9), c.colourText) << int(c.colour);
        EXPECT_EQ(textAt(panel, 8, 11), c.spaceText) << int(c.flags);
    }
}

TEST(PickPanel, EntityTypeNames) {
    const std::pair<uint8_t, const char*> names[] = {
        {0, ""},
        {1, "Line"},
        {2, "Line"},
        {3, "Arc"},
        {4, "Circle"},
        {5, "Trace"},
        {6, "2D Polyline - Straight"},
        {7, "2D Polyline with Bulge"},
        {8, "Mesh (open)"},
        {9, "Mesh closed in M dir."},
        {10, "Mesh closed in N dir."},
        {11, "Mesh closed in M&N dir."},
        {12, "3D Polyline"},
        {13, "3D Face"},
        {14, "error"},
        {15, "error"},
        {16, "Polyface"},
        {17, "Text"},
        {18, "error"},
        {23, "error"},
        {24, "error"},
        {255, "error"},
    };
    for (const auto& [type, name] : names) EXPECT_EQ(entityTypeName(type), name) << int(type);
}

TEST(PickPanel, ReferencesInnermostFirst) {
    PickInfo info = lineInfo();
    info.depth = 2;
    info.path = {{14, "OUTER"}, {14, "INNER"}};
    PickPanel panel = buildPickPanel(info);
    EXPECT_EQ(panel.box.height, 17);
    EXPECT_EQ(textAt(panel, 8, 16), " 2) Named Block: <INNER >");
    EXPECT_EQ(textAt(panel, 8, 17), " 1) Named Block: <OUTER >");
    EXPECT_EQ(textAt(panel, 14, 19), "File Name: C:/DWG/HOUSE.DWG") << "row 17 + depth";

    info.depth = 5;
    info.path = {{18, ""}, {19, ""}, {20, "*U4 #4"}, {14, "DOOR"}, {21, "?"}};
    panel = buildPickPanel(info);
    EXPECT_EQ(textAt(panel, 8, 16), "") << "a type that is no reference: a blank row";
    EXPECT_EQ(textAt(panel, 8, 17), " 4) Named Block: <DOOR >");
    EXPECT_EQ(textAt(panel, 8, 18), " 3) Unnamed Block: <*U4 #4 >");
    EXPECT_EQ(textAt(panel, 8, 19), " 2) *HATCH ");
    EXPECT_EQ(textAt(panel, 8, 20), " 1) *DIM ");
}

std::string referenceRow(int n) {
    std::string s = " ";
    s.append(std::to_string(n)).append(") Named Block: <").append(levelName(n)).append(" >");
    return s;
}

TEST(PickPanel, DeepPathsShowWhatFitsAboveTheStatusLine) {
    struct Case {
        int depth;
        int recorded;  // levels the renderer kept
        int firstShown, rowsShown, more;
    };
    const Case cases[] = {
        {18, 18, 18, 18, 0},  // the most that fit with the file name below them
        {19, 19, 19, 17, 2},
        {20, 20, 20, 17, 3},   // the renderer keeps 20 levels
        {32, 20, 20, 17, 15},  // deeper than the path: the innermost kept level first
    };
    for (const Case& c : cases) {
        PickInfo info = lineInfo();
        info.depth = c.depth;
        for (int i = 0; i < c.recorded; ++i) info.path.push_back({14, levelName(i + 1)});
        const PickPanel panel = buildPickPanel(info);
        EXPECT_EQ(textAt(panel, 8, 16), referenceRow(c.firstShown)) << c.depth;
        const int lastLevelRow = 16 + c.rowsShown - 1;
        const int shownLast = c.firstShown - c.rowsShown + 1;
        EXPECT_EQ(textAt(panel, 8, lastLevelRow), referenceRow(shownLast)) << c.depth;
        const int referenceRows = c.rowsShown + (c.more > 0 ? 1 : 0);
        if (c.more > 0) {
            std::string moreRow = " ... and ";
            moreRow.append(std::to_string(c.more)).append(" more");
            EXPECT_EQ(textAt(panel, 8, lastLevelRow + 1), moreRow);
        }
        EXPECT_EQ(textAt(panel, 14, 17 + referenceRows).substr(0, 10), "File Name:") << c.depth;
        EXPECT_EQ(panel.box.height, referenceRows + 15) << c.depth;
        EXPECT_LE(panel.box.row + panel.box.height, 37) << "the frame and saved area end above row 38";
    }
}

TEST(PickPanel, TextsEndAtThePanelsRightEdge) {
    PickInfo info = lineInfo();
    info.layerName = std::string(31, 'W');
    info.depth = 1;
    info.path = {{14, std::string(31, 'B')}};
    info.fileName = "/home/somebody/drawings/projects/2026/house/ground-floor.dwg";
    const PickPanel panel = buildPickPanel(info);
    for (const PanelText& t : panel.texts) EXPECT_LE(t.col + int(t.text.size()), 47) << t.text;
    EXPECT_EQ(textAt(panel, 25, 8), " " + std::string(21, 'W'));
    EXPECT_EQ(textAt(panel, 14, 18), "File Name: ...se/ground-floor.dwg") << "a long path keeps its end";
}

TEST(PickPanel, DrawnOverTheScreenAndClosedWithItBack) {
    test::UiRig rig;
    screen::setColour(rig.screen, 3);
    screen::fillBoxInterior(rig.screen, 0, 0, 640, 467);
    const std::vector<uint8_t> original = rig.pixels(0, 0, 640, 480);
    PickInfo info = lineInfo();
    info.depth = 1;
    info.path = {{14, "DOOR"}};
    const PickPanel panel = buildPickPanel(info);
    drawPickPanel(rig.screen, panel);
    EXPECT_EQ(rig.cells(8, 16, 24), " 1) Named Block: <DOOR >");
    EXPECT_EQ(rig.cellBackground(4, 4), 8);
    EXPECT_EQ(rig.cellBackground(46, 4 + 16 - 1), 8) << "the last row blanked";
    EXPECT_EQ(rig.cellBackground(48, 10), 3) << "nothing right of the panel and its frame";
    closePickPanel(rig.screen, panel);
    EXPECT_EQ(rig.pixels(0, 0, 640, 480), original);
}

}  // namespace
}  // namespace lum::ui
