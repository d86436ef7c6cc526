// The status fields, busy indicator, action prompts and the indicators over the drawing area,
// read back from the emulated screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/status_line.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using render::ColourMode;
using test::UiRig;

TEST(StatusFields, TextsAndPlaces) {
    struct Case {
        const char* name;
        void (*draw)(screen::Screen&);
        int col;
        std::string text;
    };
    const Case cases[] = {
        {"2D", [](screen::Screen& s) { drawDimensionField(s, 0); }, 3, "2D "},
        {"3D", [](screen::Screen& s) { drawDimensionField(s, 1); }, 3, "3D "},
        {"other dimension values draw nothing", [](screen::Screen& s) { drawDimensionField(s, 2); }, 3, "   "},
        {"model and paper", [](screen::Screen& s) { drawSpaceField(s, render::SPACE_BOTH); }, 7, "Space: M+P"},
        {"paper", [](screen::Screen& s) { drawSpaceField(s, render::SPACE_PAPER); }, 7, "Space: P  "},
        {"model", [](screen::Screen& s) { drawSpaceField(s, render::SPACE_MODEL); }, 7, "Space: M  "},
        {"MView 1", [](screen::Screen& s) { drawSpaceField(s, render::mviewSpace(0)); }, 7, "Space:MV 1"},
        {"MView 2", [](screen::Screen& s) { drawSpaceField(s, render::mviewSpace(1)); }, 7, "Space:MV 2"},
        {"MView 12", [](screen::Screen& s) { drawSpaceField(s, render::mviewSpace(11)); }, 7, "Space:MV12"},
        {"natural", [](screen::Screen& s) { drawColourModeField(s, ColourMode::Natural, 0, 0, ""); }, 18,
         "Color: Natural          "},
        {"natural swapped", [](screen::Screen& s) { drawColourModeField(s, ColourMode::Natural, 1, 0, ""); }, 18,
         "Color: Natural W<-->B   "},
        {"entities", [](screen::Screen& s) { drawColourModeField(s, ColourMode::Entities, 0, 0, ""); }, 18,
         "Color: Entities           "},
        {"nesting", [](screen::Screen& s) { drawColourModeField(s, ColourMode::Nesting, 0, 0, ""); }, 18,
         "Color: Nesting of Blocks  "},
        {"paper space", [](screen::Screen& s) { drawColourModeField(s, ColourMode::PaperSpace, 0, 0, ""); }, 18,
         "Color: PAPERSPACE         "},
        {"a number that names no mode draws nothing",
         [](screen::Screen& s) { drawColourModeField(s, ColourMode(7), 0, 0, ""); }, 18, std::string(25, ' ')},
        {"block tiles mode draws nothing",
         [](screen::Screen& s) { drawColourModeField(s, ColourMode::BlockTiles, 0, 0, ""); }, 18, std::string(25, ' ')},
        {"file name", [](screen::Screen& s) { drawNameField(s, {}, "C:/DWG/HOUSE.DWG"); }, 44, "C:/DWG/HOUSE.DWG"},
        {"hidden kinds, none", [](screen::Screen& s) { drawHiddenKindsField(s, 0, 0); }, 70, "Off:    "},
        {"hidden kinds, hatches", [](screen::Screen& s) { drawHiddenKindsField(s, 2, 0); }, 70, "Off:H   "},
        {"hidden kinds, all", [](screen::Screen& s) { drawHiddenKindsField(s, 7, 1); }, 70, "Off:THDU"},
        {"progress count", [](screen::Screen& s) { showProgressCount(s, 123); }, 56, "  123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        c.draw(rig.screen);
        // A 26-character colour text runs one cell over the field, where the frame is drawn over it.
        const std::string visible = c.col == 18 ? c.text.substr(0, 25) : c.text;
        EXPECT_EQ(rig.cells(c.col, STATUS_ROW, int(visible.size())), visible);
        if (c.text.find_first_not_of(' ') != std::string::npos) {
            EXPECT_EQ(rig.cellBackground(c.col, STATUS_ROW), 8);
        }
    }
}

TEST(StatusFields, SunkenFrameAroundTheField) {
    UiRig rig;
    showStatusField(rig.screen, 3, 3, "2D ");
    EXPECT_EQ(rig.cellForeground(3, STATUS_ROW), 0);
    // Corners (50, 460) and (21, 444) in drawing-area pixels: screen rows 456-472.
    EXPECT_EQ(rig.pixel(21, 465), 15);  // dark grey outside left and top
    EXPECT_EQ(rig.pixel(30, 456), 15);
    EXPECT_EQ(rig.pixel(22, 465), 0);  // black inside them
    EXPECT_EQ(rig.pixel(30, 457), 0);
    EXPECT_EQ(rig.pixel(50, 465), 7);  // white along the right and the bottom
    EXPECT_EQ(rig.pixel(30, 472), 7);
}

TEST(StatusFields, ShorterTextsOverwriteLongerOnesAndLongNamesRunOver) {
    UiRig rig;
    drawColourModeField(rig.screen, ColourMode::Nesting, 0, 0, "");
    drawColourModeField(rig.screen, ColourMode::Natural, 0, 0, "");
    EXPECT_EQ(rig.cells(18, STATUS_ROW, 24), "Color: Natural          ");

    // A path longer than the field's 25 characters shows its tail and stops before "Off:".
    drawNameField(rig.screen, {}, "C:/DRAWINGS/PROJECTS/TOWER.DWG");
    EXPECT_EQ(rig.cells(44, STATUS_ROW, 25), "PROJECTS/TOWER.DWG       ");
    EXPECT_EQ(rig.cellForeground(69, STATUS_ROW), 0);
    drawNameField(rig.screen, {}, "C:/DWG/HOUSE.DWG");
    EXPECT_EQ(rig.cells(44, STATUS_ROW, 25), "C:/DWG/HOUSE.DWG         ") << "covers the longer name";

    // A full 64-character path stays inside the field instead of running on to column 79.
    const std::string path64(64, 'P');
    drawNameField(rig.screen, {}, path64);
    EXPECT_EQ(rig.cells(44, STATUS_ROW, 25), std::string(25, 'P'));
    for (int y = 0; y < 12; ++y) EXPECT_EQ(rig.pixel(3, test::cellTop(STATUS_ROW) + y), 0) << y;
}

TEST(StatusFields, NameFieldShowsTheTailOfALongPath) {
    const struct {
        std::string_view path, shown;
    } cases[] = {
        {"C:/DWG/HOUSE.DWG", "C:/DWG/HOUSE.DWG"},                         // fits
        {"/home/user/drawings/site/plan.dwg", "drawings/site/plan.dwg"},  // directories that fit
        {"/home/user/drawings/site-and-roads/plan.dwg", "site-and-roads/plan.dwg"},
        {"/x/a-file-name-longer-than-the-field.dwg", "longer-than-the-field.dwg"},  // the name's tail
        {"/home/user/1234567890123456789012345.dwg", "567890123456789012345.dwg"},
        {"/home/user/abcdefghijklmnopqrst.dwg", "abcdefghijklmnopqrst.dwg"},
    };
    for (const auto& c : cases) EXPECT_EQ(nameFieldTail(c.path, 25), c.shown) << c.path;
}

TEST(StatusFields, NamesOfBlocksAndLayersInRed) {
    UiRig rig;
    const std::vector<uint8_t> blockName = {5, 'A', 'B', 'C', 0};
    drawNameField(rig.screen, blockName, "file.dwg");
    EXPECT_EQ(rig.cells(44, STATUS_ROW, 11), "Block: ABC ");
    EXPECT_EQ(rig.cellForeground(44, STATUS_ROW), 0);
    EXPECT_EQ(rig.cellForeground(51, STATUS_ROW), 1);

    drawColourModeField(rig.screen, ColourMode::OneLayer, 0, 0, "WALLS");
    EXPECT_EQ(rig.cells(18, STATUS_ROW, 18), "Color: Layer WALLS");
    EXPECT_EQ(rig.cellForeground(31, STATUS_ROW), 1);
    EXPECT_EQ(rig.cells(4, 1, 10), std::string(10, ' '));  // mode 11 counts nothing

    // A length byte beyond the name's bytes reads no further than they go.
    const std::vector<uint8_t> truncated = {40, 'X', 'Y'};
    drawNameField(rig.screen, truncated, "file.dwg");
    EXPECT_EQ(rig.cells(51, STATUS_ROW, 2), "XY");
}

TEST(StatusFields, HiddenUnnamedBlocksInRed) {
    UiRig rig;
    drawHiddenKindsField(rig.screen, 7, 1);
    for (int col = 74; col <= 76; ++col) EXPECT_EQ(rig.cellForeground(col, STATUS_ROW), 0);
    EXPECT_EQ(rig.cellForeground(77, STATUS_ROW), 1);
    drawHiddenKindsField(rig.screen, 4, 1);
    EXPECT_EQ(rig.cells(70, STATUS_ROW, 8), "Off:DU  ");
}

TEST(FoundCount, CountAndTextOfTheModeOnTheBackground) {
    struct Case {
        ColourMode mode;
        std::string line;
    };
    const Case cases[] = {
        {ColourMode::Inserts, "3 - Inserts on Current Level Found "},
        {ColourMode::Blocks, "3 - Inserts of Blocks on All Levels Found "},
        {ColourMode::OneBlock, "3 - Inserts of Block in Current Space Found "},
        {ColourMode::OnlyBlock, "3 - Inserts of Block in Current Space Found "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        UiRig rig;
        drawColourModeField(rig.screen, c.mode, 0, (3u << 16) | 15u, "DOOR");
        // Pixel (32, 8) of the drawing area is screen row 20.
        EXPECT_EQ(rig.textAtPixel(32, 20, int(c.line.size())), c.line);
        EXPECT_EQ(rig.pixel(32, 25), 1);
        EXPECT_EQ(rig.pixel(32, 31), 15);
        if (c.mode != ColourMode::Inserts && c.mode != ColourMode::Blocks) {
            EXPECT_EQ(rig.cells(18, STATUS_ROW, 17), "Color: Block DOOR");
        }
    }
}

TEST(ColourLegend, KindsAndNestingLevelsInTheirColours) {
    UiRig rig;
    drawColourLegend(rig.screen, ColourMode::Entities, 0);
    const char* kinds[] = {"Line",        "Arc",  "Circle",  "Trace",    "2D Polyline",
                           "3D Polyline", "Mesh", "3D Face", "PolyFace", "Text"};
    const uint8_t colours[] = {1, 4, 6, 5, 3, 2, 9, 12, 14, 13};
    for (int i = 0; i < 10; ++i) {
        const int y = 20 + 14 * i;
        EXPECT_EQ(rig.textAtPixel(32, y, int(std::string(kinds[i]).size())), kinds[i]);
        EXPECT_EQ(rig.pixel(32, y + 5), colours[i]) << kinds[i];
    }

    UiRig nesting;
    drawColourLegend(nesting.screen, ColourMode::Nesting, 8);
    EXPECT_EQ(nesting.textAtPixel(32, 20, 26), "Nesting Level: 1 2 3 4 5 6");
    EXPECT_EQ(nesting.pixel(32, 25), 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(nesting.pixel(144 + 16 * i + 8, 25), colours[i]) << i;
    EXPECT_EQ(nesting.pixel(144, 31), 8);

    UiRig other;
    drawColourLegend(other.screen, ColourMode::Inserts, 0);
    EXPECT_EQ(other.textAtPixel(32, 20, 10), std::string(10, ' '));
}

TEST(PresetIndicator, Tripods) {
    struct Piece {
        int col, row;
        uint8_t code;
    };
    const std::vector<Piece> left = {{3, 35, 184}, {3, 36, 182}, {4, 36, 187}, {5, 36, 186}};
    const std::vector<Piece> right = {{6, 35, 184}, {6, 36, 183}, {5, 36, 187}, {4, 36, 185}};
    struct Case {
        uint8_t preset;
        const std::vector<Piece>* pieces;
        Piece upper, lower;
    };
    const Case cases[] = {
        {1, &left, {3, 34, 'Y'}, {6, 36, 'X'}},  {2, &right, {6, 34, 'Z'}, {3, 36, 'X'}},
        {3, &right, {6, 34, 'Z'}, {3, 36, 'Y'}}, {4, &left, {3, 34, 'Z'}, {6, 36, 'X'}},
        {5, &left, {3, 34, 'Z'}, {6, 36, 'Y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.preset));
        UiRig rig;
        drawPresetIndicator(rig.screen, c.preset, 15);
        std::vector<Piece> all = *c.pieces;
        all.push_back(c.upper);
        all.push_back(c.lower);
        for (const Piece& p : all) {
            EXPECT_EQ(uint8_t(rig.cells(p.col, p.row, 1)[0]), p.code) << p.col << "," << p.row;
            EXPECT_EQ(rig.cellForeground(p.col, p.row), 3);
            EXPECT_EQ(rig.cellBackground(p.col, p.row), 15);
        }
        // Nothing else in the tripod's cells.
        int drawn = 0;
        for (int row = 34; row <= 36; ++row)
            for (int col = 3; col <= 6; ++col) drawn += rig.cellBackground(col, row) == 15;
        EXPECT_EQ(drawn, 6);
    }
    UiRig none;
    drawPresetIndicator(none.screen, 0, 15);
    drawPresetIndicator(none.screen, 6, 15);
    EXPECT_EQ(none.cellBackground(3, 36), 0);
}

struct BarRig : UiRig {
    BarRig() {
        const std::string file = "File View\n\n10 Open\n";
        ui.menu = *parseMenuFile(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    }
};

TEST(BusyIndicator, StatesAndRedraw) {
    BarRig rig;
    drawMenuBar(rig.ui);
    EXPECT_EQ(rig.cells(73, 0, 7), " (BUSY)");
    EXPECT_EQ(rig.cellForeground(75, 0), 1);
    showBusyState(rig.ui, READY);
    EXPECT_EQ(rig.cells(73, 0, 7), "(READY)");
    EXPECT_EQ(rig.cellForeground(73, 0), 5);
    EXPECT_EQ(rig.cellBackground(73, 0), 8);
    drawMenuBar(rig.ui);  // redraws the stored state
    EXPECT_EQ(rig.cells(73, 0, 7), "(READY)");
    showBusyState(rig.ui, BUSY);
    EXPECT_EQ(rig.cells(73, 0, 7), " (BUSY)");
}

TEST(ActionText, CentredOverABlankBarAndTheBarComesBack) {
    BarRig rig;
    showBusyState(rig.ui, READY);
    drawMenuBar(rig.ui);
    // Text 3 holds nine tabs, which show as blanks; 44 characters, so it starts at column 18.
    showActionText(rig.ui, ActionPrompt::ZoomFirstPoint);
    EXPECT_EQ(rig.rowText(0), std::string(18, ' ') + "Action:ZOOM In/Out" + std::string(12, ' ') + "Pick 1st point" +
                                  std::string(18, ' '));
    EXPECT_EQ(rig.cellForeground(18, 0), 0);
    showActionText(rig.ui, ActionPrompt::OpenFile);
    EXPECT_EQ(rig.cells(10, 0, 59), "Action: Open File with Automatic Recognition of 3D/2D space");
    showActionText(rig.ui, ActionPrompt::MenuBar);
    EXPECT_EQ(rig.rowText(0), "  File View" + std::string(62, ' ') + "(READY)");
    EXPECT_EQ(rig.cellForeground(2, 0), 2);
}

TEST(ActionText, TheShellsPrompts) {
    EXPECT_EQ(actionText(ActionPrompt::PanFirstPoint), "Action:PAN                            Pick 1st point");
    EXPECT_EQ(actionText(ActionPrompt::ZoomSecondPoint),
              "Action:ZOOM In/Out   Pick 2nd point (Left Button-Zoom Out/Right Button-Zoom In)");
    EXPECT_EQ(actionText(ActionPrompt::ChooseMView),
              "Action: Choose MView                     Pick MView from the list");
    EXPECT_EQ(actionText(ActionPrompt::MenuBar), "");
    EXPECT_EQ(actionText(ActionPrompt(12)), "") << "a number without a prompt";
    for (int n = 1; n <= 15; ++n) {
        const std::string_view text = actionText(ActionPrompt(n));
        EXPECT_LE(text.size(), 80u);
        EXPECT_EQ(text.empty(), n >= 12 && n <= 14) << "every prompt but the gap 12-14 has a row: " << n;
    }
}

}  // namespace
}  // namespace lum::ui
